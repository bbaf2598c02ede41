#include "remark/richtext/RichTextRemarker.h"

#include "engine/dictionaries/Explanation.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/PhraseKeys.h"
#include "engine/support/PhoneticIpa.h"
#include "engine/words/RemarkBrackets.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordText.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/base/text/PlainTextCodec.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/RemarkRunMonitor.h"
#include "remark/core/RemarkTextBuilders.h"
#include "remark/richtext/RemarkFormats.h"

#include <algorithm>

namespace {

// The spacing count at the start of a run and after a clause break; an annotation needs at least
// this many words met since the last one.
constexpr int kRemarkSpacing = 4;
// ExpandPhraseForms may end one above its limit: this keeps the candidates at 16.
constexpr int kPhraseCandidateLimit = 15;
// Look-ups over English-keyed dictionaries, every group (the usage flags select none here).
constexpr std::int32_t kEnglishKeyed = 0;
constexpr std::int32_t kAnyUsage = 1;

// The characters that start a word: the ASCII letters and the accented ones.
bool IsLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || IsAccentedLetter(ch);
}

bool IsClauseBreak(char16_t ch) {
    return ch == u'.' || ch == u',' || ch == u';' || ch == u'?' || ch == u'\n' || ch == u'\r';
}

bool IsLineBreak(char16_t ch) {
    return ch == u'\n' || ch == u'\r' || ch == 0x2029 || ch == 0;
}

// The characters around an address: white space, brackets and quotes.
bool IsTokenSeparator(char16_t ch) {
    return ch == u' ' || ch == u'\t' || IsLineBreak(ch) || ch == u'<' || ch == u'>' || ch == u'(' ||
           ch == u')' || ch == u'[' || ch == u']' || ch == u'{' || ch == u'}' || ch == u'"' ||
           ch == 0x3000;
}

// Whether a phrase of the store may begin with the two words, each as it stands or in one of its
// base forms: false when no candidate that ExpandPhraseForms makes of them begins a key, so that
// none needs a look-up.
bool MayBeginPhrase(const PhraseKeys& keys, const std::vector<CString>& words,
                    const std::vector<std::vector<CString>>& forms) {
    if (keys.GetType() == CPhraseFile::kChineseType) {
        return true; // its keys are two-byte pieces, not words
    }
    std::vector<PhraseKeys::WordKey> seconds{PhraseKeys::KeyOfWord(words[1].view())};
    for (const CString& form : forms[1]) {
        seconds.push_back(PhraseKeys::KeyOfWord(form.view()));
    }
    const auto mayBegin = [&](const CString& first) {
        const PhraseKeys::WordKey key = PhraseKeys::KeyOfWord(first.view());
        return keys.MayBeginKey({key}) &&
               std::any_of(seconds.begin(), seconds.end(), [&](const PhraseKeys::WordKey& second) {
                   return keys.MayBeginKey({key, second});
               });
    };
    return mayBegin(words[0]) || std::any_of(forms[0].begin(), forms[0].end(), mayBegin);
}

// The positions an annotation of the phonetic (when not empty) in brackets and the remark text
// takes in the text.
int AnnotationPositions(const CString& phonetic, const CString& remarkText) {
    const auto positions = [](const CString& text) {
        return platform::RichTextBuffer::PositionsOf(
            platform::DecodeText(text.view(), platform::TextEncoding::Cp936));
    };
    return (phonetic.IsEmpty() ? 0 : positions("[" + phonetic + "]")) + positions(remarkText);
}

// Markup ends on its line within this many characters, and an address within this many.
constexpr int kMaxMarkupLength = 512;
constexpr int kMaxAddressLength = 2048;

} // namespace

// The characters a run reads, taken from the buffer as the scan comes to them, a stretch at a
// time (a large text read whole would hold the window at the run's start). Every insertion of
// the run lies before the scan position, so the character at a position at or behind the last
// insertion is the one that stood inserted positions before it, and the text ahead is as it was.
class RichTextRemarker::RunText {
public:
    RunText(const platform::RichTextBuffer& buffer, int from) : m_buffer(buffer), m_nOrigin(from) {}

