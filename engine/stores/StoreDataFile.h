#pragma once

#include "platform/base/CString.h"
#include "platform/base/RandomAccessFile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CDictManager;

// Where a key's text lies in a store's data file: the 8-byte key entry of a CFileBTree.
struct FileBTreeKey {
    uint32_t offset = 0; // data-file offset of the key text
    uint32_t length = 0; // length of the key text in bytes, no terminator

    friend bool operator==(const FileBTreeKey&, const FileBTreeKey&) = default;
};

// The data file of a store: the records that the store's CFileBTree points into. The tree's
// comparators read key texts through it; the store reads and writes its records through File().
// All access is positional and unbuffered, since other processes write the same file.
class CStoreDataFile {
public:
    // Key texts shorter than this are read into the data file's own buffer; longer ones into a
    // buffer of their own.
    static constexpr int kKeyBufferSize = 200;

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

    // Set only for the Chinese-keyed user dictionaries, whose comparator asks the manager.
    void SetManager(CDictManager* manager) { m_manager = manager; }
    CDictManager* GetManager() const { return m_manager; }

    // Reads the text that key points at and returns it NUL-terminated: a text shorter than
    // kKeyBufferSize bytes from the key text cache (valid until the next call), a longer one in
    // longText. A read that ends early (or a closed file) leaves the text cut where it ended.
    const char* ReadKeyText(const FileBTreeKey& key, std::vector<char>& longText);
    // Drops the cached key texts: the store calls it after writing over bytes that a key points
    // at (emptying the file, rewriting a headword). Closing drops them too.
    void ForgetKeyTexts() { m_keyTexts.clear(); }

private:
    // Key texts kept in memory: the texts of the keys near the top of the tree take part in every
    // search, and each read from the file is a system call. Bounded; emptied when full.
    static constexpr size_t kMaxCachedKeyTexts = 16384;

    CString m_path;
    platform::RandomAccessFile m_file;
    // Texts shorter than kKeyBufferSize by (offset << 32 | length) of their key.
    std::unordered_map<uint64_t, std::string> m_keyTexts;
    CDictManager* m_manager = nullptr; // not owned
};
