/*
 * Keeps a list of file names as name bytes appended one after another to a data file, with a
 * CFileBTree indexing them. Each public operation takes the store lock, and Add appends a name
 * only when Find misses.
 */
#include "engine/stores/HistoryListFile.h"

#include <cstdint>
#include <string_view>

namespace {

// A record is only the name's bytes, so it ends at offset + keyLength. For example, offset 10 and
// length 5 in a 12-byte file give 15, which is past the end, so the result is 0.
std::uint64_t NameRecordEnd(std::string_view data, std::uint64_t offset, std::uint32_t keyLength) {
    const std::uint64_t end = offset + keyLength;
    return end <= data.size() ? end : 0;
}

// The names follow each other without separators: only the index tells where one ends.
constexpr RecordLayout kNameRecords{0, NameRecordEnd, nullptr};

} // namespace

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

const RecordLayout* CHistoryListFile::Records() const {
    return &kNameRecords;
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
    return Add(std::vector<CString>{fileName});
}

bool CHistoryListFile::Add(const std::vector<CString>& fileNames) {
    ScopedStoreLock lock(*this);
    bool held = lock.IsLocked();
    for (const CString& fileName : fileNames) {
        FileBTreeKey key;
        // Once held is false, every later name is skipped, so one empty name leaves the rest out
        // and makes the result false.
        held = held && !fileName.IsEmpty();
        if (!held || m_index.Find(fileName.GetString(), key)) {
            continue;
        }
        key.length = static_cast<uint32_t>(fileName.GetLength());
        MarkChanged();
        // The name is in the file before the index points at it.
        held = m_dataFile.Append(fileName.GetString(), key.length, key.offset) &&
               m_index.Insert(key, fileName.GetString());
    }
    // Release's result counts too: names inserted still give false when releasing fails.
    const bool flushed = lock.Release();
    return held && flushed;
}

bool CHistoryListFile::Clear() {
    ScopedStoreLock lock(*this);
    bool ok = lock.IsLocked();
    if (ok) {
        MarkChanged();
        // The data file's offsets start again from 0, so the key texts kept for old offsets must
        // go first.
        m_index.ForgetKeyTexts();
        ok = m_dataFile.SetLength(0) && m_index.Reset();
    }
    const bool flushed = lock.Release();
    return ok && flushed;
}
