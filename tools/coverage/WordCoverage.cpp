// Cutting English text into words and counting what the dictionaries give for them.
#include "tools/coverage/WordCoverage.h"

#include "engine/config/RemarkSetting.h"
#include "engine/manager/DictManager.h"
#include "engine/words/RemarkBrackets.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordText.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/speech/Voices.h"
#include "remark/core/RemarkTextBuilders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace coverage {

namespace {

// ASCII letters only; PlainText adds accented letters and combining marks itself when finding
// remarks.
bool IsLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// The ASCII text of a text (UTF-8) outside its remarks (the pairs right behind a word,
// RemarkBrackets.h), as the analysis reads it, or with inRemarks inside them: a bracket there as a
// line break, non-ASCII characters dropped but the typographic apostrophe between letters, which
// becomes '\''.
std::string PlainText(std::string_view text, bool inRemarks) {
    const std::u16string characters = platform::Utf8ToUtf16(text);
    WordRemarkMatcher matcher;
    // First pass: each character goes to the matcher together with whether it is a letter, so the
    // matcher can find the bracket pairs standing right behind words.
    for (size_t i = 0; i < characters.size(); ++i) {
        const char16_t ch = characters[i];
        matcher.Read(static_cast<int>(i), ch,
                     (ch < 0x80 && IsLetter(static_cast<char>(ch))) || IsAccentedLetter(ch) ||
                         platform::IsCombiningMark(ch));
    }
    const std::vector<RemarkPair>& remarks = matcher.Remarks();
    // The second pass walks the pairs in order with one iterator. A character is inside from a
    // pair's open index through its close index, and the iterator moves on at the close, so the
    // pairs must come in text order without overlap.
    auto remark = remarks.begin();
    std::string out;
    for (size_t i = 0; i < characters.size(); ++i) {
        const char16_t ch = characters[i];
        const bool inside = remark != remarks.end() && i >= static_cast<size_t>(remark->open);
        if (inside && i == static_cast<size_t>(remark->close)) {
            ++remark;
        }
        // Keeps only the characters on the wanted side. If the matcher pairs the brackets of
        // "apple[x] pie" at 5 and 7, the outside gives "apple pie" and the inside gives x between
        // two line breaks.
        if (inside != inRemarks) {
            continue;
        }
        if (ch == u'[' || ch == u']') {
            // A bracket becomes a line break so it always splits words; character 0 is not copied.
            out += '\n';
        } else if (ch >= 1 && ch <= 127) {
            out += static_cast<char>(ch);
        } else if (platform::IsApostropheOfWord(i > 0 ? characters[i - 1] : 0, ch,
                                                i + 1 < characters.size() ? characters[i + 1]
                                                                          : 0)) {
            out += '\'';
        }
    }
    return out;
}

// The word without an ending 're, 've, 'll, 's, 'm or 'd (compared ignoring case).
std::string WithoutContraction(const std::string& word) {
    static constexpr std::array<std::string_view, 6> kEndings = {"'re", "'ve", "'ll",
                                                                 "'s",  "'m",  "'d"};
    if (word.find('\'') == std::string::npos) {
        return word;
    }
    for (std::string_view ending : kEndings) {
        // Only words longer than the ending lose it, so a bare 's stays. Endings are tried in list
        // order and compared lower-cased, so They'RE gives They.
        if (word.size() > ending.size()) {
            std::string tail = word.substr(word.size() - ending.size());
            std::transform(tail.begin(), tail.end(), tail.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            if (tail == ending) {
                return word.substr(0, word.size() - ending.size());
            }
        }
    }
    return word;
}

// The words of a plain text: ASCII letters joined by hyphens and apostrophes, without the
// endings of contractions.
std::vector<std::string> CutWords(const std::string& plain) {
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word. A hyphen or apostrophe joins only after a letter has
    // started a word, so a leading one is dropped while a trailing one stays: "-well-" gives
    // "well-", and "don't-stop's" gives "don't-stop".
    for (char ch : plain + ' ') {
        if (IsLetter(ch) || (!word.empty() && (ch == '-' || ch == '\''))) {
            word += ch;
        } else if (!word.empty()) {
            words.push_back(WithoutContraction(word));
            word.clear();
        }
    }
    return words;
}

// True when text (code page 936) holds a Chinese character: a two-byte character outside the rows
// of symbols, full-width forms, kana, Greek, Cyrillic and pinyin (lead bytes 0xA1 to 0xA9).
bool HoldsChineseCharacter(const CString& text) {
    constexpr unsigned char kFirstLeadByte = 0x81; // below it: ASCII, one byte
    constexpr unsigned char kFirstSymbolRow = 0xA1;
    constexpr unsigned char kLastSymbolRow = 0xA9;
    const std::string_view bytes = text.view();
    // The loop stops before a lone final byte. A byte below 0x81 is one character, and a lead byte
    // from 0xA1 to 0xA9 skips its trail byte. Any other lead byte, such as 0xB0, returns true at
    // once.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < kFirstLeadByte) {
            continue;
        }
        if (lead < kFirstSymbolRow || lead > kLastSymbolRow) {
            return true;
        }
        ++i; // the trail byte
    }
    return false;
}

