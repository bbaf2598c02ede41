#include "engine/stores/IndexedStore.h"

#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/process/SharedSegment.h"
#include "platform/base/text/MixBits.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using platform::IoStatus;
using platform::RandomAccessFile;

namespace {

// The index is made anew in this file beside it, then renamed over it.
constexpr const char* kRebuildSuffix = ".rebuild";

// Whether the index at path is missing or empty; false when that cannot be told.
bool IndexIsMissing(const CString& path) {
    struct stat info {};
    if (::stat(platform::ToDiskPath(path).c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

// Makes a rename in the file's folder durable.
void SyncFolderOf(const CString& path) {
    const std::string diskPath = platform::ToDiskPath(path);
    const std::size_t slash = diskPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : diskPath.substr(0, slash + 1);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        static_cast<void>(::fsync(descriptor));
        ::close(descriptor);
    }
}

} // namespace

std::uint32_t StoreGenerationSlot(const platform::FileIdentity& identity) {
    const std::uint64_t x = MixBits(identity.device * 0x9E3779B97F4A7C15ULL ^ identity.inode);
    return static_cast<std::uint32_t>(x % platform::SharedSegment::kStoreGenerationSlots);
}

CIndexedStore::CIndexedStore(Kind kind)
    : CLockedStore(kind), m_index(CString(), CFileBTree::kKeySize, CFileBTree::kStoreValueSize,
                                  CFileBTree::kStoreOrder, &m_dataFile) {
    // The writes of one lock go out together when it is given back.
    m_dataFile.SetWriteBehind(true);
    m_index.SetWriteBehind(true);
    m_index.SetDurableOrder(true);
    SetUndo(nullptr);
}

CIndexedStore::~CIndexedStore() {
    CloseBoth();
}

bool CIndexedStore::OpenIndexedFiles(DataAccess access, std::uint64_t minDataLength) {
    if (m_dataFile.GetPath().IsEmpty() || m_index.GetPath().IsEmpty()) {
        return false;
    }
    bool opened = false;
    switch (access) {
    case DataAccess::OpenOrCreate:
        opened = m_dataFile.Open();
        break;
    case DataAccess::Existing:
        opened = m_dataFile.OpenExisting();
        break;
    case DataAccess::ReadOnly:
        opened = m_dataFile.OpenReadOnly();
        break;
    }
    std::uint64_t length = 0;
    opened = opened && m_dataFile.File().GetLength(length).IsOk() && length >= minDataLength &&
             (access == DataAccess::ReadOnly ? m_index.OpenReadOnly() : OpenOrRebuildIndex(length));
    if (!opened) {
        CloseBoth();
        return false;
    }
    Note(m_dataFile.File(), m_dataMark);
    Note(m_index.File(), m_indexMark);
    return true;
}

bool CIndexedStore::OpenOrRebuildIndex(std::uint64_t dataLength) {
    const RecordLayout* layout = Records();
    if (layout && layout->keyLengthAt && dataLength > layout->firstRecord &&
        IndexIsMissing(m_index.GetPath())) {
        return RebuildIndex(*layout, dataLength,
                            IoStatus::FromSystem(ENOENT, "open", m_index.GetPath()));
    }
    // The check of the opening holds the keys against the records they name.
    m_index.SetRecordLayout(layout);
    if (m_index.Open()) {
        return true;
    }
    return layout && m_index.WasRefused() &&
           RebuildIndex(*layout, dataLength,
                        IoStatus::Failure(platform::IoError::Damaged, "load", m_index.GetPath()));
}

bool CIndexedStore::RebuildIndex(const RecordLayout& layout, std::uint64_t dataLength,
                                 const IoStatus& why) {
    std::string data(dataLength, '\0');
    std::string oldIndex;
    if (!m_dataFile.ReadAt(0, data.data(), data.size())) {
        return false;
    }
    // Only records that their bytes do not tell apart are taken from what the old index still
    // holds, and it may leave out a last record that may be cut; a file that cannot be read adds
    // nothing.
    bool indexWhole = false;
    if (!layout.keyLengthAt || layout.mayBeCut) {
        static_cast<void>(platform::ReadWholeFile(m_index.GetPath(), oldIndex));
    }
    if (layout.mayBeCut) {
        CFileBTree old(m_index.GetPath(), CFileBTree::kKeySize, CFileBTree::kStoreValueSize,
                       CFileBTree::kStoreOrder, &m_dataFile, m_index.Comparator());
        indexWhole = old.OpenReadOnly();
    }
    const std::vector<FileBTreeKey> records = FindRecords(data, oldIndex, indexWhole, layout);
    if (records.empty()) {
        return false;
    }
    const CString rebuildPath = m_index.GetPath() + kRebuildSuffix;
    const std::string diskRebuildPath = platform::ToDiskPath(rebuildPath);
    std::remove(diskRebuildPath.c_str());
    CFileBTree fresh(rebuildPath, CFileBTree::kKeySize, CFileBTree::kStoreValueSize,
                     CFileBTree::kStoreOrder, &m_dataFile, m_index.Comparator());
    fresh.SetWriteBehind(true);
    bool built = fresh.Open();
    // In file order: a later record of a key replaces the entry of an earlier one.
    for (std::size_t i = 0; built && i < records.size(); ++i) {
        const FileBTreeKey& key = records[i];
        const std::string text = data.substr(key.offset, key.length);
        built = fresh.Insert(key, text.c_str());
    }
    built = built && fresh.Flush();
    fresh.Close();
    if (!built || std::rename(diskRebuildPath.c_str(),
                              platform::ToDiskPath(m_index.GetPath()).c_str()) != 0) {
        std::remove(diskRebuildPath.c_str());
        return false;
    }
    SyncFolderOf(m_index.GetPath());
    if (!m_index.Open()) {
        return false;
    }
    m_indexRebuilt = why;
    // Other processes that hold the old index open reopen theirs.
    MarkChanged();
    return true;
}

void CIndexedStore::CloseFiles() {
    CloseBoth();
}

void CIndexedStore::CloseBoth() {
    m_index.Close();
    m_dataFile.Close();
}

bool CIndexedStore::WritePending() {
    bool dataSynced = false;
    return WriteWaiting(dataSynced);
}

bool CIndexedStore::WriteWaiting(bool& dataSynced) {
    dataSynced = false;
    if (!HoldsLock()) {
        return false;
    }
    const bool dataWritten = HandOverKeptWrites() && m_dataFile.WritePending();
    // The records are in the data file, durably, before the index points at them.
    const bool indexWaits = m_index.HasPendingWrites();
    if (dataWritten && indexWaits) {
        dataSynced = !m_dataFile.File().HasUnsyncedWrites() || m_dataFile.File().SyncData().IsOk();
    }
    if (dataWritten && (dataSynced || !indexWaits) && m_index.WritePending()) {
        return true;
    }
    // Nothing of what waited may go out later: the store reads its files anew.
    static_cast<void>(ReopenFiles());
    return false;
}

bool CIndexedStore::WriteDurably() {
    return FlushFiles();
}

void CIndexedStore::SetUndo(platform::FileUndo* undo) {
    m_callerUndo = undo;
    m_dataFile.File().SetUndo(undo ? undo : &m_ownUndo);
    m_index.SetUndo(undo ? undo : &m_ownUndo);
}

bool CIndexedStore::ReadFilesAgain() {
    return IsLockedByCallingThread() && ReopenFiles();
}

void CIndexedStore::LockTaken() {
    m_ownUndo.Forget();
    m_lastWriteFailure = IoStatus::Ok();
}

bool CIndexedStore::FlushFiles() {
    bool dataSynced = false;
    bool flushed = WriteWaiting(dataSynced);
    if (flushed) {
        // A data file synced before the index's writes holds nothing newer; a file that nothing
        // was written to since its last sync is not synced again.
        const bool data = dataSynced || !m_dataFile.File().HasUnsyncedWrites() ||
                          m_dataFile.File().Flush().IsOk();
        const bool index = m_index.Flush();
        flushed = data && index;
    }
    m_lastWriteFailure =
        flushed ? IoStatus::Ok() : (m_callerUndo ? *m_callerUndo : m_ownUndo).FirstFailure();
    if (m_callerUndo) {
        return flushed;
    }
    if (flushed) {
        m_ownUndo.Forget();
    } else {
        // Part of the change may be on disk: it goes, and the store reads the files as they were.
        static_cast<void>(m_ownUndo.Restore());
        static_cast<void>(ReopenFiles());
    }
    return flushed;
}

void CIndexedStore::Note(const RandomAccessFile& file, FileMark& mark) const {
    std::atomic<std::uint32_t>* generations = StoreGenerations();
    mark.slot = StoreGenerationSlot(file.GetIdentity());
    mark.generation = generations ? generations[mark.slot].load() : 0;
}

bool CIndexedStore::Changed(const RandomAccessFile& file, const FileMark& mark) const {
    std::atomic<std::uint32_t>* generations = StoreGenerations();
    return !generations || generations[mark.slot].load() != mark.generation ||
           !file.IsStillAtPath();
}

bool CIndexedStore::FilesChanged() {
    return Changed(m_dataFile.File(), m_dataMark) || Changed(m_index.File(), m_indexMark);
}

void CIndexedStore::AnnounceChange() {
    std::atomic<std::uint32_t>* generations = StoreGenerations();
    if (!generations) {
        return;
    }
    // Both first, then both seen: the two files may share a slot.
    generations[m_dataMark.slot].fetch_add(1);
    generations[m_indexMark.slot].fetch_add(1);
    m_dataMark.generation = generations[m_dataMark.slot].load();
    m_indexMark.generation = generations[m_indexMark.slot].load();
}
