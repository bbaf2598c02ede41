/*
 * Opens the store's data file in one of three modes and reads the texts of B-tree keys from it,
 * caching the short ones. Open creates the file when it is missing, OpenExisting needs it to
 * exist, and Close also empties the cache.
 */
#include "engine/StoreDataFile.h"

using platform::RandomAccessFile;

bool CStoreDataFile::Open() {
    return file_.Open(path_, RandomAccessFile::Mode::OpenOrCreate).IsOk();
}

bool CStoreDataFile::OpenExisting() {
    return file_.Open(path_, RandomAccessFile::Mode::ReadWrite).IsOk();
}

bool CStoreDataFile::OpenReadOnly() {
    return file_.Open(path_, RandomAccessFile::Mode::Read).IsOk();
}

void CStoreDataFile::Close() {
    keyTexts_.clear();
    // Every write went out through pwrite; closing has nothing left to lose.
    static_cast<void>(file_.Close());
}

const char* CStoreDataFile::ReadKeyText(const FileBTreeKey& key, std::vector<char>& longText) {
    // Texts of kKeyBufferSize bytes or more go into the caller's buffer and are not cached; a
    // failed read puts the terminator at position 0, giving the empty text.
    if (key.length >= kKeyBufferSize) {
        longText.resize(static_cast<size_t>(key.length) + 1);
        char* text = longText.data();
        const bool read = file_.ReadAt(key.offset, text, key.length).IsOk();
        text[read ? key.length : 0] = '\0';
        return text;
    }
    const uint64_t id = uint64_t{key.offset} << 32 | key.length;
    auto cached = keyTexts_.find(id);
    if (cached != keyTexts_.end()) {
        return cached->second.c_str();
    }
    std::string text(key.length, '\0');
    if (!file_.ReadAt(key.offset, text.data(), text.size()).IsOk()) {
        // Not cached: a text cut short compares as the empty text.
        return "";
    }
    // When the cache is full it is emptied all at once, which ends the life of every pointer it
    // handed out.
    if (keyTexts_.size() >= kMaxCachedKeyTexts) {
        keyTexts_.clear();
    }
    return keyTexts_.emplace(id, std::move(text)).first->second.c_str();
}