    // 0 outside the text (and before the part released).
    char16_t At(int position) const {
        const int index = position - m_nOrigin - m_nInserted - m_nReleased;
        if (index < 0) {
            return 0;
        }
        if (index >= static_cast<int>(m_text.size()) && !m_bWhole) {
            ReadTo(index);
        }
        return index < static_cast<int>(m_text.size()) ? m_text[static_cast<size_t>(index)] : 0;
    }
    // The text of a word, in the code page, its typographic apostrophes as "'" ("don't").
    CString Word(int start, int last) const { return Text(start, last, true); }
    // The text of start..last, in the code page, as it stands.
    CString Text(int start, int last) const { return Text(start, last, false); }
    void Inserted(int count) { m_nInserted += count; }
    // The scan reads nothing before position any more: the characters kept stay a stretch or two,
    // however long the text.
    void Release(int position) {
        const int index = position - m_nOrigin - m_nInserted - m_nReleased;
        if (index >= kStretch && index <= static_cast<int>(m_text.size())) {
            m_text.erase(0, static_cast<size_t>(index));
            m_nReleased += index;
        }
    }

    // Whether the character at position continues a word that stands before it: a letter, or a
    // hyphen or an apostrophe that the options allow and that joins what follows.
    bool ContinuesWord(int position, bool hyphen, bool apostrophe) const {
        const char16_t ch = At(position);
        if (IsLetter(ch) || platform::IsCombiningMark(ch)) {
            return true;
        }
        return ((hyphen && ch == u'-') ||
                (apostrophe && (ch == u'\'' || ch == platform::kTypographicApostrophe))) &&
               JoinsWord(ch, At(position + 1));
    }

    // Where the markup that starts at position ends (the position after it), or -1 when none
    // starts there: a tag as subtitles and pages write it ("<i>", "</font>", "<https://a.org/>")
    // or a subtitle style override ("{\\i1}"), closed on its line.
    int MarkupEnd(int position, int rangeEnd) const {
        const char16_t open = At(position);
        char16_t close = 0;
        int inner = position + 1;
        if (open == u'<') {
            close = u'>';
            if (At(inner) == u'/') {
                ++inner;
            }
            if (!IsLetter(At(inner))) {
                return -1;
            }
        } else if (open == u'{' && At(inner) == u'\\') {
            close = u'}';
        } else {
            return -1;
        }
        const int limit = std::min(rangeEnd, position + kMaxMarkupLength);
        for (int p = inner; p < limit && !IsLineBreak(At(p)); ++p) {
            if (At(p) == close) {
                return p + 1;
            }
        }
        return -1;
    }

    // The remarks that directly follow a word at position, each as its "[" and its "]", found as
    // the analysis finds remarks.
    std::vector<platform::TextRange> RemarksAt(int position, int rangeEnd) {
        std::vector<platform::TextRange> remarks;
        while (position < rangeEnd && At(position) == u'[') {
            const int close = ClosingBracket(position, rangeEnd);
            if (close < 0) {
                break;
            }
            remarks.push_back({position, close});
            position = close + 1;
        }
        return remarks;
    }

    // Where the address that holds the word at wordStart ends, or -1 when the text from
    // tokenStart up to the next separator is no address: it holds "://", begins with "www.", or
    // holds an "@" with a "." after it.
    int AddressEnd(int tokenStart, int wordStart, int rangeEnd) const {
        const int limit = std::min(rangeEnd, tokenStart + kMaxAddressLength);
        int end = wordStart;
        while (end < limit && !IsTokenSeparator(At(end))) {
            ++end;
        }
        const auto lower = [this](int p) {
            const char16_t ch = At(p);
            return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
        };
        const auto startsAt = [&](int p, std::u16string_view text) {
            if (end - p < static_cast<int>(text.size())) {
                return false;
            }
            for (size_t i = 0; i < text.size(); ++i) {
                if (lower(p + static_cast<int>(i)) != text[i]) {
                    return false;
                }
            }
            return true;
        };
        if (startsAt(tokenStart, u"www.")) {
            return end;
        }
        int at = -1;
        for (int p = tokenStart; p < end; ++p) {
            const char16_t ch = At(p);
            if (ch == u':' && startsAt(p, u"://")) {
                return end;
            }
            if (ch == u'@' && at < 0) {
                at = p;
            } else if (ch == u'.' && at > tokenStart) {
                return end; // an "@" with a "." after it
            }
        }
        return -1;
    }

