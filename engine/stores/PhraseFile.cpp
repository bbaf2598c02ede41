/*
 * Serves a read-only phrase store under the dictionary lock. Open reads the store header and
 * derives the index path from the data path. OpenFiles opens the data file and index read-only.
 * Keys builds a PhraseKeys snapshot on first use by reading the whole data file and walking every
 * index entry. The snapshot is cached until the files close or reopen or the paths change.
 * m_keysMutex guards the cache and the path changes. The phrase lookups run on a snapshot that
 * stays valid for its holder even after the cache is dropped.
 */
#include "engine/stores/PhraseFile.h"

#include "engine/stores/PhraseKeys.h"

#include <string>
#include <string_view>

namespace {

// The index is named like the data file with this in place of its last three characters.
constexpr const char* kIndexExtension = "sdx";
// Example: "words.abc" gives the index "words.sdx".
constexpr int kReplacedCharacters = 3;

} // namespace

// The type stays 1 until Open reads a header.
CPhraseFile::CPhraseFile(const EngineContext* context) : CIndexedStore(Kind::Dictionary) {
    m_header.type = 1;
    m_index.SetCompareMode(CFileBTree::kCompareCase);
    SetContext(context);
}

bool CPhraseFile::Open(const CString& path) {
    std::lock_guard<std::mutex> guard(m_keysMutex);
    // The data file takes the new path before the header is checked. When the read fails, the
    // index path, the header and the cached keys stay as they were.
    m_dataFile.SetPath(path);
    StoreHeader header;
    if (!header.ReadFrom(path)) {
        return false;
    }
    m_header = header;
    m_keys.reset();
    const CString indexPath =
        path.Left(path.GetLength() - kReplacedCharacters) + CString(kIndexExtension);
    m_strIndexPath = indexPath;
    m_strDataPath = path;
    m_index.SetPath(indexPath);
    return true;
}

void CPhraseFile::SetPaths(const CString& indexPath, const CString& dataPath) {
    std::lock_guard<std::mutex> guard(m_keysMutex);
    m_dataFile.SetPath(dataPath);
    m_index.SetPath(indexPath);
    m_strDataPath = dataPath;
    m_strIndexPath = indexPath;
    m_keys.reset();
}

bool CPhraseFile::OpenFiles() {
    std::lock_guard<std::mutex> guard(m_keysMutex);
    // Keys of the files open before would be stale once these open.
    m_keys.reset();
    return OpenIndexedFiles(DataAccess::ReadOnly);
}

void CPhraseFile::CloseFiles() {
    std::lock_guard<std::mutex> guard(m_keysMutex);
    m_keys.reset();
    CIndexedStore::CloseFiles();
}

std::shared_ptr<const PhraseKeys> CPhraseFile::Keys() {
    std::lock_guard<std::mutex> guard(m_keysMutex);
    // Built at most once per opening. A caller keeps its snapshot even when CloseFiles resets the
    // cache.
    if (!m_keys) {
        m_keys = ReadKeys();
    }
    return m_keys;
}

namespace {

// What the walk over the index collects.
struct KeyCollection {
    std::string_view data; // the whole data file
    std::vector<PhraseKeys::Key> keys;
};

bool CollectKey(const FileBTreeKey& entry, int /*depth*/, void* context) {
    auto* collection = static_cast<KeyCollection*>(context);
    // The flag byte follows the key bytes; a key whose flag byte lies past the end is no record.
    const std::uint64_t flagAt = std::uint64_t{entry.offset} + entry.length;
    if (flagAt < collection->data.size()) {
        collection->keys.push_back(
            {collection->data.substr(entry.offset, entry.length),
             static_cast<unsigned char>(collection->data[static_cast<std::size_t>(flagAt)])});
    }
    return true;
}

} // namespace

std::shared_ptr<const PhraseKeys> CPhraseFile::ReadKeys() {
    KeyCollection collection;
    std::string data;
    // Closed files, a failed read or a failed walk all give a snapshot with no keys but with the
    // header's type. A walk that fails part way drops what it had collected.
    if (IsOpen()) {
        data.resize(m_dataFile.GetLength());
        if (m_dataFile.ReadAt(0, data.data(), data.size())) {
            collection.data = data;
            if (!m_index.Enumerate(CollectKey, &collection)) {
                collection.keys.clear();
            }
        }
    }
    return std::make_shared<const PhraseKeys>(m_header.type, collection.keys);
}

void CPhraseFile::ScrambleKey(unsigned char keyByte, const CString& text, CString& out) {
    std::string bytes = text.str();
    for (char& byte : bytes) {
        // Spaces are left as they are, so the word breaks stay where they were.
        if (byte != ' ') {
            byte = static_cast<char>(static_cast<unsigned char>(byte) ^ keyByte);
        }
    }
    out = CString(bytes.c_str());
}

void CPhraseFile::SplitPhrase(const CString& phrase, std::vector<CString>& words) const {
    PhraseKeys::SplitPhrase(m_header.type, phrase, words);
}

bool CPhraseFile::ContainsPhrase(const CString& phrase, unsigned char& flag) {
    // This loads the keys on the first call after the files open.
    return Keys()->ContainsPhrase(phrase, flag);
}

bool CPhraseFile::MatchLongestPhrase(const std::vector<CString>& words, CString& matched,
                                     int& count, unsigned char firstFlag) {
    return Keys()->MatchLongestPhrase(words, matched, count, firstFlag);
}
