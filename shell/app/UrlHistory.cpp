/*
 * Keeps the address list in memory and moves it to and from the archive's bytes; Load and Save add
 * the file handling. Decode serves both for loading and, in Save, as the check that decides
 * whether the file on disk is damaged. The file is written only through ReplaceFileAtomically,
 * after KeepDamagedFile has moved a damaged file aside.
 */
#include "shell/app/UrlHistory.h"

#include "platform/base/archive/Archive.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

void UrlHistory::Add(const CString& address) {
    std::erase_if(entries_,
                  [&address](const CString& entry) { return entry.CompareNoCase(address) == 0; });
    entries_.insert(entries_.begin(), address);
    if (entries_.size() > static_cast<size_t>(kMaxEntries)) {
        entries_.resize(kMaxEntries);
    }
}

std::string UrlHistory::Encode(const std::vector<CString>& entries) {
    CArchive archive;
    const size_t count = std::min(entries.size(), static_cast<size_t>(kMaxEntries));
    archive.WriteCount(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        archive << entries[i];
    }
    return archive.GetStoredBytes();
}

bool UrlHistory::Decode(const std::string& bytes, std::vector<CString>& entries) {
    entries.clear();
    CArchive archive(bytes);
    // Each string takes at least its one-byte length prefix.
    const uint32_t count = archive.ReadCount(1);
    std::vector<CString> read;
    // IsOk stops the loop at the first string the bytes cannot hold, so a count larger than the
    // data ends the loop early.
    for (uint32_t i = 0; i < count && archive.IsOk(); ++i) {
        CString entry;
        archive >> entry;
        read.push_back(std::move(entry));
    }
    // Bytes after the last string make the whole file invalid; entries stays empty because of the
    // clear at the top.
    if (!archive.IsOk() || archive.GetRemaining() != 0) {
        return false;
    }
    // A file holding more than kMaxEntries strings is accepted, but only its first kMaxEntries are
    // kept.
    if (read.size() > static_cast<size_t>(kMaxEntries)) {
        read.resize(kMaxEntries);
    }
    entries = std::move(read);
    return true;
}

bool UrlHistory::Load(const CString& path) {
    entries_.clear();
    std::string bytes;
    const platform::IoStatus status = platform::ReadWholeFile(path, bytes);
    if (!status.IsOk()) {
        // A missing file is an empty list; one that cannot be read is no better than damaged.
        return status.SystemCode() == ENOENT;
    }
    // Decode clears entries_ itself, so a damaged file leaves the list empty.
    return Decode(bytes, entries_);
}

bool UrlHistory::Save(const CString& path) const {
    // The lambda captures nothing, so it converts to the plain function pointer that
    // KeepDamagedFile takes.
    if (!KeepDamagedFile(path, [](const std::string& bytes) {
            std::vector<CString> ignored;
            return Decode(bytes, ignored);
        })) {
        return false;
    }
    return platform::ReplaceFileAtomically(path, Encode(entries_)).IsOk();
}

bool KeepDamagedFile(const CString& path, bool (*isValid)(const std::string& bytes)) {
    std::string bytes;
    // A file that is missing or unreadable has nothing to keep, and a valid one needs no keeping;
    // both give true.
    if (!platform::ReadWholeFile(path, bytes).IsOk() || isValid(bytes)) {
        return true;
    }
    std::error_code error;
    std::filesystem::rename(platform::ToDiskPath(path), platform::ToDiskPath(path + ".bak"), error);
    return !error;
}
