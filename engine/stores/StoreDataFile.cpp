#include "engine/stores/StoreDataFile.h"

using platform::RandomAccessFile;

bool CStoreDataFile::Open() {
    return m_file.Open(m_path, RandomAccessFile::Mode::OpenOrCreate).IsOk();
}

bool CStoreDataFile::OpenExisting() {
    return m_file.Open(m_path, RandomAccessFile::Mode::ReadWrite).IsOk();
}

bool CStoreDataFile::OpenReadOnly() {
    return m_file.Open(m_path, RandomAccessFile::Mode::Read).IsOk();
}

void CStoreDataFile::Close() {
    m_keyTexts.clear();
    // Every write went out through pwrite; closing has nothing left to lose.
    static_cast<void>(m_file.Close());
}

const char* CStoreDataFile::ReadKeyText(const FileBTreeKey& key, std::vector<char>& longText) {
    if (key.length >= kKeyBufferSize) {
        longText.resize(static_cast<size_t>(key.length) + 1);
        char* text = longText.data();
        const bool read = m_file.ReadAt(key.offset, text, key.length).IsOk();
        text[read ? key.length : 0] = '\0';
        return text;
    }
    const uint64_t id = uint64_t{key.offset} << 32 | key.length;
    auto cached = m_keyTexts.find(id);
    if (cached != m_keyTexts.end()) {
        return cached->second.c_str();
    }
    std::string text(key.length, '\0');
    if (!m_file.ReadAt(key.offset, text.data(), text.size()).IsOk()) {
        // Not cached: a text cut short compares as the empty text.
        return "";
    }
    if (m_keyTexts.size() >= kMaxCachedKeyTexts) {
        m_keyTexts.clear();
    }
    return m_keyTexts.emplace(id, std::move(text)).first->second.c_str();
}
