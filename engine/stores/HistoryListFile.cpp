#include "engine/stores/HistoryListFile.h"

#include <cstdint>

CHistoryListFile::CHistoryListFile(CDictManager* manager) : CIndexedStore(Kind::History) {
    SetManager(manager);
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
    FileBTreeKey key;
    const bool found = Lock() && m_index.Find(fileName.GetString(), key);
    m_index.FreeNodeCache();
    static_cast<void>(Unlock());
    return found;
}

bool CHistoryListFile::Add(const CString& fileName) {
    bool held = false;
    if (Lock() && !fileName.IsEmpty()) {
        FileBTreeKey key;
        held = m_index.Find(fileName.GetString(), key);
        uint64_t end = 0;
        platform::RandomAccessFile& file = m_dataFile.File();
        // Offsets in the index are u32: the name must end inside 4 GiB.
        if (!held && file.GetLength(end).IsOk() &&
            end + static_cast<uint64_t>(fileName.GetLength()) <= UINT32_MAX) {
            key.offset = static_cast<uint32_t>(end);
            key.length = static_cast<uint32_t>(fileName.GetLength());
            MarkChanged();
            // The name is in the file before the index points at it.
            held = file.WriteAt(end, fileName.GetString(), key.length).IsOk() &&
                   m_index.Insert(key, fileName.GetString());
        }
        m_index.FreeNodeCache();
    }
    const bool flushed = Unlock();
    return held && flushed;
}

bool CHistoryListFile::Clear() {
    bool ok = Lock();
    if (ok) {
        MarkChanged();
        m_dataFile.ForgetKeyTexts();
        ok = m_dataFile.File().SetLength(0).IsOk() && m_index.Reset();
    }
    const bool flushed = Unlock();
    return ok && flushed;
}