    // The next word from position: blanks and tabs are skipped, then a letter and what continues
    // it with hyphens and apostrophes before rangeEnd is the word start..last. Any other
    // character, or the range end, is a sentence stop: false, and stop is set.
    bool NextWord(int& position, int rangeEnd, int& start, int& last, bool& stop) const {
        while (position < rangeEnd && (At(position) == u' ' || At(position) == u'\t')) {
            ++position;
        }
        if (position >= rangeEnd || !IsLetter(At(position))) {
            stop = true;
            return false;
        }
        start = position;
        ++position;
        while (position < rangeEnd && ContinuesWord(position, true, true)) {
            ++position;
        }
        last = position - 1;
        return true;
    }

private:
    // The "]" that closes the "[" at open on its line before rangeEnd, or -1. A "[" that does not
    // close is read to its line's end; the "[" that this reading leaves open are kept (by their
    // place in the text before the run's insertions), so that a line of many is read once.
    int ClosingBracket(int open, int rangeEnd) {
        if (std::binary_search(m_leftOpen.begin(), m_leftOpen.end(), open - m_nInserted)) {
            return -1;
        }
        std::vector<int> leftOpen;
        const int close = PairedBracket(
            open, rangeEnd - 1, [this](int p) { return At(p); }, &leftOpen);
        if (close < 0) {
            m_leftOpen.clear();
            for (const int p : leftOpen) {
                m_leftOpen.push_back(p - m_nInserted);
            }
        }
        return close;
    }

    CString Text(int start, int last, bool plainApostrophes) const {
        std::string ascii;
        ascii.reserve(static_cast<size_t>(last - start + 1));
        for (int p = start; p <= last; ++p) {
            const char16_t ch = At(p);
            if (ch >= 0x80) {
                std::u16string text;
                for (int q = start; q <= last; ++q) {
                    const char16_t unit = At(q);
                    text.push_back(plainApostrophes && unit == platform::kTypographicApostrophe
                                       ? u'\''
                                       : unit);
                }
                return CString(platform::Utf16ToCp936(platform::WithoutMarksCp936Lacks(text)));
            }
            ascii.push_back(static_cast<char>(ch));
        }
        return CString(std::move(ascii));
    }

    // The characters read so far, and whether they reach the text's end.
    void ReadTo(int index) const {
        const int wanted = index + 1 - static_cast<int>(m_text.size()) + kStretch;
        const int from = m_nOrigin + m_nInserted + m_nReleased + static_cast<int>(m_text.size());
        const std::u16string read = m_buffer.characters(from, from + wanted);
        m_text += read;
        m_bWhole = static_cast<int>(read.size()) < wanted;
    }

    static constexpr int kStretch = 65536;

    const platform::RichTextBuffer& m_buffer;
    mutable std::u16string m_text; // from the first character not released
    mutable bool m_bWhole = false;
    int m_nOrigin;
    int m_nInserted = 0;
    int m_nReleased = 0; // characters dropped from the front of m_text
    std::vector<int> m_leftOpen;
};

RichTextRemarker::RichTextRemarker(platform::RichTextBuffer& buffer, CDictManager& manager)
    : m_buffer(buffer), m_manager(manager) {}

bool RichTextRemarker::RemarkSource(bool selectionOnly, const std::vector<CDictGroup*>& groups,
                                    const bool& remarking, RemarkRunMonitor& monitor) {
    m_arrRemarkedWords.RemoveAll();
    int rangeStart = 0;
    int rangeEnd = m_buffer.length();
    if (selectionOnly) {
        const platform::TextRange selection = m_buffer.selection();
        rangeStart = selection.start;
        rangeEnd = std::min(selection.end, m_buffer.length());
    }
    const CDictOptions& options = m_manager.Options();
    const auto explains = [&](const CString& phrase) {
        return m_manager.ExplainsPhrase(phrase, groups);
    };
    m_lookUps.clear();
    Scan(rangeStart, rangeEnd, !selectionOnly, options.CheckHyphen != 0,
         options.CheckSingleQuote != 0, remarking, monitor, explains,
         [&](int start, int last, bool phrase, const CString& text, int& count) {
             return RemarkWordAt(start, last, phrase, text, count, groups);
         });
    m_lookUpsFreed = std::async(std::launch::async,
                                [lookUps = std::move(m_lookUps)]() mutable { lookUps.clear(); });
    m_lookUps.clear();
    return true;
}

