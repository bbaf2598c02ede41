#include "engine/stores/PhraseFile.h"

#include <cstring>
#include <string>

namespace {

// The index is named like the data file with this in place of its last three characters.
constexpr const char* kIndexExtension = "sdx";
constexpr int kReplacedCharacters = 3;
// Bytes of one piece of a Chinese phrase.
constexpr int kChineseCharacterBytes = 2;

} // namespace

CPhraseFile::CPhraseFile(CDictManager* manager) : CIndexedStore(Kind::Dictionary) {
    m_header.type = 1;
    m_index.SetCompareMode(CFileBTree::kCompareCase);
    SetManager(manager);
}

bool CPhraseFile::Open(const CString& path) {
    std::lock_guard<std::mutex> guard(m_lookupMutex);
    m_dataFile.SetPath(path);
    StoreHeader header;
    if (!header.ReadFrom(path)) {
        return false;
    }
    m_header = header;
    const CString indexPath =
        path.Left(path.GetLength() - kReplacedCharacters) + CString(kIndexExtension);
    m_strIndexPath = indexPath;
    m_strDataPath = path;
    m_index.SetPath(indexPath);
    return true;
}

void CPhraseFile::SetPaths(const CString& indexPath, const CString& dataPath) {
    std::lock_guard<std::mutex> guard(m_lookupMutex);
    m_dataFile.SetPath(dataPath);
    m_index.SetPath(indexPath);
    m_strDataPath = dataPath;
    m_strIndexPath = indexPath;
}

bool CPhraseFile::OpenFiles() {
    std::lock_guard<std::mutex> guard(m_lookupMutex);
    return OpenIndexedFiles(DataAccess::ReadOnly);
}

void CPhraseFile::CloseFiles() {
    std::lock_guard<std::mutex> guard(m_lookupMutex);
    m_flags.clear();
    CIndexedStore::CloseFiles();
}

bool CPhraseFile::FindRecord(const CString& key, CString& text, unsigned char& flag) {
    std::lock_guard<std::mutex> guard(m_lookupMutex);
    FileBTreeKey entry;
    if (!IsOpen() || !m_index.Find(key.GetString(), entry)) {
        return false;
    }
    // The flag byte follows the key bytes; both are kept once read.
    auto kept = m_flags.find(entry.offset);
    if (kept == m_flags.end()) {
        unsigned char read = 0;
        if (!m_dataFile.File().ReadAt(uint64_t{entry.offset} + entry.length, &read, 1).IsOk()) {
            return false;
        }
        kept = m_flags.emplace(entry.offset, read).first;
    }
    const char* stored = m_dataFile.KeyText(entry);
    if (!stored) {
        return false;
    }
    flag = kept->second;
    text = CString(stored); // cut at a zero byte
    return true;
}

void CPhraseFile::ScrambleKey(unsigned char keyByte, const CString& text, CString& out) {
    std::string bytes = text.str();
    for (char& byte : bytes) {
        if (byte != ' ') {
            byte = static_cast<char>(static_cast<unsigned char>(byte) ^ keyByte);
        }
    }
    out = CString(bytes.c_str());
}

void CPhraseFile::SplitPhrase(const CString& phrase, std::vector<CString>& words) const {
    words.clear();
    if (m_header.type == kChineseType) {
        for (int at = 0; at < phrase.GetLength(); at += kChineseCharacterBytes) {
            words.emplace_back(phrase.GetString() + at,
                               std::min(kChineseCharacterBytes, phrase.GetLength() - at));
        }
        return;
    }
    CString word;
    for (int at = 0; at < phrase.GetLength(); ++at) {
        const char byte = phrase.GetAt(at);
        if (byte == ' ') {
            words.push_back(word);
            word.Empty();
        } else {
            word += byte;
        }
    }
    if (!word.IsEmpty()) {
        words.push_back(word);
    }
}

CString CPhraseFile::MakeKey(const CString& phrase) const {
    CString lower = phrase;
    lower.MakeLower();
    CString key;
    ScrambleKey(kKeyByte, lower.Left(kMaxKeyBytes), key);
    return key;
}

bool CPhraseFile::ContainsPhrase(const CString& phrase, unsigned char& flag) {
    CString text;
    return FindRecord(MakeKey(phrase), text, flag);
}

CString CPhraseFile::JoinWords(const std::vector<CString>& words, size_t count) const {
    CString phrase;
    for (size_t i = 0; i < count && i < words.size(); ++i) {
        phrase += words[i];
        if (m_header.type != kChineseType) {
            phrase += ' ';
        }
    }
    phrase.Trim();
    return phrase;
}

bool CPhraseFile::MatchLongestPhrase(const std::vector<CString>& words, CString& matched,
                                     int& count, unsigned char firstFlag) {
    count = static_cast<int>(words.size());
    for (; count > 2; --count) {
        const CString phrase = JoinWords(words, static_cast<size_t>(count));
        CString text;
        unsigned char flag = 0;
        if (FindRecord(MakeKey(phrase), text, flag) && (flag & kWholePhrase)) {
            matched = phrase;
            return true;
        }
    }
    if ((firstFlag & kWholePhrase) && words.size() >= 2) {
        matched = m_header.type == kChineseType ? words[0] + words[1] : words[0] + " " + words[1];
        return true;
    }
    return false;
}
