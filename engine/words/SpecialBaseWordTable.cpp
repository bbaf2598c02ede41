/*
 * Loads the irregular-form table and answers look-ups on it. Load or LoadFromBytes clears every
 * structure, descrambles the bytes, reads them as pairs of "#"-separated tokens into m_entries and
 * sorts those by word without regard to case. The first look-up after a load runs BuildIndex once,
 * which hashes each word into m_slots, splits its base forms into m_forms and sets its bit in
 * m_hashBits. FindIndex works on the sorted m_entries alone; Lookup works on the index.
 */
#include "engine/words/SpecialBaseWordTable.h"

#include "platform/base/archive/Archive.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>

namespace {

// _mbsicmp compares multibyte strings without regard to case; the sort in LoadFromBytes and the
// binary search in FindIndex must both use this one order, or the search misses entries.
int CompareWords(const CString& a, const CString& b) {
    return _mbsicmp(a.GetString(), b.GetString());
}

// True when the last character of text is "/" or "\" (not the trail byte of a two-byte one).
bool EndsWithSeparator(const CString& text) {
    int last = text.GetLength() - 1;
    if (last < 0 || (text[last] != '/' && text[last] != '\\')) {
        return false;
    }
    // When the byte before is a lead byte, the last byte is the second half of a two-byte
    // character that only looks like a separator, so the folder gets its own "/".
    return last == 0 || !text.IsLeadByteAt(last - 1);
}

// Cuts text at runs of "#": each call yields the next non-empty token, or false at the end.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : text_(text) {}

    bool Next(CString& token) {
        // Skipping the whole run of "#" first means empty tokens never appear: "##a;b##went#"
        // yields "a;b", then "went", then false.
        while (position_ < text_.size() && text_[position_] == '#') {
            ++position_;
        }
        if (position_ >= text_.size()) {
            return false;
        }
        // find gives npos when no "#" follows; min turns that into the text's end, so the last
        // token runs to the end.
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
    // The loop runs while start <= size so that the piece after the last ";" is read too; at end
    // == size, start becomes size + 1 and the loop stops. "go;;wend;" gives "go" and "wend", and
    // an empty list gives none.
    while (start <= list.size()) {
        size_t end = std::min(list.find(';', start), list.size());
        if (end > start) {
            forms.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return forms;
}

// The words of the table's entries, by ordinal.
struct EntryWordAt {
    const std::vector<CSpecialBaseWordEntry>& entries;
    // ordinal must index m_entries; the slots only hand back ordinals that BuildIndex stored.
    const char* operator()(std::int32_t ordinal) const {
        return entries[static_cast<size_t>(ordinal)].m_strWord.GetString();
    }
};

} // namespace

const CRuntimeClass
    CSpecialBaseWordEntry::runtimeClass("CSpecialBaseWordEntry", VERSIONABLE_SCHEMA | 2,
                                        CRuntimeClass::Create<CSpecialBaseWordEntry>,
                                        &CObject::runtimeClass);

void CSpecialBaseWordEntry::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // Stores the word first and the base forms second, and loads them in that same order.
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
    m_slots.Clear();
    m_forms.clear();
    m_hashBits.clear();
    // A std::once_flag cannot be reset, so a fresh one makes BuildIndex run again for the new
    // entries. Because the structures are already cleared, a file that cannot be read leaves the
    // table empty.
    m_indexBuilt = std::make_unique<std::once_flag>();
    std::string bytes;
    if (!platform::ReadWholeFile(m_strPath, bytes, platform::WholeFileRead::CutAtNul).IsOk()) {
        return false;
    }
    return LoadFromBytes(bytes);
}

bool CSpecialBaseWordTable::LoadFromBytes(const std::string& bytes) {
    m_entries.clear();
    m_slots.Clear();
    m_forms.clear();
    m_hashBits.clear();
    m_indexBuilt = std::make_unique<std::once_flag>();
    CString text;
    // The text is cut at its first zero byte before descrambling, and Descramble cuts again after
    // it.
    Descramble(kKey, CString(bytes.substr(0, bytes.find('\0'))), text);

    bool complete = true;
    TokenReader tokens(text.view());
    CString baseForms;
    while (tokens.Next(baseForms)) {
        CSpecialBaseWordEntry entry;
        entry.m_strBaseForms = baseForms;
        // A token with no word after it is kept in no entry; complete turns false, and the pairs
        // read before it stay.
        if (!tokens.Next(entry.m_strWord)) {
            complete = false; // base forms without their word: the pair is dropped
            break;
        }
        m_entries.push_back(std::move(entry));
    }

    auto less = [](const CSpecialBaseWordEntry& a, const CSpecialBaseWordEntry& b) {
        return CompareWords(a.m_strWord, b.m_strWord) < 0;
    };
    // stable_sort keeps the file order of words that are equal without regard to case, so the
    // first of them stays first. Both FindIndex's lower_bound and BuildIndex's first-wins rule
    // depend on that.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), less)) {
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
    }
    return complete;
}