bool RichTextRemarker::BatchRemarkWords(const std::vector<CWordEntry*>& entries,
                                        const CString& groupName, const CRemarkSetting& style,
                                        const bool& remarking, RemarkRunMonitor& monitor) {
    m_arrRemarkedWords.RemoveAll();
    const CDictOptions& options = m_manager.Options();
    const auto explains = [&](const CString& phrase) {
        return std::any_of(entries.begin(), entries.end(), [&](const CWordEntry* entry) {
            return entry->m_bPhrase && entry->m_strMatchedWord.CompareNoCase(phrase) == 0;
        });
    };
    Scan(0, m_buffer.length(), true, options.CheckHyphen != 0, options.CheckSingleQuote != 0,
         remarking, monitor, explains,
         [&](int start, int last, bool phrase, const CString& text, int& count) {
             return RemarkListedWordAt(start, last, phrase, text, count, entries, groupName, style);
         });
    return true;
}

void RichTextRemarker::Scan(int rangeStart, int rangeEnd, bool followLength, bool hyphen,
                            bool apostrophe, const bool& remarking, RemarkRunMonitor& monitor,
                            const PhraseCheck& explains, const WordHandler& handler) {
    RunText text(m_buffer, rangeStart);
    m_phraseWordForms.clear();
    m_bTextFull = false;
    m_nWordsLeftAtLimit = 0;
    int count = kRemarkSpacing;
    bool inWord = false;
    bool stopped = false;
    int wordStart = 0;
    int wordLast = 0;
    int position = rangeStart;
    // The text's length, followed through the run's insertions: reading it walks the document.
    int length = m_buffer.length();
    // Handles the word that just ended; false when the run is over.
    auto handleWord = [&] {
        inWord = false;
        if (!remarking) {
            return false;
        }
        if (m_bTextFull) {
            // The text has no room left: the words are only counted, the stop button is not
            // asked (the count is over in a moment).
            ++m_nWordsLeftAtLimit;
            position = wordLast + 1;
            monitor.SetProgress(std::clamp(
                static_cast<double>(position - rangeStart) / (rangeEnd - rangeStart), 0.0, 1.0));
            if (monitor.IsPumpDue()) {
                monitor.PumpMessages();
            }
            return true;
        }
        const CString word = text.Word(wordStart, wordLast);
        CString phraseText;
        const int lastOfWord = wordLast;
        bool phrase = MatchPhraseAt(text, word, wordLast, rangeEnd, phraseText);
        if (phrase && !explains(phraseText)) {
            phrase = false;
            wordLast = lastOfWord;
        }
        // A word whose remark follows it already (a text annotated before, read back as plain
        // text) is annotated.
        const CString& annotated = phrase ? phraseText : word;
        for (const platform::TextRange& remark : text.RemarksAt(wordLast + 1, rangeEnd)) {
            if (IsRemarkOf(annotated, text.Text(remark.start, remark.end))) {
                position = wordLast + 1;
                count = 0;
                m_arrRemarkedWords.AddUnique(annotated);
                return true;
            }
        }
        const int inserted =
            handler(wordStart, wordLast, phrase, phrase ? phraseText : word, count);
        if (m_bTextFull) {
            // The words of a phrase that did not fit are counted one by one.
            ++m_nWordsLeftAtLimit;
            wordLast = lastOfWord;
        }
        text.Inserted(inserted);
        position = wordLast + 1 + inserted;
        length += inserted;
        rangeEnd = followLength ? length : std::min(rangeEnd + inserted, length);
        if (rangeEnd > rangeStart) {
            const double done =
                static_cast<double>(position - rangeStart) / (rangeEnd - rangeStart);
            monitor.SetProgress(std::clamp(done, 0.0, 1.0));
        }
        if (monitor.IsStopped()) {
            stopped = true;
            return false;
        }
        if (monitor.IsPumpDue()) {
            m_buffer.pauseUndoGroup([&] { monitor.PumpMessages(); });
            length = m_buffer.length();
        }
        return true;
    };

    // The run is one edit and one undo step, and a shown document is laid out once when it ends:
    // an edit per word made the layout walk every later paragraph once a word, and a layout at
    // each pump once a pump.
    m_buffer.beginDeferredLayout();
    m_buffer.beginUndoGroup();

    // Where the text around the next word, a possible address, begins.
    int tokenStart = position;
    bool running = true;
    while (running && position < rangeEnd) {
        const char16_t ch = text.At(position);
        if (inWord ? text.ContinuesWord(position, hyphen, apostrophe) : IsLetter(ch)) {
            if (!inWord) {
                // Addresses are passed over whole.
                if (const int end = text.AddressEnd(tokenStart, position, rangeEnd); end >= 0) {
                    position = end;
                    continue;
                }
                inWord = true;
                wordStart = position;
            }
            wordLast = position;
            ++position;
            continue;
        }
        if (inWord) {
            // The character behind the word (and its insertions) is read again as a non-word
            // character, so a clause break counts after the word. Remarks right behind it are
            // passed over: their words are no text.
            running = handleWord();
            if (const auto remarks = text.RemarksAt(position, rangeEnd); !remarks.empty()) {
                position = remarks.back().end + 1;
            }
            tokenStart = position;
            text.Release(position);
            continue;
        }
        // Markup is passed over whole: its words are no text.
        if (const int end = text.MarkupEnd(position, rangeEnd); end >= 0) {
            position = end;
            tokenStart = position;
            continue;
        }
        if (IsClauseBreak(ch)) {
            count = kRemarkSpacing;
        }
        ++position;
        if (IsTokenSeparator(ch)) {
            tokenStart = position;
        }
    }
    if (running && inWord &&
        (rangeEnd >= m_buffer.length() || !text.ContinuesWord(rangeEnd, hyphen, apostrophe))) {
        handleWord();
    }
    m_buffer.endUndoGroup();
    m_buffer.endDeferredLayout();
    m_phraseWordForms.clear();
    if (!stopped && !monitor.IsStopped()) {
        monitor.FinishWork();
    }
}

