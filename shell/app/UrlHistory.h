#pragma once

#include "platform/base/text/String.h"

#include <vector>

// The list of visited web addresses, newest first, at most kMaxEntries, kept in "url.dat": the
// original platform's archive of a string list (a count, then each string with its length
// prefix), nothing else.
class UrlHistory {
public:
    static constexpr int kMaxEntries = 100;

    const std::vector<CString>& Entries() const { return entries_; }

    // Removes every entry equal to the address ignoring case, puts it at the head and drops
    // entries from the tail beyond kMaxEntries.
    void Add(const CString& address);
    void Clear() { entries_.clear(); }

    // A missing file gives an empty list and true; a damaged one (any length that the bytes do not
    // hold, bytes after the last string) gives an empty list and false.
    bool Load(const CString& path);
    // Replaces the file atomically with at most kMaxEntries entries. A damaged file there is kept
    // as "<path>.bak" first; false when that or the write failed.
    bool Save(const CString& path) const;

    // The archive's bytes of a list, and a list from them (false: damaged).
    static std::string Encode(const std::vector<CString>& entries);
    static bool Decode(const std::string& bytes, std::vector<CString>& entries);

private:
    std::vector<CString> entries_;
};

// Before a file of the program's archives is replaced: when it exists and isValid says its bytes
// are damaged, it is renamed to "<path>.bak", so that nothing is lost silently. False when such a
// file could not be kept (the caller then leaves it in place).
bool KeepDamagedFile(const CString& path, bool (*isValid)(const std::string& bytes));
