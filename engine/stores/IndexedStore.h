#pragma once

#include "engine/stores/FileBTree.h"
#include "engine/stores/IndexRebuild.h"
#include "engine/stores/LockedStore.h"
#include "engine/stores/StoreDataFile.h"
#include "platform/base/files/FileUndo.h"
#include "platform/base/files/IoStatus.h"
#include "platform/base/files/RandomAccessFile.h"

#include <cstdint>
#include <optional>

// The common shape of the stores that change: a data file and its CFileBTree index (key size 8,
// value size 8, order 16), opened, closed and flushed together under the store's lock.
//
// Writes wait in memory (write-behind in both files) until the outermost Unlock of the lock
// that made them, or WritePending: the data file's go out first and are made durable (fdatasync)
// before the index's, which go out in the order of CFileBTree::WritePending with durable order on;
// then both files are made durable. The order thus holds across a power cut as across a crash.
// Other processes see the store only under the lock, so they never see a change half made. A write
// that fails makes the store drop what waited and read its files anew.
//
// A writable opening trusts the index only after its check (CFileBTree::Open): every node reached
// once, the keys in strict order across the whole tree, each naming a whole record (Records).
// An index that fails it (a crash, a power cut, a copy cut short, another store's index), or one
// that is missing or empty beside a data file that holds records, is made anew from the data
// file alone when the store writes its files and knows how its records lie: its records told
// from their bytes, indexed in file order so that of two records of one key the later wins (a
// store whose records cannot be told apart takes them from the old index's entries). The new
// index is written beside the old one, made durable and renamed over it; a data file in which no
// record can be found leaves both files as they are, and the store closed.
//
// Which files changed: at every opening and every announcement of its own changes the store
// notes, for each of its two files, the identity of the file it holds open and the file's change
// generation in the shared segment. When the change counter of its kind moved, the store reopens
// only when a generation moved (another store wrote to the file, or a mutex was abandoned) or a
// path names another file than the one held open (a file renamed over it).
// The generation slot that counts the changes of a file: its identity mixed (splitmix64's
// finaliser) and reduced to the table. Files that share a slot reopen on each other's changes.
std::uint32_t StoreGenerationSlot(const platform::FileIdentity& identity);

class CIndexedStore : public CLockedStore {
public:
    // Under the calling thread's lock: writes what this lock changed so far (not durable yet),
    // as Unlock would. False when the calling thread does not hold the lock or a write failed
    // (the store then reads its files anew, and what was not written is lost).
    [[nodiscard]] bool WritePending();
    // Under the calling thread's lock: writes what waits and makes both files durable. False as
    // WritePending, or when they cannot be made durable.
    [[nodiscard]] bool WriteDurably();
    // Why the last flush of this store's writes (Unlock, WriteDurably) since the outermost Lock
    // failed: the first write or sync of the lock that failed, as the undo in use saw it; success
    // when the flush worked, none was made, or what failed gave no reason.
    const platform::IoStatus& LastWriteFailure() const { return m_lastWriteFailure; }
    // Keeps what the writes to both files change in undo from now on, so that a change of this
    // store with others can be taken back whole by their caller; null gives the store its own
    // undo back (below).
    void SetUndo(platform::FileUndo* undo);
    // Under the calling thread's lock: drops what waits and what the store keeps of its files
    // and reads them anew, after their bytes were put back.
    bool ReadFilesAgain();
    // Why this store made its index anew from the data file (the index was damaged, or missing),
    // when it did since it was made; nothing otherwise.
    const std::optional<platform::IoStatus>& IndexRebuilt() const { return m_indexRebuilt; }

protected:
    // How the data file is opened.
    enum class DataAccess {
        OpenOrCreate, // read-write, created when missing
        Existing,     // read-write, never created
        ReadOnly,     // read only, never created; the index is opened read-only too
    };

    explicit CIndexedStore(Kind kind);
    // Closes both files.
    ~CIndexedStore() override;

    // Opens the data file as asked, then (when the data file holds at least minDataLength bytes)
    // the index. False leaves both closed.
    bool OpenIndexedFiles(DataAccess access, std::uint64_t minDataLength = 0);
    void CloseFiles() override;
    bool FlushFiles() override;
    bool FilesChanged() override;
    void AnnounceChange() override;
    void LockTaken() override;
    // Gives the data file the changes of records that the store keeps back until its writes go
    // out; WritePending calls it first. False when a change could not be made.
    virtual bool HandOverKeptWrites() { return true; }
    // How the store's records lie in its data file, for making a damaged or missing index anew;
    // null: the index is never made anew.
    virtual const RecordLayout* Records() const { return nullptr; }

    CStoreDataFile m_dataFile;
    CFileBTree m_index; // over m_dataFile
    // What the writes of the current lock changed in both files: when they cannot all be made
    // (a full disk), FlushFiles puts the files back as the lock found them, so a change lands
    // whole or not at all. Unused while a caller's undo is set.
    platform::FileUndo m_ownUndo;
    platform::FileUndo* m_callerUndo = nullptr; // not owned
    platform::IoStatus m_lastWriteFailure;      // of the last flush

private:
    // The change generation of one of the open files, as the store last knew it.
    struct FileMark {
        std::uint32_t slot = 0; // of the file's identity
        std::uint32_t generation = 0;
    };

    void CloseBoth();
    // WritePending; dataSynced tells whether the data file was made durable before the index's
    // writes and written no more.
    bool WriteWaiting(bool& dataSynced);
    // Opens the index for writing, making it anew when it is refused, or missing beside records.
    bool OpenOrRebuildIndex(std::uint64_t dataLength);
    // Makes the index anew from the data file (dataLength bytes) and opens it. False leaves the
    // old index file as it was.
    bool RebuildIndex(const RecordLayout& layout, std::uint64_t dataLength,
                      const platform::IoStatus& why);
    void Note(const platform::RandomAccessFile& file, FileMark& mark) const;
    bool Changed(const platform::RandomAccessFile& file, const FileMark& mark) const;

    FileMark m_dataMark;
    FileMark m_indexMark;
    std::optional<platform::IoStatus> m_indexRebuilt;
};