bool RichTextRemarker::MatchPhraseAt(const RunText& text, const CString& word, int& wordLast,
                                     int rangeEnd, CString& phraseText) const {
    CPhraseFile* phrases = m_manager.PhraseFile();
    if (phrases == nullptr) {
        return false;
    }
    int position = wordLast + 1;
    bool stop = false;
    int start = 0;
    int last = 0;
    if (!text.NextWord(position, rangeEnd, start, last, stop)) {
        return false;
    }
    const std::vector<CString> words{word, text.Word(start, last)};
    // The keys taken once for all the candidates: each look-up through the store takes its lock.
    const std::shared_ptr<const PhraseKeys> keys = phrases->Keys();
    const std::vector<std::vector<CString>> forms{PhraseWordForms(words[0]),
                                                  PhraseWordForms(words[1])};
    if (!MayBeginPhrase(*keys, words, forms)) {
        return false;
    }
    std::vector<int> ends{wordLast, last};
    std::vector<CString> further;
    std::vector<CString> candidates;
    m_manager.ExpandPhraseForms(words, forms, candidates, kPhraseCandidateLimit);
    for (const CString& candidate : candidates) {
        unsigned char flag = 0;
        if (!keys->ContainsPhrase(candidate, flag)) {
            continue;
        }
        const int wanted = std::max(0, (flag & CPhraseFile::kWordCountMask) - 2);
        // Words read for one candidate stay read for the next.
        while (static_cast<int>(further.size()) < wanted && !stop &&
               text.NextWord(position, rangeEnd, start, last, stop)) {
            further.push_back(text.Word(start, last));
            ends.push_back(last);
        }
        if (wanted == 0 || further.empty()) {
            if ((flag & CPhraseFile::kWholePhrase) != 0) {
                phraseText = candidate;
                wordLast = ends[1];
                return true;
            }
            continue;
        }
        std::vector<CString> continuations;
        m_manager.ExpandPhraseForms(further, wanted, continuations, kPhraseCandidateLimit);
        for (const CString& continuation : continuations) {
            std::vector<CString> phraseWords;
            PhraseKeys::SplitPhrase(keys->GetType(), candidate + " " + continuation, phraseWords);
            CString matched;
            int count = 0;
            if (keys->MatchLongestPhrase(phraseWords, matched, count, flag) && count >= 2 &&
                count <= static_cast<int>(ends.size())) {
                phraseText = matched;
                wordLast = ends[count - 1];
                return true;
            }
        }
    }
    return false;
}

const std::vector<CString>& RichTextRemarker::PhraseWordForms(const CString& word) const {
    const auto [kept, added] = m_phraseWordForms.try_emplace(std::string(word.view()));
    if (added) {
        m_manager.FindPhraseWordForms(word, kept->second);
    }
    return kept->second;
}