// What the look-up of one word found.
struct WordFindings {
    bool found = false;
    bool firstInChinese = false;
    bool phoneticKnown = false;
    bool firstWithPhonetic = false;
    int remarkBytes = -1; // -1: no annotation style for the first hit's group
};

WordFindings LookUp(CDictManager& manager, const CDictGroupPtrArray& groups,
                    const std::string& word) {
    CWordEntryEx entry;
    entry.m_strWord = CString(word);
    // Base forms are filled into the entry before the look-up across the groups in the English
    // direction.
    manager.FindBaseForms(&entry);
    CWordEntryExArray hits;
    WordFindings findings;
    findings.found =
        manager.LookUpInGroupsEx(entry, hits, true, nullptr, groups,
                                 CDictManager::kDirectionEnglish, true, kRenderPlainTextMain);
    // Without a hit, the other findings keep their defaults.
    if (!findings.found) {
        return findings;
    }
    // The first hit decides the Chinese, phonetic and remark-length findings; phoneticKnown holds
    // when any hit has a phonetic.
    const CWordEntryEx& first = *hits.front();
    findings.firstInChinese = HoldsChineseCharacter(first.m_strExplanation);
    findings.firstWithPhonetic = !first.m_strPhonetic.IsEmpty();
    findings.phoneticKnown = std::any_of(
        hits.begin(), hits.end(), [](const auto& hit) { return !hit->m_strPhonetic.IsEmpty(); });
    // The annotation setting is found by the first hit's group name, and the length in bytes of
    // the remark built with it is kept.
    if (const CRemarkSetting* style =
            FindNamedRecord(first.m_strGroupName, manager.RemarkSettings())) {
        findings.remarkBytes = BuildRemarkText(first, *style).GetLength();
    }
    return findings;
}

} // namespace

std::vector<std::string> EnglishWords(std::string_view text) {
    return CutWords(PlainText(text, false));
}

std::vector<std::string> WordsInRemarks(std::string_view text) {
    return CutWords(PlainText(text, true));
}

std::size_t Coverage::RemarkBytesAt(double share) const {
    if (remarkBytes.empty()) {
        return 0;
    }
    // Sorts a copy so remarkBytes keeps its order.
    std::vector<std::size_t> sorted = remarkBytes;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[std::min(rank, sorted.size() - 1)];
}

Coverage MeasureCoverage(CDictManager& manager, const CDictGroupPtrArray& groups,
                         const std::vector<std::string>& words) {
    Coverage result;
    std::unordered_map<std::string, WordFindings> known;
    for (const std::string& word : words) {
        std::string lower = word;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        // Each word is looked up once, keyed by its lower-case form, using the first spelling met:
        // "Apple apple" makes one look-up with Apple but counts two words.
        auto [place, added] = known.try_emplace(lower);
        if (added) {
            place->second = LookUp(manager, groups, word);
        }
        const WordFindings& findings = place->second;
        ++result.words;
        if (!findings.found) {
            // missing and notInChinese count occurrences per lower-case word.
            ++result.missing[lower];
            continue;
        }
        ++result.found;
        if (findings.firstInChinese) {
            ++result.firstInChinese;
        } else {
            ++result.notInChinese[lower];
        }
        // Booleans add 0 or 1.
        result.phoneticKnown += findings.phoneticKnown;
        result.firstWithPhonetic += findings.firstWithPhonetic;
        if (findings.remarkBytes >= 0) {
            // Adds one length per occurrence, only when the first hit's group has an annotation
            // setting.
            result.remarkBytes.push_back(static_cast<std::size_t>(findings.remarkBytes));
        }
    }
    return result;
}

bool LoadSilentInstallation(CDictManager& manager, const char* folder, const char* program) {
    const auto silent = [] {
        return std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    };
    // Both voices are replaced by silent voices before the installation is loaded from the folder
    // with quorin.cfg.
    manager.SetEnglishVoice(silent());
    manager.SetChineseVoice(silent());
    if (!manager.LoadEnvironment(CString(folder), "quorin.cfg", nullptr)) {
        std::fprintf(stderr, "%s: cannot load the installation %s\n", program, folder);
        return false;
    }
    return true;
}

} // namespace coverage
