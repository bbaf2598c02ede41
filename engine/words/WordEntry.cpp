#include "engine/words/WordEntry.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

char FoldAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// True when the last bytes of word equal ending, ASCII letters compared without case.
bool EndsWith(std::string_view word, std::string_view ending) {
    if (word.size() < ending.size()) {
        return false;
    }
    std::string_view tail = word.substr(word.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(),
                      [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
}

// The byte k places from the end (k >= 1); a word shorter than k yields its first byte.
char LetterFromEnd(std::string_view word, size_t k) {
    if (word.empty()) {
        return '\0';
    }
    return word.size() < k ? word.front() : word[word.size() - k];
}

bool IsConsonantByte(char ch) {
    return CWordEntry::IsConsonant(CString(&ch, 1));
}

// The first n - k bytes of word, keeping their case, followed by suffix.
CString Drop(std::string_view word, size_t k, std::string_view suffix = {}) {
    std::string stem(word.substr(0, word.size() - k));
    stem += suffix;
    return CString(std::move(stem));
}

// The doubled-letter test: the letters `first` and `first - 1` places from the end are equal
// (without case) and the letter `first + 1` places from the end is not a consonant.
bool HasDoubledLetter(std::string_view word, size_t first) {
    return FoldAscii(LetterFromEnd(word, first)) == FoldAscii(LetterFromEnd(word, first - 1)) &&
           !IsConsonantByte(LetterFromEnd(word, first + 1));
}

bool IsLowerVowel(char ch) {
    return std::string_view("aeiou").find(ch) != std::string_view::npos;
}

// The suffixes after which a stem may have lost its final "e", doubled its last consonant or
// turned its "y" into "i": "-ed", "-er" and "-est". A word ending in the suffix, longer than it by
// two letters or more and ending in no excluded ending, gives in this order: "-i" + suffix as
// "-y"; "-ck" + suffix as "-ck" (ckStem); a doubled letter after a vowel as the single one; the
// stem with the suffix's "e" kept; the bare stem unless it is a consonant-vowel-consonant stem, or
// ends in "i" where the suffix makes no form of such a stem (iStem): "skied" is "ski" + "-ed", but
// a comparative in "-ier" is always of a "-y" word ("happier"; "Minier" is no form of "mini").
struct StemRule {
    std::string_view suffix;
    std::string_view excluded[2];
    bool ckStem;
    bool iStem;
};

constexpr StemRule kStemRules[] = {
    {"ed", {}, true, true},
    {"er", {"eer", "yer"}, false, false},
    {"est", {"eest"}, false, false},
};

// Proposes the stems of word, which ends in rule.suffix, by that rule.
void ApplyStemRule(CWordEntry& entry, std::string_view word, const StemRule& rule) {
    const size_t length = rule.suffix.size();
    if (word.size() <= length + 1) {
        return;
    }
    for (std::string_view excluded : rule.excluded) {
        if (!excluded.empty() && EndsWith(word, excluded)) {
            return;
        }
    }
    const bool iEnding = EndsWith(word, "i" + std::string(rule.suffix));
    if (iEnding) {
        entry.AddBaseForm(Drop(word, length + 1, "y"));
    }
    if (rule.ckStem && EndsWith(word, "ck" + std::string(rule.suffix))) {
        entry.AddBaseForm(Drop(word, length + 1));
    }
    if (HasDoubledLetter(word, length + 2)) {
        entry.AddBaseForm(Drop(word, length + 1));
    }
    entry.AddBaseForm(Drop(word, length - 1));
    if ((rule.iStem || !iEnding) && !CWordEntry::IsCvcStem(Drop(word, length))) {
        entry.AddBaseForm(Drop(word, length));
    }
}

} // namespace

const CRuntimeClass CWordEntry::runtimeClass("CWordEntry", VERSIONABLE_SCHEMA | 2,
                                             CRuntimeClass::Create<CWordEntry>,
                                             &CObject::runtimeClass);
const CRuntimeClass CWordEntryEx::runtimeClass("CWordEntryEx", VERSIONABLE_SCHEMA | 2,
                                               CRuntimeClass::Create<CWordEntryEx>,
                                               &CWordEntry::runtimeClass);

CString CWordEntry::GetDisplayExplanation() const {
    // A phrase the phrase store knows but no dictionary explains shows nothing, not "(phrase):".
    if (!m_strMatchedWord.IsEmpty() && m_strMatchedWord != m_strWord &&
        !m_strExplanation.IsEmpty()) {
        CString text;
        text.Format("(%s):%s", m_strMatchedWord.GetString(), m_strExplanation.GetString());
        return text;
    }
    return m_strExplanation;
}

void CWordEntry::AddBaseForm(const CString& form) {
    if (std::find(m_baseForms.begin(), m_baseForms.end(), form) == m_baseForms.end()) {
        m_baseForms.push_back(form);
    }
}

bool CWordEntry::IsConsonant(const CString& letter) {
    return std::string_view("aeiouy").find(letter.view()) == std::string_view::npos;
}

bool CWordEntry::IsCvcStem(const CString& stem) {
    std::string_view text = stem.view();
    if (text.size() < 2) {
        return false;
    }
    if (std::count_if(text.begin(), text.end(), IsLowerVowel) != 1) {
        return false;
    }
    char last = text[text.size() - 1];
    return std::string_view("aeiourwxy").find(last) == std::string_view::npos &&
           IsLowerVowel(text[text.size() - 2]);
}

void CWordEntry::ReduceInflection(const CString& word) {
    m_baseForms.clear();
    m_bIrregular = 0;
    const std::string_view w = word.view();
    const size_t n = w.size();
    // Every ending below ends in one of these letters: most words need no further test.
    if (n <= 2 || std::string_view("sdrtyg").find(FoldAscii(w.back())) == std::string_view::npos) {
        return;
    }
    if (EndsWith(w, "ness")) {
        if (n > 5) {
            AddBaseForm(Drop(w, 4));
        }
        return;
    }
    if (EndsWith(w, "nesses")) {
        if (n > 7) {
            AddBaseForm(Drop(w, 2));
            AddBaseForm(Drop(w, 6));
        }
        return;
    }
    if (EndsWith(w, "s")) {
        if (EndsWith(w, "ss") || EndsWith(w, "os")) {
            return;
        }
        if (EndsWith(w, "'s")) {
            AddBaseForm(Drop(w, 2));
            return;
        }
        if (n <= 3) {
            return;
        }
        if (EndsWith(w, "ves")) {
            AddBaseForm(Drop(w, 3, "f"));
            AddBaseForm(Drop(w, 3, "fe"));
        }
        if (EndsWith(w, "ses") || EndsWith(w, "oes") || EndsWith(w, "zes") || EndsWith(w, "xes")) {
            AddBaseForm(Drop(w, 2));
        }
        if (EndsWith(w, "shes") || EndsWith(w, "ches")) {
            AddBaseForm(Drop(w, 2));
        }
        if (EndsWith(w, "ies") && IsConsonantByte(LetterFromEnd(w, 4))) {
            AddBaseForm(Drop(w, 3, "y"));
        }
        AddBaseForm(Drop(w, 1));
        return;
    }
    for (const StemRule& rule : kStemRules) {
        if (EndsWith(w, rule.suffix)) {
            ApplyStemRule(*this, w, rule);
            return;
        }
    }
    if (EndsWith(w, "ly")) {
        if (n <= 3) {
            return;
        }
        if (EndsWith(w, "ily")) {
            AddBaseForm(Drop(w, 3, "y"));
        }
        if (EndsWith(w, "uly")) {
            AddBaseForm(Drop(w, 3, "ue"));
        }
        AddBaseForm(Drop(w, 2));
        return;
    }
    if (EndsWith(w, "ing")) {
        if (n <= 4) {
            return;
        }
        if (EndsWith(w, "ying")) {
            AddBaseForm(Drop(w, 4, "ie"));
        }
        if (HasDoubledLetter(w, 5)) {
            AddBaseForm(Drop(w, 4));
        }
        if (IsConsonantByte(LetterFromEnd(w, 4))) {
            AddBaseForm(Drop(w, 3, "e"));
        }
        if (!IsCvcStem(Drop(w, 3))) {
            AddBaseForm(Drop(w, 3));
        }
    }
}