void CSpecialBaseWordTable::BuildIndex() const {
    std::call_once(*m_indexBuilt, [this] {
        m_slots.Reset(m_entries.size());
        m_forms.resize(m_entries.size());
        // 16 bits per entry, rounded up to a power of two and at least 64, so HashBit can mask
        // with size * 64 - 1. For 1000 entries: 16000 rounds up to 16384 bits, which is 256 words.
        // An empty table gets one word.
        m_hashBits.assign(std::bit_ceil(std::max<size_t>(m_entries.size() * 16, 64)) / 64, 0);
        const EntryWordAt wordAt{m_entries};
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const char* word = m_entries[i].m_strWord.GetString();
            const std::uint64_t hash = HashNoCase(word);
            if (const size_t slot = m_slots.SlotOf(wordAt, word, hash);
                m_slots.OrdinalAt(slot) < 0) {
                m_slots.Set(slot, hash, static_cast<std::int32_t>(i));
                m_forms[i] = SplitBaseForms(m_entries[i].m_strBaseForms.view());
                const size_t bit = HashBit(hash);
                m_hashBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
        }
    });
}

bool CSpecialBaseWordTable::FindIndex(const CString& word, int& index) const {
    auto found = std::lower_bound(m_entries.begin(), m_entries.end(), word,
                                  [](const CSpecialBaseWordEntry& entry, const CString& key) {
                                      return CompareWords(entry.m_strWord, key) < 0;
                                  });
    index = static_cast<int>(found - m_entries.begin());
    // index is the lower_bound position in either case, so a miss yields the insertion point.
    return found != m_entries.end() && CompareWords(found->m_strWord, word) == 0;
}

bool CSpecialBaseWordTable::Lookup(const CString& word, std::vector<CString>* forms) const {
    return Lookup(word, HashNoCase(word.GetString()), forms);
}

bool CSpecialBaseWordTable::Lookup(const CString& word, std::uint64_t hash,
                                   std::vector<CString>* forms) const {
    if (forms == nullptr) {
        return false;
    }
    // BuildIndex must run before m_hashBits and m_slots are read; call_once makes concurrent first
    // look-ups wait for one build.
    BuildIndex();
    if (m_hashBits.empty()) {
        return false;
    }
    // A clear bit means no indexed word has this bit, so the word is surely absent. A set bit may
    // be shared, so the slots decide.
    if (const size_t bit = HashBit(hash); (m_hashBits[bit / 64] >> (bit % 64) & 1) == 0) {
        return false;
    }
    const std::int32_t ordinal = m_slots.Find(EntryWordAt{m_entries}, word.GetString(), hash);
    if (ordinal < 0) {
        return false;
    }
    *forms = m_forms[static_cast<size_t>(ordinal)];
    // forms is replaced only here; every earlier return leaves it untouched.
    return true;
}

void CSpecialBaseWordTable::Descramble(unsigned char key, const CString& text, CString& out) {
    std::string bytes = text.str();
    for (char& byte : bytes) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ key);
    }
    // XOR may yield a zero byte; the text is cut there.
    bytes.resize(std::min(bytes.find('\0'), bytes.size()));
    out = CString(std::move(bytes));
}
