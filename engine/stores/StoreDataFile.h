#pragma once

#include "platform/base/CString.h"
#include "platform/base/RandomAccessFile.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CDictManager;

// Where a key's text lies in a store's data file: the 8-byte key entry of a CFileBTree.
struct FileBTreeKey {
    uint32_t offset = 0; // data-file offset of the key text
    uint32_t length = 0; // length of the key text in bytes, no terminator

    friend bool operator==(const FileBTreeKey&, const FileBTreeKey&) = default;
};

// The data file of a store: the records that the store's CFileBTree points into. The tree's
// comparators read key texts through it; the store reads its records through File() and writes
// them through Append and File(). All access is positional and unbuffered, since other processes
// write the same file.
//
// The key texts are kept in memory once read or written, until the file is closed or the store
// forgets them: a store's lock keeps other processes from changing the file meanwhile, and a
// store reopens its files when another changed them.
class CStoreDataFile {
public:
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
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    // The open file, for the store's own records.
    platform::RandomAccessFile& File() { return m_file; }
    // The file's length as of its opening, with what Append and SetLength did since.
    std::uint64_t GetLength() const { return m_length; }
    // Writes the bytes at the end of the file in one write; offset gets where they start. False
    // (nothing written) when they would not end inside 4 GiB, the limit of the index's offsets.
    bool Append(const void* bytes, std::size_t size, std::uint32_t& offset);
    // Cuts or extends the file.
    bool SetLength(std::uint64_t length);

    // Set only for the Chinese-keyed user dictionaries, whose comparator asks the manager.
    void SetManager(CDictManager* manager) { m_manager = manager; }
    CDictManager* GetManager() const { return m_manager; }

    // The text that key points at, NUL-terminated, valid until the texts are forgotten or the
    // file closes; null when it cannot be read (a text cut short is not kept).
    const char* KeyText(const FileBTreeKey& key);
    // Keeps the key's text (key.length bytes) as the store wrote it, over a kept copy.
    void RememberKeyText(const FileBTreeKey& key, const char* text);
    // Drops the kept key texts: the store calls it before offsets are used again (emptying the
    // file). Closing drops them too.
    void ForgetKeyTexts() { m_keyTexts.clear(); }

private:
    char* Keep(const FileBTreeKey& key);

    CString m_path;
    platform::RandomAccessFile m_file;
    std::uint64_t m_length = 0;
    // Texts by (offset << 32 | length) of their key, each in a block of its own, so that pointers
    // to them stay valid while the map grows.
    std::unordered_map<std::uint64_t, std::unique_ptr<char[]>> m_keyTexts;
    CDictManager* m_manager = nullptr; // not owned
};
