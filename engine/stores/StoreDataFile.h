#pragma once

#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct EngineContext;

// Where a key's text lies in a store's data file: the 8-byte key entry of a CFileBTree.
struct FileBTreeKey {
    uint32_t offset = 0; // data-file offset of the key text
    uint32_t length = 0; // length of the key text in bytes, no terminator

    friend bool operator==(const FileBTreeKey&, const FileBTreeKey&) = default;
};

// The data file of a store: the records that the store's CFileBTree points into. The tree's
// comparators read key texts through it; the store reads and writes its records through ReadAt,
// WriteAt and Append. All access to the file is positional, since other processes write the same
// file under the store's lock.
//
// Writes go to the file at once, or, with write-behind on (what the stores do), wait in memory
// until WritePending: appended bytes as one tail, writes over existing bytes as patches. ReadAt
// sees them either way. A store writes them before its index's and before it gives its lock back,
// so that other processes never see them missing and an index never points past what was written.
//
// The key texts are kept in memory once read or written, until the file is closed or the store
// forgets them: a store's lock keeps other processes from changing the file meanwhile, and a
// store reopens its files when another changed them.
class CStoreDataFile {
public:
    // Patches at most this many bytes apart go out as one write: the bytes between them are read
    // and written back unchanged, so that a store that changed thousands of small records (a
    // history after counting a text) makes a few large writes instead of one per record.
    static constexpr std::uint64_t kPatchJoinGap = 4096;

    CStoreDataFile() = default;
    CStoreDataFile(const CStoreDataFile&) = delete;
    CStoreDataFile& operator=(const CStoreDataFile&) = delete;

    void SetPath(const CString& path) { m_path = path; }
    const CString& GetPath() const { return m_path; }

    // Opens the file for reading and writing, creating it when it does not exist. An existing
    // file is never truncated.
    bool Open();
    // Opens an existing file for reading and writing; never creates one.
    bool OpenExisting();
    // Opens an existing file for reading only; never creates one.
    bool OpenReadOnly();
    // Closes the file; writes still waiting are dropped.
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    // The open file: its identity, durability and direct access for files without write-behind.
    platform::RandomAccessFile& File() { return m_file; }
    // The file's length as of its opening, with what Append and SetLength did since (waiting
    // appends included).
    std::uint64_t GetLength() const { return m_length; }
    // Writes the bytes at the end of the file (with write-behind: later, with the other appends,
    // in writes of 64 KiB or more); offset gets where they start. False (nothing written)
    // when they would not end inside 4 GiB, the limit of the index's offsets, or (without
    // write-behind) the write failed.
    bool Append(const void* bytes, std::size_t size, std::uint32_t& offset);
    // Writes over bytes inside the file's length (with write-behind: later). False for bytes
    // beyond the length, or when the write failed.
    bool WriteAt(std::uint64_t offset, const void* bytes, std::size_t size);
    // Reads bytes inside the file's length, the waiting writes included.
    bool ReadAt(std::uint64_t offset, void* bytes, std::size_t size);
    // Cuts or extends the file, after writing what waits.
    bool SetLength(std::uint64_t length);

    // With write-behind on, Append and WriteAt keep their bytes until WritePending; off (the
    // default) they write at once.
    void SetWriteBehind(bool on) { m_writeBehind = on; }
    // Writes the waiting appends (one write) and patches (in file order; patches a few KiB apart
    // or closer in one write with the unchanged bytes between them, read from the file). On a
    // failure the rest is dropped and the length is the file's again: the caller closes the file
    // or reads it anew.
    bool WritePending();

    // Set only for the Chinese-keyed user dictionaries, whose comparator takes the engine's
    // Chinese order from it.
    void SetContext(const EngineContext* context) { m_context = context; }
    const EngineContext* GetContext() const { return m_context; }

    // The text that key points at, NUL-terminated, valid until the texts are forgotten or the
    // file closes; null when it cannot be read (a text cut short is not kept).
    const char* KeyText(const FileBTreeKey& key);
    // Keeps the key's text (key.length bytes) as the store wrote it, over a kept copy; returns
    // the kept text.
    const char* RememberKeyText(const FileBTreeKey& key, const char* text);
    // Drops the kept key texts: the store calls it before offsets are used again (emptying the
    // file). Closing drops them too.
    void ForgetKeyTexts();

private:
    // A kept text and its key's (offset << 32 | length); text is null in a free entry.
    struct KeptText {
        std::uint64_t id = 0;
        char* text = nullptr;
    };

    // Space for the key's text, the one kept already or a new one.
    char* Keep(const FileBTreeKey& key);
    // The entry of the id, or the free entry where it belongs; the table is not empty.
    KeptText& FindKept(std::uint64_t id);
    const char* FindKeptText(std::uint64_t id);

    bool WriteTail();
    bool WritePatches();
    // Takes the file's length as both lengths.
    bool TakeLength();
    void AddPatch(std::uint64_t offset, const char* bytes, std::size_t size);
    void DropPending();

    CString m_path;
    platform::RandomAccessFile m_file;
    std::uint64_t m_length = 0;     // with the waiting appends
    std::uint64_t m_fileLength = 0; // what the file holds
    bool m_writeBehind = false;
    // Waiting appends, from m_fileLength on; written as soon as they reach kTailPiece bytes.
    static constexpr std::size_t kTailPiece = 64 * 1024;
    std::string m_tail;
    // Waiting writes inside m_fileLength by offset; they neither overlap nor touch.
    std::map<std::uint64_t, std::string> m_patches;
    // The kept texts by their keys' ids.
    std::vector<KeptText> m_keptTexts;
    std::size_t m_keptCount = 0;
    std::string m_readBuffer;
    // The kept texts, one after the other in blocks (the last one is being filled), and longer
    // ones in blocks of their own; they never move.
    static constexpr std::size_t kTextBlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_textBlocks;
    std::vector<std::unique_ptr<char[]>> m_largeTexts;
    std::size_t m_blockUsed = 0;
    const EngineContext* m_context = nullptr; // not owned
};
