#include "engine/stores/HistoryListFile.h"

#include <cstdint>

CHistoryListFile::CHistoryListFile(const EngineContext* context) : CIndexedStore(Kind::History) {
    SetContext(context);
}

void CHistoryListFile::SetPaths(const CString& indexPath, const CString& dataPath) {
    m_index.SetPath(indexPath);
    m_dataFile.SetPath(dataPath);
}

bool CHistoryListFile::OpenFiles() {
    return OpenIndexedFiles(DataAccess::OpenOrCreate);
}

bool CHistoryListFile::Open() {
    return CatchUp();
}

bool CHistoryListFile::Contains(const CString& fileName) {
    ScopedStoreLock lock(*this);
    FileBTreeKey key;
    return lock.IsLocked() && m_index.Find(fileName.GetString(), key);
}

bool CHistoryListFile::Add(const CString& fileName) {
    ScopedStoreLock lock(*this);
    bool held = false;
    if (lock.IsLocked() && !fileName.IsEmpty()) {
        FileBTreeKey key;
        held = m_index.Find(fileName.GetString(), key);
        if (!held) {
            key.length = static_cast<uint32_t>(fileName.GetLength());
            MarkChanged();
            // The name is in the file before the index points at it.
            held = m_dataFile.Append(fileName.GetString(), key.length, key.offset);
            if (held) {
                held = m_index.Insert(key, fileName.GetString());
            }
        }
    }
    const bool flushed = lock.Release();
    return held && flushed;
}

bool CHistoryListFile::Clear() {
    ScopedStoreLock lock(*this);
    bool ok = lock.IsLocked();
    if (ok) {
        MarkChanged();
        m_index.ForgetKeyTexts();
        ok = m_dataFile.SetLength(0) && m_index.Reset();
    }
    const bool flushed = lock.Release();
    return ok && flushed;
}
