#include "engine/stores/StoreDataFile.h"

#include <cstdint>
#include <cstring>

using platform::RandomAccessFile;

namespace {

std::uint64_t TextId(const FileBTreeKey& key) {
    return std::uint64_t{key.offset} << 32 | key.length;
}

} // namespace

bool CStoreDataFile::Open() {
    return m_file.Open(m_path, RandomAccessFile::Mode::OpenOrCreate).IsOk() &&
           m_file.GetLength(m_length).IsOk();
}

bool CStoreDataFile::OpenExisting() {
    return m_file.Open(m_path, RandomAccessFile::Mode::ReadWrite).IsOk() &&
           m_file.GetLength(m_length).IsOk();
}

bool CStoreDataFile::OpenReadOnly() {
    return m_file.Open(m_path, RandomAccessFile::Mode::Read).IsOk() &&
           m_file.GetLength(m_length).IsOk();
}

void CStoreDataFile::Close() {
    m_keyTexts.clear();
    m_length = 0;
    // Every write went out through pwrite; closing has nothing left to lose.
    static_cast<void>(m_file.Close());
}

bool CStoreDataFile::Append(const void* bytes, std::size_t size, std::uint32_t& offset) {
    if (m_length + size > UINT32_MAX || !m_file.WriteAt(m_length, bytes, size).IsOk()) {
        return false;
    }
    offset = static_cast<std::uint32_t>(m_length);
    m_length += size;
    return true;
}

bool CStoreDataFile::SetLength(std::uint64_t length) {
    if (!m_file.SetLength(length).IsOk()) {
        // Whatever the file holds now decides.
        static_cast<void>(m_file.GetLength(m_length));
        return false;
    }
    m_length = length;
    return true;
}

char* CStoreDataFile::Keep(const FileBTreeKey& key) {
    std::unique_ptr<char[]>& text = m_keyTexts[TextId(key)];
    if (!text) {
        text = std::make_unique<char[]>(static_cast<std::size_t>(key.length) + 1);
    }
    return text.get();
}

const char* CStoreDataFile::KeyText(const FileBTreeKey& key) {
    auto kept = m_keyTexts.find(TextId(key));
    if (kept != m_keyTexts.end()) {
        return kept->second.get();
    }
    auto text = std::make_unique<char[]>(static_cast<std::size_t>(key.length) + 1);
    if (!m_file.ReadAt(key.offset, text.get(), key.length).IsOk()) {
        return nullptr;
    }
    text[key.length] = '\0';
    return m_keyTexts.emplace(TextId(key), std::move(text)).first->second.get();
}

void CStoreDataFile::RememberKeyText(const FileBTreeKey& key, const char* text) {
    char* kept = Keep(key);
    std::memcpy(kept, text, key.length);
    kept[key.length] = '\0';
}
