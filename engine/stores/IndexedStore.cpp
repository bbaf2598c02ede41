#include "engine/stores/IndexedStore.h"

#include "platform/base/process/SharedSegment.h"
#include "platform/base/text/MixBits.h"

using platform::RandomAccessFile;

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
             (access == DataAccess::ReadOnly ? m_index.OpenReadOnly() : m_index.Open());
    if (!opened) {
        CloseBoth();
        return false;
    }
    Note(m_dataFile.File(), m_dataMark);
    Note(m_index.File(), m_indexMark);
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
    if (!HoldsLock()) {
        return false;
    }
    // The records are in the data file before the index points at them.
    if (HandOverKeptWrites() && m_dataFile.WritePending() && m_index.WritePending()) {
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
}

bool CIndexedStore::FlushFiles() {
    bool flushed = WritePending();
    if (flushed) {
        const bool data = m_dataFile.File().Flush().IsOk();
        const bool index = m_index.Flush();
        flushed = data && index;
    }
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
