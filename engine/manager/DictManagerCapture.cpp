// The look-up program's screen capture: the English phrase or word at the start of a captured
// text, and the longest Chinese prefix that a dictionary holds.

#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordText.h"

#include <algorithm>
#include <cstddef>

namespace {

// Candidate word sequences of each half of a captured text.
constexpr int kCaptureCandidates = 16;

// Hyphen and apostrophe count as word bytes, so "well-known" or "don't" stays one word.
bool IsEnglishWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '\'';
}

} // namespace

// Takes bytes from the start while each one is an English word byte or begins a pair that
// IsAccentedLetter accepts, and stops at the first other byte: "don't stop" gives "don't", and a
// text that starts with a space or a digit gives an empty string.
CString LeadingEnglishWord(const CString& text) {
    int length = 0;
    while (length < text.GetLength()) {
        if (IsEnglishWordByte(text[length])) {
            ++length;
        } else if (length + 1 < text.GetLength() &&
                   IsAccentedLetter(static_cast<unsigned char>(text[length]),
                                    static_cast<unsigned char>(text[length + 1]))) {
            // The pair counts as one letter; the length check before the call keeps its second
            // byte inside the text.
            length += 2;
        } else {
            break;
        }
    }
    return text.Left(length);
}

// Needs at least two tokens, split on spaces and tabs, and a phrase file. The first two tokens and
// the remaining tokens are each expanded into at most kCaptureCandidates forms. Each head the
// phrase file holds is then tried, either alone or joined to each tail, and the first success
// fills word and display.
bool CDictManager::SplitCapturedText(const CString& text, CString& word, CString& display) {
    std::vector<CString> tokens;
    int start = 0;
    for (CString token = text.Tokenize(" \t", start); start >= 0;
         token = text.Tokenize(" \t", start)) {
        tokens.push_back(token);
    }
    if (tokens.size() < 2 || !m_pPhraseFile) {
        return false;
    }
    auto expand = [this](const std::vector<CString>& words) {
        std::vector<CString> candidates;
        ExpandPhraseForms(words, static_cast<int>(words.size()), candidates, kCaptureCandidates);
        candidates.resize(std::min(candidates.size(), static_cast<size_t>(kCaptureCandidates)));
        return candidates;
    };
    const std::vector<CString> first = expand({tokens[0], tokens[1]});
    const std::vector<CString> rest =
        tokens.size() > 2 ? expand(std::vector<CString>(tokens.begin() + 2, tokens.end()))
                          : std::vector<CString>();
    for (const CString& head : first) {
        unsigned char flag = 0;
        if (!m_pPhraseFile->ContainsPhrase(head, flag)) {
            continue;
        }
        // With exactly two tokens rest is empty, so this branch is the only way such a text
        // succeeds; a head whose flag is below 0x80 is passed over.
        if (tokens.size() == 2 && flag >= 0x80) {
            word = head;
            display = tokens[0] + " " + tokens[1];
            return true;
        }
        for (const CString& tail : rest) {
            std::vector<CString> words;
            m_pPhraseFile->SplitPhrase(head + " " + tail, words);
            CString matched;
            int count = 0;
            if (m_pPhraseFile->MatchLongestPhrase(words, matched, count, flag)) {
                word = matched;
                display.Empty();
                // display is rebuilt from the captured tokens, not from the matched forms: a count
                // of 3 with the tokens "looked up to it" gives "looked up to".
                for (int i = 0; i < count && i < static_cast<int>(tokens.size()); ++i) {
                    display += tokens[static_cast<size_t>(i)] + " ";
                }
                display.Trim();
                return true;
            }
        }
    }
    return false;
}

// The phrase is returned only if one of groups explains it; otherwise the leading English word is
// returned and also overwrites any display SplitCapturedText set.
CString CDictManager::CapturedEnglishWord(const CString& text, const CDictGroupPtrArray& groups,
                                          CString& display) {
    CString phrase;
    if (SplitCapturedText(text, phrase, display) && ExplainsPhrase(phrase, groups)) {
        return phrase;
    }
    display = LeadingEnglishWord(text);
    return display;
}

// Treats the word as two-byte characters and tries prefixes from the longest allowed down to one
// character: a 6-byte word with GetChWordMaxLen 2 tries 4 bytes, then 2. On failure
// entry.m_strWord is left at the last prefix tried.
bool CDictManager::LookUpChinesePrefix(CWordEntryEx& entry, bool useBaseForms,
                                       const CancelFlag* cancel, const CDictGroupPtrArray& groups,
                                       std::int32_t direction, ExplanationRenderMode mode) {
    int length = entry.m_strWord.GetLength();
    // An odd byte count skips the longer prefixes and tries one character only.
    if (length % 2 != 0) {
        length = 2;
    }
    length = std::min(length, 2 * m_options.GetChWordMaxLen);
    // An empty word, or a maximum length of zero or less, looks nothing up.
    if (length < 1) {
        return false;
    }
    const CString text = entry.m_strWord;
    for (; length > 0; length -= 2) {
        entry.m_strWord = text.Left(length);
        if (LookUpWordEx(entry, useBaseForms, cancel, groups, direction, mode)) {
            return true;
        }
    }
    return false;
}