int RichTextRemarker::RemarkWordAt(int start, int last, bool phrase, const CString& text,
                                   int& count, const std::vector<CDictGroup*>& groups) {
    WordLookUp& lookUp = LookUpInRun(text, groups);
    const CRemarkSetting* style = lookUp.style;
    if (style == nullptr) {
        ++count;
        return 0;
    }
    if (style->m_bRemark == 0) {
        return 0;
    }
    if ((style->m_bRemarkFirst != 0 && m_arrRemarkedWords.Contains(text)) ||
        count < kRemarkSpacing) {
        UnderlineCharAt(start);
        ++count;
        return 0;
    }
    const CString phonetic = style->m_bIncludePhone != 0 ? lookUp.phonetic : CString();
    if (lookUp.positions < 0) {
        lookUp.positions = AnnotationPositions(phonetic, lookUp.remarkText);
    }
    if (!Fits(lookUp.positions)) {
        return 0;
    }
    if (style->m_bRemarkWordColor != 0) {
        const remark::MaskedFormat format = remark::AnnotationFormat(*style);
        m_buffer.setFormatOf(start, last + 1, format.format, format.mask);
    }
    // A text repeats its words in few formats: the parts are made once for each.
    const platform::CharFormat word = m_buffer.insertionFormatAt(last + 1);
    auto made = std::find_if(lookUp.annotations.begin(), lookUp.annotations.end(),
                             [&](const auto& annotation) { return annotation.first == word; });
    if (made == lookUp.annotations.end()) {
        lookUp.annotations.emplace_back(
            word, MakeAnnotationParts(word, phonetic, lookUp.remarkText, *style, CString()));
        made = std::prev(lookUp.annotations.end());
    }
    const int inserted = InsertParts(start, last + 1, phrase, made->second).total;
    if (style->m_bRemarkFirst != 0) {
        m_arrRemarkedWords.AddUnique(text);
    }
    count = 0;
    return inserted;
}

RichTextRemarker::WordLookUp&
RichTextRemarker::LookUpInRun(const CString& text, const std::vector<CDictGroup*>& groups) {
    const auto [kept, added] = m_lookUps.try_emplace(std::string(text.view()));
    if (added) {
        CWordEntryEx entry;
        entry.m_strWord = text;
        if (m_manager.LookUpWordEx(entry, m_manager.Options().Intelligentize != 0, nullptr, groups,
                                   kEnglishKeyed, kRenderPlainTextMain)) {
            WordLookUp& lookUp = kept->second;
            lookUp.style = FindNamedRecord(entry.m_strGroupName, m_manager.RemarkSettings());
            if (lookUp.style != nullptr) {
                lookUp.phonetic = entry.m_strPhonetic;
                lookUp.remarkText = BuildRemarkText(entry, *lookUp.style);
            }
        }
    }
    return kept->second;
}

int RichTextRemarker::RemarkListedWordAt(int start, int last, bool phrase, const CString& text,
                                         int& count, const std::vector<CWordEntry*>& entries,
                                         const CString& groupName, const CRemarkSetting& style) {
    const auto listed = std::find_if(entries.begin(), entries.end(), [&](const CWordEntry* entry) {
        return entry->m_strWord.CompareNoCase(text) == 0;
    });
    if (listed == entries.end()) {
        ++count;
        return 0;
    }
    if ((style.m_bRemarkFirst != 0 && m_arrRemarkedWords.Contains(text)) ||
        count < kRemarkSpacing) {
        UnderlineCharAt(start);
        ++count;
        return 0;
    }
    CWordEntry& entry = **listed;
    const CString remarkText =
        FormatRemarkText(entry.m_strWord, entry.m_strMatchedWord, entry.m_strExplanation, groupName,
                         style.m_bIncludeExplain != 0, style.m_bIncludeGroup != 0, -1);
    const CString phonetic = style.m_bIncludePhone != 0 ? entry.m_strPhonetic : CString();
    if (!remarkText.IsEmpty() && !Fits(AnnotationPositions(phonetic, remarkText))) {
        return 0;
    }
    entry.m_bAnnotated = 1;
    if (style.m_bRemarkWordColor != 0) {
        const remark::MaskedFormat format = remark::AnnotationFormat(style, m_strDefaultFace);
        m_buffer.setFormatOf(start, last + 1, format.format, format.mask);
    }
    int inserted = 0;
    if (remarkText.IsEmpty()) {
        ++count;
    } else {
        inserted =
            InsertAnnotation(start, last + 1, phrase, phonetic, remarkText, style, m_strDefaultFace)
                .total;
        if (style.m_bRemarkFirst != 0) {
            m_arrRemarkedWords.AddUnique(text);
        }
        count = 0;
    }
    return inserted;
}

