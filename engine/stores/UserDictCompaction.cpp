#include "engine/stores/StoreHeader.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/RandomAccessFile.h"

#include <cstdio>
#include <string>
#include <unistd.h>

using platform::RandomAccessFile;

namespace {

constexpr const char* kCopyExtension = ".bak";
// The hard link that keeps a replaced file until both files are in place.
constexpr const char* kOldExtension = ".old";

bool Rename(const CString& from, const CString& to) {
    return std::rename(platform::ToDiskPath(from).c_str(), platform::ToDiskPath(to).c_str()) == 0;
}

void Remove(const CString& path) {
    std::remove(platform::ToDiskPath(path).c_str());
}

bool Link(const CString& existing, const CString& link) {
    Remove(link);
    return ::link(platform::ToDiskPath(existing).c_str(), platform::ToDiskPath(link).c_str()) == 0;
}

// A new data file holding only the given header, and an empty index beside it.
bool CreateEmptyPair(const CString& dataPath, const CString& indexPath,
                     const unsigned char* header) {
    RandomAccessFile data;
    RandomAccessFile index;
    return data.Open(dataPath, RandomAccessFile::Mode::Create).IsOk() &&
           data.WriteAt(0, header, StoreHeader::kSize).IsOk() && data.Close().IsOk() &&
           index.Open(indexPath, RandomAccessFile::Mode::Create).IsOk() && index.Close().IsOk();
}

} // namespace

CUserDictFile::CompactResult CUserDictFile::Compact() {
    if (!Lock()) {
        UnlockAfterReading();
        return CompactResult::LockFailed;
    }
    const unsigned char mark = NeedsCompact();
    if (mark == 0) {
        UnlockAfterReading();
        return CompactResult::NotNeeded;
    }
    const CString dataCopy = m_strDataPath + kCopyExtension;
    const CString indexCopy = m_strIndexPath + kCopyExtension;

    // 1. The live records into a fresh pair, made durable by its own unlock.
    unsigned char header[StoreHeader::kSize];
    bool copied = m_dataFile.File().ReadAt(0, header, sizeof header).IsOk() &&
                  CreateEmptyPair(dataCopy, indexCopy, header);
    if (copied) {
        CUserDictFile copy(GetContext());
        copy.SetPaths(indexCopy, dataCopy, m_header.type);
        copied = copy.Lock() && copy.Clear() && CopyAllTo(copy);
        copied = copy.Unlock(true) && copied;
    }

    // 2. Both renames under the mutex; the old files stay reachable until both are done.
    const CString dataOld = m_strDataPath + kOldExtension;
    const CString indexOld = m_strIndexPath + kOldExtension;
    bool replaced = false;
    if (copied && Link(m_strDataPath, dataOld) && Link(m_strIndexPath, indexOld)) {
        if (Rename(dataCopy, m_strDataPath)) {
            replaced = Rename(indexCopy, m_strIndexPath);
            if (!replaced) {
                // Put the old data file back and the compacted one where it came from.
                Rename(m_strDataPath, dataCopy);
                Rename(dataOld, m_strDataPath);
            }
        }
    }
    Remove(dataOld);
    Remove(indexOld);

    if (!replaced) {
        // The mark that CopyAllTo cleared is set again; the compaction failed either way.
        static_cast<void>(SetCompactFlag(mark));
        static_cast<void>(Unlock());
        return CompactResult::Failed;
    }
    // 3. Every store, here and in other processes, reopens at its next lock; this one closes.
    // What it would flush belongs to the files just replaced.
    MarkChanged();
    static_cast<void>(Unlock(true));
    return CompactResult::Compacted;
}
