#include "engine/words/SpecialBaseWordTable.h"

#include "platform/base/Archive.h"
#include "platform/base/MultibyteString.h"
#include "platform/base/WholeFile.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

int CompareWords(const CString& a, const CString& b) {
    return _mbsicmp(a.GetString(), b.GetString());
}

// True when the last character of text is "/" or "\" (not the trail byte of a two-byte one).
bool EndsWithSeparator(const CString& text) {
    int last = text.GetLength() - 1;
    if (last < 0 || (text[last] != '/' && text[last] != '\\')) {
        return false;
    }
    return last == 0 || !text.IsLeadByteAt(last - 1);
}

// Cuts text at runs of "#": each call yields the next non-empty token, or false at the end.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : text_(text) {}

    bool Next(CString& token) {
        while (position_ < text_.size() && text_[position_] == '#') {
            ++position_;
        }
        if (position_ >= text_.size()) {
            return false;
        }
        size_t end = std::min(text_.find('#', position_), text_.size());
        token = CString(text_.substr(position_, end - position_));
        position_ = end;
        return true;
    }

private:
    std::string_view text_;
    size_t position_ = 0;
};

// The base forms of a ";"-separated list, in order, empty pieces skipped.
std::vector<CString> SplitBaseForms(std::string_view list) {
    std::vector<CString> forms;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = std::min(list.find(';', start), list.size());
        if (end > start) {
            forms.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return forms;
}

} // namespace

const CRuntimeClass
    CSpecialBaseWordEntry::runtimeClass("CSpecialBaseWordEntry", VERSIONABLE_SCHEMA | 2,
                                        CRuntimeClass::Create<CSpecialBaseWordEntry>,
                                        &CObject::runtimeClass);

void CSpecialBaseWordEntry::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_strWord << m_strBaseForms;
    } else {
        archive >> m_strWord >> m_strBaseForms;
    }
}

void CSpecialBaseWordTable::SetFolder(const CString& folder) {
    m_strPath = folder;
    if (!EndsWithSeparator(folder)) {
        m_strPath += '/';
    }
    m_strPath += kFileName;
}

bool CSpecialBaseWordTable::Load() {
    m_entries.clear();
    m_formsByWord.clear();
    m_formsBuilt = std::make_unique<std::once_flag>();
    std::string bytes;
    if (!platform::ReadWholeFile(m_strPath, bytes, platform::WholeFileRead::CutAtNul).IsOk()) {
        return false;
    }
    return LoadFromBytes(bytes);
}

bool CSpecialBaseWordTable::LoadFromBytes(const std::string& bytes) {
    m_entries.clear();
    m_formsByWord.clear();
    m_formsBuilt = std::make_unique<std::once_flag>();
    CString text;
    Descramble(kKey, CString(bytes.substr(0, bytes.find('\0'))), text);

    bool complete = true;
    TokenReader tokens(text.view());
    CString baseForms;
    while (tokens.Next(baseForms)) {
        CSpecialBaseWordEntry entry;
        entry.m_strBaseForms = baseForms;
        if (!tokens.Next(entry.m_strWord)) {
            complete = false; // base forms without their word: the pair is dropped
            break;
        }
        m_entries.push_back(std::move(entry));
    }

    auto less = [](const CSpecialBaseWordEntry& a, const CSpecialBaseWordEntry& b) {
        return CompareWords(a.m_strWord, b.m_strWord) < 0;
    };
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), less)) {
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
    }
    return complete;
}

const std::unordered_map<std::string, std::vector<CString>>&
CSpecialBaseWordTable::FormsByWord() const {
    std::call_once(*m_formsBuilt, [this] {
        m_formsByWord.reserve(m_entries.size());
        for (const CSpecialBaseWordEntry& entry : m_entries) {
            if (auto [it, added] = m_formsByWord.try_emplace(FoldedKey(entry.m_strWord)); added) {
                it->second = SplitBaseForms(entry.m_strBaseForms.view());
            }
        }
    });
    return m_formsByWord;
}

bool CSpecialBaseWordTable::FindIndex(const CString& word, int& index) const {
    auto found = std::lower_bound(m_entries.begin(), m_entries.end(), word,
                                  [](const CSpecialBaseWordEntry& entry, const CString& key) {
                                      return CompareWords(entry.m_strWord, key) < 0;
                                  });
    index = static_cast<int>(found - m_entries.begin());
    return found != m_entries.end() && CompareWords(found->m_strWord, word) == 0;
}

bool CSpecialBaseWordTable::Lookup(const CString& word, std::vector<CString>* forms) const {
    if (forms == nullptr) {
        return false;
    }
    const auto& formsByWord = FormsByWord();
    const auto found = formsByWord.find(FoldedKey(word));
    if (found == formsByWord.end()) {
        return false;
    }
    *forms = found->second;
    return true;
}

std::string CSpecialBaseWordTable::FoldedKey(const CString& word) {
    // As _mbsicmp reads a text: up to its first zero byte, A-Z folded outside two-byte
    // characters, a lead byte without its trail byte ending the text.
    const std::string_view text(word.GetString());
    std::string key;
    key.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(byte)) {
            if (i + 1 == text.size()) {
                break;
            }
            key += text.substr(i, 2);
            ++i;
        } else {
            key += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        }
    }
    return key;
}

void CSpecialBaseWordTable::Descramble(unsigned char key, const CString& text, CString& out) {
    std::string bytes = text.str();
    for (char& byte : bytes) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ key);
    }
    bytes.resize(std::min(bytes.find('\0'), bytes.size()));
    out = CString(std::move(bytes));
}