bool RichTextRemarker::IsRemarkOf(const CString& word, const CString& bracketText) const {
    if (word.Find(' ') < 0) {
        return IsRemarkOfText(word, bracketText);
    }
    // A phrase is annotated under the form the phrase store holds ("took off" as "take off").
    CPhraseFile* phrases = m_manager.PhraseFile();
    if (phrases == nullptr) {
        return false;
    }
    std::vector<CString> words;
    const std::shared_ptr<const PhraseKeys> keys = phrases->Keys();
    PhraseKeys::SplitPhrase(keys->GetType(), word, words);
    std::vector<CString> candidates;
    m_manager.ExpandPhraseForms(words, static_cast<int>(words.size()), candidates,
                                kPhraseCandidateLimit);
    return std::any_of(candidates.begin(), candidates.end(), [&](const CString& candidate) {
        unsigned char flag = 0;
        return keys->ContainsPhrase(candidate, flag) && (flag & CPhraseFile::kWholePhrase) != 0 &&
               IsRemarkOfText(candidate, bracketText);
    });
}

bool RichTextRemarker::IsRemarkOfText(const CString& word, const CString& bracketText) const {
    CDictGroupPtrArray groups;
    m_manager.GetRemarkGroups(groups);
    CWordEntryEx entry;
    entry.m_strWord = word;
    if (!m_manager.LookUpWordEx(entry, m_manager.Options().Intelligentize != 0, nullptr, groups,
                                kEnglishKeyed, kRenderPlainTextMain)) {
        return false;
    }
    // A phonetic in the font's codes, or in IPA as a plain-text file keeps it.
    if (!entry.m_strPhonetic.IsEmpty() &&
        (bracketText == "[" + entry.m_strPhonetic + "]" ||
         bracketText ==
             "[" +
                 CString(platform::Utf16ToCp936(platform::WithoutMarksCp936Lacks(
                     platform::Utf8ToUtf16(PhoneticCodesToIpa(entry.m_strPhonetic.view()))))) +
                 "]")) {
        return true;
    }
    const CRemarkSetting* style = FindNamedRecord(entry.m_strGroupName, m_manager.RemarkSettings());
    return style != nullptr &&
           (bracketText == BuildRemarkText(entry, *style) ||
            bracketText == FormatRemarkText(entry.m_strWord, entry.m_strMatchedWord,
                                            entry.m_strExplanation, entry.m_strGroupName,
                                            style->m_bIncludeExplain != 0,
                                            style->m_bIncludeGroup != 0, -1));
}

bool RichTextRemarker::LookUpCurrentWord(CWordEntryEx& entry) const {
    return m_manager.LookUpWord(entry, m_manager.Options().DictIntelligentize != 0, nullptr,
                                kEnglishKeyed, kAnyUsage, kRenderPlainTextMain);
}

CString RichTextRemarker::CurrentWordCaption(const CWordEntryEx& entry, bool found) {
    if (found && !entry.m_strMatchedWord.IsEmpty() && entry.m_strMatchedWord != entry.m_strWord) {
        return entry.m_strWord + "(" + entry.m_strMatchedWord + ")";
    }
    return entry.m_strWord;
}

bool RichTextRemarker::RemarkCurrentWordWith(int wordStart, int& wordEnd, const CString& textWord,
                                             const CString& dictWord, const CString& explanation,
                                             const CString& groupName, const CString& phonetic,
                                             const CRemarkSetting& style) {
    m_buffer.setSelection(wordStart, wordEnd);
    const CString remarkText =
        FormatRemarkText(textWord, dictWord, explanation, groupName, style.m_bIncludeExplain != 0,
                         style.m_bIncludeGroup != 0, -1);
    const CString shownPhonetic = style.m_bIncludePhone != 0 ? phonetic : CString();
    m_nWordsLeftAtLimit = 0;
    if (!remarkText.IsEmpty() && !Fits(AnnotationPositions(shownPhonetic, remarkText))) {
        m_nWordsLeftAtLimit = 1;
        return false;
    }
    m_buffer.beginUndoGroup();
    if (style.m_bRemarkWordColor != 0) {
        const remark::MaskedFormat format = remark::AnnotationFormat(style, m_strDefaultFace);
        m_buffer.setFormat(format.format, format.mask);
    }
    if (!remarkText.IsEmpty()) {
        wordEnd += InsertAnnotation(wordStart, wordEnd, false, shownPhonetic, remarkText, style,
                                    m_strDefaultFace)
                       .phonetic;
        m_buffer.setSelection(wordStart, wordEnd);
    }
    m_buffer.endUndoGroup();
    return !remarkText.IsEmpty();
}

