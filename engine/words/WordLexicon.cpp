/*
 * Holds a word list from a tab-separated file in which each line gives a word, its classes as
 * letters and its phonetic text. Parse keeps the file as one string, turns each line's two tabs
 * and its line end into zero bytes, and records per line the offsets of the word and the phonetic
 * text along with a class bit set. Prepare then hashes every word into m_slots once, first reading
 * the file when SetFolder deferred it. Find, ClassesOf and PhoneticOf look a word up through those
 * slots, and AllowsBase uses the classes to judge a base form against a word's suffix.
 */
#include "engine/words/WordLexicon.h"

#include "platform/base/files/WholeFile.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

char FoldAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool EndsWith(std::string_view word, std::string_view ending) {
    // Only the word's bytes are folded, so every ending passed in must be lower case.
    return word.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), word.end() - ending.size(),
                      [](char a, char b) { return a == FoldAscii(b); });
}

unsigned ClassBit(char letter) {
    switch (letter) {
    case 'n':
        return CWordLexicon::kNoun;
    case 'v':
        return CWordLexicon::kVerb;
    case 'a':
        return CWordLexicon::kAdjective;
    case 'r':
        return CWordLexicon::kAdverb;
    default:
        return 0;
    }
}

} // namespace

void CWordLexicon::SetFolder(const CString& folder) {
    m_strPath = folder;
    const std::string_view text = folder.view();
    if (text.empty() || (text.back() != '/' && text.back() != '\\')) {
        m_strPath += '/';
    }
    m_strPath += kFileName;
    // The lexicon is emptied now and the file is read only at the first Prepare, since
    // m_bFilePending is set and the once_flag is new.
    Parse(std::string());
    m_bFilePending = true;
    m_prepared = std::make_unique<std::once_flag>();
}

bool CWordLexicon::Load() {
    m_bFilePending = false;
    // Reading at once and clearing m_bFilePending means the next Prepare only builds the slots.
    m_prepared = std::make_unique<std::once_flag>();
    return ReadFile();
}

bool CWordLexicon::LoadFromBytes(std::string bytes) {
    m_bFilePending = false;
    m_prepared = std::make_unique<std::once_flag>();
    return Parse(std::move(bytes));
}

bool CWordLexicon::ReadFile() const {
    std::string bytes;
    const platform::IoStatus status = platform::ReadWholeFile(m_strPath, bytes);
    if (!status.IsOk()) {
        Parse(std::string());
        // A missing file counts as success and leaves an empty lexicon; any other read failure
        // returns false.
        return status.SystemCode() == ENOENT;
    }
    return Parse(std::move(bytes));
}

bool CWordLexicon::Parse(std::string bytes) const {
    m_entries.clear();
    m_slots.Clear();
    m_text = std::move(bytes);
    // Entries store offsets as std::uint32_t, so a text this long is refused.
    if (m_text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        m_text.clear();
        return false;
    }
    m_entries.reserve(static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '\n')));
    for (size_t start = 0; start < m_text.size();) {
        const size_t end = m_text.find('\n', start);
        const size_t firstTab = m_text.find('\t', start);
        const size_t secondTab = firstTab < end ? m_text.find('\t', firstTab + 1) : end;
        // Each line must be "word\tclasses\tphonetic\n" with a non-empty word, exactly two tabs
        // and a final line end, or the whole text is dropped. The classes may be empty.
        if (end == std::string::npos || firstTab >= end || firstTab == start || secondTab >= end ||
            m_text.find('\t', secondTab + 1) < end) {
            m_entries.clear();
            m_text.clear();
            return false;
        }
        // In "cat\tn\tkat\n" the tabs are at 3 and 5, so word is 0, phonetic is 6 and classes
        // becomes kNoun.
        Entry entry{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(secondTab + 1),
                    0};
        for (size_t p = firstTab + 1; p < secondTab; ++p) {
            const unsigned bit = ClassBit(m_text[p]);
            // Any letter other than n, v, a or r rejects the whole file.
            if (bit == 0) {
                m_entries.clear();
                m_text.clear();
                return false;
            }
            entry.classes |= bit;
        }
        // These zero bytes end the word and the phonetic text in place, so both offsets read as C
        // strings.
        m_text[firstTab] = '\0';
        m_text[secondTab] = '\0';
        m_text[end] = '\0';
        m_entries.push_back(entry);
        start = end + 1;
    }
    return true;
}

void CWordLexicon::Prepare() const {
    std::call_once(*m_prepared, [this] {
        if (m_bFilePending) {
            // Reading inside call_once means concurrent first callers read the file only once.
            static_cast<void>(ReadFile()); // a damaged file leaves the lexicon empty
        }
        m_slots.Reset(m_entries.size());
        const auto wordAt = [this](std::int32_t ordinal) {
            return m_text.data() + m_entries[static_cast<size_t>(ordinal)].word;
        };
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const char* word = wordAt(static_cast<std::int32_t>(i));
            const std::uint64_t hash = HashNoCase(word);
            const size_t slot = m_slots.SlotOf(wordAt, word, hash);
            // A word whose slot already holds an ordinal is skipped, so the first of its equals in
            // the file is the one found.
            if (m_slots.OrdinalAt(slot) < 0) {
                m_slots.Set(slot, hash, static_cast<std::int32_t>(i));
            }
        }
    });
}

bool CWordLexicon::IsEmpty() const {
    Prepare();
    return m_entries.empty();
}

const CWordLexicon::Entry* CWordLexicon::Find(const CString& word) const {
    Prepare();
    if (m_entries.empty()) {
        return nullptr;
    }
    const auto wordAt = [this](std::int32_t ordinal) {
        return m_text.data() + m_entries[static_cast<size_t>(ordinal)].word;
    };
    const std::int32_t ordinal =
        m_slots.Find(wordAt, word.GetString(), HashNoCase(word.GetString()));
    return ordinal < 0 ? nullptr : &m_entries[static_cast<size_t>(ordinal)];
}

unsigned CWordLexicon::ClassesOf(const CString& word) const {
    const Entry* entry = Find(word);
    return entry == nullptr ? 0 : entry->classes;
}

CString CWordLexicon::PhoneticOf(const CString& word) const {
    const Entry* entry = Find(word);
    return entry == nullptr ? CString() : CString(m_text.data() + entry->phonetic);
}

// "kindnesses" must hit the "ness"/"nesses" test before the "s" test, so it gets kAnyClass;
// "walks" gets kNoun | kVerb and "walked" gets kVerb.
unsigned CWordLexicon::BaseClassesOfSuffix(std::string_view word) {
    // The endings in the order in which ReduceInflection tries them: the first that matches
    // decides.
    if (word.size() <= 2 || EndsWith(word, "ness") || EndsWith(word, "nesses") ||
        EndsWith(word, "'s")) {
        return kAnyClass;
    }
    if (EndsWith(word, "s")) {
        return kNoun | kVerb;
    }
    if (EndsWith(word, "ed")) {
        return kVerb;
    }
    if (EndsWith(word, "er") || EndsWith(word, "est")) {
        return kAdjective | kAdverb;
    }
    if (EndsWith(word, "ing")) {
        return kVerb;
    }
    return kAnyClass;
}

bool CWordLexicon::AllowsBase(std::string_view word, const CString& base) const {
    const unsigned classes = ClassesOf(base);
    // A base the lexicon does not know, with classes 0, is always allowed. If "walk" were listed
    // only as kNoun, "walked" could not take it, since "-ed" asks for kVerb.
    return classes == 0 || (classes & BaseClassesOfSuffix(word)) != 0;
}