RichTextRemarker::Inserted RichTextRemarker::InsertAnnotation(int start, int position, bool phrase,
                                                              const CString& phonetic,
                                                              const CString& remarkText,
                                                              const CRemarkSetting& style,
                                                              const CString& face) {
    return InsertParts(start, position, phrase,
                       MakeAnnotationParts(m_buffer.insertionFormatAt(position), phonetic,
                                           remarkText, style, face));
}

RichTextRemarker::AnnotationParts
RichTextRemarker::MakeAnnotationParts(const platform::CharFormat& word, const CString& phonetic,
                                      const CString& remarkText, const CRemarkSetting& style,
                                      const CString& face) {
    // Each part takes the format of the character before it, without its character style, and
    // the attributes of the style: the phonetic that of the word, the remark text that of the
    // closing bracket.
    const auto formatted = [](platform::CharFormat base, const remark::MaskedFormat& masked) {
        base.characterStyle.clear();
        platform::ApplyCharFormat(base, masked.format, masked.mask);
        return base;
    };
    AnnotationParts made;
    std::vector<platform::FormattedText>& parts = made.parts;
    platform::CharFormat before = word;
    if (!phonetic.IsEmpty()) {
        // The brackets are the first and the last character of the phonetic as it reads.
        std::u16string text =
            platform::DecodeText(("[" + phonetic + "]").view(), platform::TextEncoding::Cp936);
        made.phonetic = platform::RichTextBuffer::PositionsOf(text);
        const platform::CharFormat bracket = formatted(word, remark::BracketFormat(style));
        const std::u16string close(1, text.back());
        text.pop_back();
        parts.push_back({text.substr(0, 1), bracket});
        parts.push_back({text.substr(1), formatted(word, remark::PhoneticFormat(style))});
        parts.push_back({close, bracket});
        before = bracket;
    }
    if (!remarkText.IsEmpty()) {
        parts.push_back({platform::DecodeText(remarkText.view(), platform::TextEncoding::Cp936),
                         formatted(before, remark::RemarkTextFormat(style, face))});
    }
    return made;
}

RichTextRemarker::Inserted RichTextRemarker::InsertParts(int start, int position, bool phrase,
                                                         const AnnotationParts& parts) {
    if (parts.parts.empty()) {
        return {};
    }
    Inserted inserted;
    inserted.total = m_buffer.insertFormatted(position, parts.parts, m_bUndoRemark);
    if (inserted.total > 0) {
        inserted.phonetic = parts.phonetic;
    }
    const int phraseEnd = position + inserted.phonetic;
    if (phrase) {
        // The phrase's words take the underline style; its phonetic keeps the remark style.
        UnderlineRange(start, position);
        if (phraseEnd > position) {
            platform::CharFormat underline;
            underline.underline = true;
            m_buffer.setFormatOf(position, phraseEnd, underline, platform::CFM_UNDERLINE);
        }
    }
    return inserted;
}

bool RichTextRemarker::Fits(int positions) {
    const bool fits = m_buffer.length() + positions <= platform::RichTextBuffer::kTextLimit;
    if (!fits) {
        m_bTextFull = true;
    }
    return fits;
}

void RichTextRemarker::UnderlineCharAt(int position) {
    // The author's underline stays the author's.
    platform::CharFormat underline;
    underline.underline = true;
    underline.characterStyle = remark::kRemarkUnderlineStyle;
    m_buffer.setCharacterFormatUnless(position, underline,
                                      platform::CFM_UNDERLINE | platform::CFM_STYLE,
                                      platform::CFM_UNDERLINE);
}

void RichTextRemarker::UnderlineRange(int from, int to) {
    std::uint32_t same = 0;
    const bool underlined = m_buffer.formatOf(from, to, &same).underline;
    if ((same & platform::CFM_UNDERLINE) == 0) {
        // The author's underline over a part stays the author's: only the other letters are
        // underlined.
        for (int position = from; position < to; ++position) {
            UnderlineCharAt(position);
        }
        return;
    }
    if (underlined) {
        return; // the author's underline stays the author's
    }
    platform::CharFormat underline;
    underline.underline = true;
    underline.characterStyle = remark::kRemarkUnderlineStyle;
    m_buffer.setFormatOf(from, to, underline, platform::CFM_UNDERLINE | platform::CFM_STYLE);
}
