/*
 * Turns a document's text into counted word records and spreads them over the group pages.
 * AnalyseText runs the stages on words_ in a fixed order: CutWords tokenizes, matches phrases in
 * runs of blank-separated words and counts repeats into one record per word. Unexplained phrases
 * are then split, the text may be counted into the history, history counts and base forms are
 * filled in, and each group's dictionaries take the words they find, the rest going to the unknown
 * page. The written_ table keeps state per spelling across calls, so a spelling's forms are
 * reduced once and its repeats skip case folding.
 */
#include "analysis/core/AnalysisPipeline.h"

#include "analysis/core/HistoryCount.h"
#include "analysis/core/PhrasePairFilter.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/PhraseKeys.h"
#include "engine/words/FormsWithoutMarks.h"
#include "engine/words/WordText.h"
#include "platform/base/archive/Object.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Phrase candidates tried for two words, and continuations for each.
constexpr int kMaxPhraseCandidates = 16;
// The most words a phrase of the store can have.
constexpr size_t kLongestPhraseWords = CPhraseFile::kWordCountMask;

// Appends a suffix given in UTF-8 to a caption, passing it through Cp936Text so it joins names
// held in code page 936.
CString Caption(const CString& name, const char* suffixUtf8) {
    return name + Cp936Text(suffixUtf8);
}

// Formats name(count): a name N with 12 rows gives N(12). The count is cast to int to match %d.
CString CountCaption(const CString& name, size_t count) {
    CString caption;
    caption.Format("%s(%d)", name.GetString(), static_cast<int>(count));
    return caption;
}

// Only ASCII letters; an accented letter takes two bytes and is tested with IsAccentedLetter in
// TokenizeText.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The only bytes that keep words in one run; any other byte that is not a letter ends the run and
// flushes it to phrase matching.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

AnalysisPipeline::AnalysisPipeline(CDictManager& manager, AnalysisInput input, AnalysisSink& sink,
                                   const CancelFlag& stop)
    : manager_(manager), input_(std::move(input)), sink_(sink), stop_(stop) {}

AnalysisPipeline::~AnalysisPipeline() = default;

// The order matters: SplitUnexplainedPhrases reads m_nPosition to place phrase words, and
// FillHistoryCounts then overwrites m_nPosition with the history total.
void AnalysisPipeline::AnalyseText(CString text) {
    StripRemarks(text);
    CutWords(text, words_);
    SplitUnexplainedPhrases(words_);
    if (input_.options.checkHistory && input_.options.historyAutoUpdate) {
        AutoAddToHistory(words_);
    }
    FillHistoryCounts(words_);
    if (input_.options.intelligentize) {
        FindAllBaseForms(words_);
    } else {
        // Without intelligentize, the base-form lookup is skipped and each word goes only through
        // AddFormsWithoutMarks.
        for (CWordEntry* word : words_) {
            AddFormsWithoutMarks(manager_.SpecialBaseWords(), manager_.WordLexicon(), *word, false);
        }
    }
    // Words are looked up only once every record is final, because the group pages show these
    // records.
    LookUpGroups();
    // The unknown page takes what LookUpGroups left untagged, and is not filled once the run has
    // stopped.
    if (input_.unknownTabIndex >= 0 && !Stopped()) {
        FillUnknownPage();
    }
}

// Walks the bytes once, gathering blank-separated words into run and handing the run to
// MatchPhrases when a byte that is neither blank nor letter ends it, so a phrase never spans
// punctuation or a line break. In "look up, then" the comma flushes the run [look, up], and "then"
// starts a new run.
void AnalysisPipeline::TokenizeText(CString& text, WordList& words) {
    words.clear();
    // A byte search first: most texts hold no full-width space.
    if (text.view().find("\xA1\xA1") != std::string_view::npos) {
        text.Replace(CString("\xA1\xA1"), CString(" "));
    }
    PlainApostrophesBetweenLetters(text);
    const std::string_view bytes = text.view();
    const int length = static_cast<int>(bytes.size());
    // The bytes of the letter at index i: 1 for an ASCII letter, 2 for an accented one, else 0.
    const auto letterBytes = [&bytes, length](int i) {
        if (i >= length) {
            return 0;
        }
        if (IsLetter(bytes[static_cast<size_t>(i)])) {
            return 1;
        }
        return i + 1 < length && IsAccentedLetter(
                                     static_cast<unsigned char>(bytes[static_cast<size_t>(i)]),
                                     static_cast<unsigned char>(bytes[static_cast<size_t>(i + 1)]))
                   ? 2
                   : 0;
    };
    // inWord: bytes are being read into a word. pending: the current run holds a word not yet
    // flushed.
    bool inWord = false;
    bool pending = false;
    // Where the word being read begins; a word's bytes follow one another in the text.
    int wordStart = 0;
    std::vector<RunWord> run;
    // Records the word that ends at byte last under its spelling in written_, so equal spellings
    // share one WrittenWord.
    const auto endWord = [&](int last) {
        bool added = false;
        const std::string_view word =
            bytes.substr(static_cast<size_t>(wordStart), static_cast<size_t>(last - wordStart + 1));
        run.push_back({wordStart, last, &written_.FindOrAdd(word, added)});
    };
    auto flush = [&] {
        MatchPhrases(text, words, run);
        pending = false;
    };
    int i = 0;
    while (i < length) {
        const char byte = bytes[static_cast<size_t>(i)];
        // An accented letter advances two bytes, so its second byte is never tested as a letter on
        // its own.
        if (const int letter = letterBytes(i); letter > 0) {
            if (!inWord) {
                wordStart = i;
                inWord = true;
                pending = true;
            }
            i += letter;
            continue;
        }
        if (inWord) {
            // A hyphen or apostrophe stays inside the word only when its option is set and
            // JoinsWord accepts it before the next character; wordStart is kept, so the joiner's
            // byte stays part of the word.
            const bool joiner = (byte == '-' && input_.options.checkHyphen) ||
                                (byte == '\'' && input_.options.checkSingleQuote);
            // Any letter after the joiner stands as 'a'.
            const char32_t next =
                i + 1 >= length ? 0
                : letterBytes(i + 1) > 0
                    ? U'a'
                    : static_cast<unsigned char>(bytes[static_cast<size_t>(i + 1)]);
            if (joiner && JoinsWord(static_cast<unsigned char>(byte), next)) {
                ++i;
                continue;
            }
            // The word ends at the byte before the first byte that is no letter.
            endWord(i - 1);
            inWord = false;
            // A long run without line breaks is consumed as it grows, keeping what a phrase at
            // its head may still read.
            if (run.size() >= 4 * kLongestPhraseWords) {
                MatchPhrases(text, words, run, kLongestPhraseWords);
            }
        }
        // This test comes after the word is ended, so the word just closed is in run when the run
        // is flushed.
        if (pending && !IsBlank(byte)) {
            flush();
        }
        ++i;
    }
    // Text that ends in a letter leaves its last word open and its run unflushed.
    if (inWord) {
        endWord(length - 1);
    }
    if (pending) {
        flush();
    }
}

// The first-occurrence table lives only for this call. Bumping cuts_ makes the cut of every
// WrittenWord from an earlier call stale, so repeats are counted within this text only. Clearing
// the pointer afterwards sends AppendCut back to plain appending when TokenizeText is called
// alone.
void AnalysisPipeline::CutWords(CString& text, WordList& words) {
    TextKeyedTable<CWordEntry*> firstOccurrences;
    firstOccurrences_ = &firstOccurrences;
    ++cuts_;
    TokenizeText(text, words);
    firstOccurrences_ = nullptr;
}

void AnalysisPipeline::MatchPhrases(const CString& text, WordList& words, std::vector<RunWord>& run,
                                    size_t keep) {
    // The store's keys and the pair filter are made once, at the first run. Without a phrase file
    // nothing is matched and every word is appended.
    if (!phraseKeys_ && manager_.PhraseFile()) {
        phraseKeys_ = manager_.PhraseFile()->Keys();
        pairFilter_ = std::make_unique<PhrasePairFilter>(manager_, *phraseKeys_);
    }
    const bool matching = phraseKeys_ != nullptr;
    // A phrase at the head reads at most keep words, so a head with more words after it matches
    // as it would at the run's end.
    const size_t lookahead = matching ? keep : 0;
    const std::string_view bytes = text.view();
    const auto appendWord = [&](const RunWord& word) {
        AppendCut(bytes.substr(static_cast<size_t>(word.start),
                               static_cast<size_t>(word.last - word.start + 1)),
                  word.last, word.written, nullptr, words);
    };
    // The run is consumed from its front by an index: erasing the front per word would make a
    // long run without line breaks quadratic.
    size_t head = 0;
    // A phrase needs at least two words, and with keep set, keep + 1 words so that the last keep
    // words stay. With keep 0 and a run of 5 words, heads up to 3 are tried and word 4 is appended
    // below.
    while (matching && run.size() - head >= std::max<size_t>(2, lookahead + 1)) {
        int count = 0;
        CString matched;
        const PhrasePairFilter::Forms& firsts = FormsOf(text, run[head]);
        // The cheap tests come first: a first word whose forms have starts 0, or a pair the filter
        // rules out, skips the store lookups.
        if (firsts.starts == 0 ||
            !pairFilter_->MayBeginPhrase(firsts, FormsOf(text, run[head + 1])) ||
            !MatchPhraseAt(text, run, head, count, matched)) {
            appendWord(run[head]);
            ++head;
            continue;
        }
        // The phrase's bytes, from its first word's first to its last word's last.
        const size_t phraseWords =
            std::clamp<size_t>(static_cast<size_t>(std::max(count, 1)), 1, run.size() - head);
        const RunWord& first = run[head];
        const int end = run[head + phraseWords - 1].last;
        const CString phrase = text.Mid(first.start, end - first.start + 1);
        // A phrase is appended at its first word's last byte. Because written is null, AppendCut
        // looks it up in written_ by its whole text.
        AppendCut(phrase.view(), first.last, nullptr, &matched, words);
        head += phraseWords;
    }
    // All words but the last keep are appended; without matching, lookahead is 0 and every word
    // goes. A run of 12 words with keep 3 leaves the loop at head 9, so end is 12 - 3 = 9 and
    // words 9 to 11 stay for the next call.
    const size_t end = run.size() - std::min(lookahead, run.size() - head);
    for (size_t k = head; k < end; ++k) {
        appendWord(run[k]);
    }
    // The consumed front is erased once per call, not once per word.
    run.erase(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(end));
}

// written.forms is reused by every later word with the same spelling, in this run or a later text,
// so each spelling is reduced only once.
const PhrasePairFilter::Forms& AnalysisPipeline::FormsOf(const CString& text, const RunWord& word) {
    WrittenWord& written = *word.written;
    if (!written.reduced) {
        written.forms = pairFilter_->FormsOf(CString(text.view().substr(
            static_cast<size_t>(word.start), static_cast<size_t>(word.last - word.start + 1))));
        written.reduced = true;
    }
    return written.forms;
}

bool AnalysisPipeline::MatchPhraseAt(const CString& text, const std::vector<RunWord>& run,
                                     size_t head, int& count, CString& matched) {
    const PhraseKeys* store = phraseKeys_.get();
    // The words from run[from] to run[to - 1] with their base forms, into the kept vectors.
    std::vector<CString>& words = phraseWords_;
    std::vector<std::vector<CString>>& forms = phraseForms_;
    const auto take = [&](size_t from, size_t to) {
        words.resize(to - from);
        forms.resize(to - from);
        for (size_t k = from; k < to; ++k) {
            const RunWord& word = run[k];
            words[k - from] = CString(text.view().substr(
                static_cast<size_t>(word.start), static_cast<size_t>(word.last - word.start + 1)));
            forms[k - from] = pairFilter_->BaseForms(FormsOf(text, word));
        }
    };
    // The first two words, with their written and base forms, give up to kMaxPhraseCandidates
    // candidate phrases.
    take(head, head + 2);
    std::vector<CString> candidates;
    manager_.ExpandPhraseForms(words, forms, candidates, kMaxPhraseCandidates);
    for (const CString& candidate : candidates) {
        unsigned char flag = 0;
        if (!store->ContainsPhrase(candidate, flag)) {
            continue;
        }
        // The flag's word-count bits say how many words to read on, capped by the words left. A
        // value of 4 with 10 words left takes run[head + 2] and run[head + 3] as the continuation.
        const size_t longest = flag & CPhraseFile::kWordCountMask;
        const size_t left = run.size() - head;
        if (longest > 2 && left >= 3 &&
            pairFilter_->MayContinuePhrase(candidate, FormsOf(text, run[head + 2]))) {
            take(head + 2, head + std::min(longest, left));
            std::vector<CString> continuations;
            manager_.ExpandPhraseForms(words, forms, continuations, kMaxPhraseCandidates);
            for (const CString& continuation : continuations) {
                std::vector<CString> phraseWords;
                PhraseKeys::SplitPhrase(store->GetType(), candidate + " " + continuation,
                                        phraseWords);
                // The first continuation the store matches wins, and MatchLongestPhrase sets count
                // and matched. A candidate whose continuations all fail is dropped without being
                // tried as a two-word phrase.
                if (store->MatchLongestPhrase(phraseWords, matched, count, flag)) {
                    return true;
                }
            }
        } else if (flag & CPhraseFile::kWholePhrase) {
            count = 2;
            matched = candidate;
            return true;
        }
    }
    return false;
}

void AnalysisPipeline::AppendCut(std::string_view cut, int position, WrittenWord* written,
                                 const CString* matched, WordList& words) {
    // This covers phrases as well: an all-upper-case phrase is dropped as a whole.
    if (input_.options.ignoreUpperCase) {
        CString upper(cut);
        upper.MakeUpper();
        if (upper.view() == cut) {
            return;
        }
    }
    const auto record = [&](std::string_view word) {
        CWordEntry* entry = words.NewRecord();
        entry->m_strWord = CString(word);
        entry->m_nPosition = position;
        if (matched != nullptr) {
            entry->m_strMatchedWord = *matched;
            entry->m_bPhrase = 1;
        }
        return entry;
    };
    // Outside CutWords every cut gets its own record, repeats included.
    if (firstOccurrences_ == nullptr) {
        words.push_back(record(cut));
        return;
    }
    if (written == nullptr) {
        bool added = false;
        written = &written_.FindOrAdd(cut, added);
    }
    // The spelling was already met in this run, so its earlier result is reused and the
    // contraction split and case folding are skipped.
    if (written->cut == cuts_) {
        ++written->first->m_nCount;
        return;
    }
    // The first time this spelling is met in this run: the word it counts as, and the first
    // occurrence of that word.
    CString word(cut);
    std::vector<CString> parts;
    if (input_.options.checkSingleQuote && SplitContraction(word, parts)) {
        word = parts[0];
    }
    bool isNew = false;
    // Spellings that fold to the same key share one record. "It's" makes the record "It", and a
    // later "it" counts into it; the record keeps the first spelling.
    CWordEntry*& first = firstOccurrences_->FindOrAdd(FoldCaseKey(word), isNew);
    if (isNew) {
        first = record(word.view());
        words.push_back(first);
    } else {
        ++first->m_nCount;
    }
    // Marks the spelling as met in this run, so its next repeat takes the shortcut above.
    written->cut = cuts_;
    written->first = first;
}

bool AnalysisPipeline::SplitContraction(const CString& word, std::vector<CString>& parts) {
    // A byte search first: it rules out most words without the character walk.
    if (word.view().find('\'') == std::string_view::npos || word.Find('\'') < 0) {
        return false;
    }
    // The long suffixes are tried first, and all are compared ignoring case, so "WE'LL" gives "WE"
    // and "'LL".
    static const char* const kLong[] = {"'re", "'ve", "'ll"};
    static const char* const kShort[] = {"'s", "'m", "'d"};
    auto split = [&](const char* const* suffixes, int count, int length) {
        // A word shorter than the suffix cannot end with it.
        if (word.GetLength() < length) {
            return false;
        }
        const CString tail = word.Right(length);
        for (int i = 0; i < count; ++i) {
            if (tail.CompareNoCase(suffixes[i]) == 0) {
                parts = {word.Left(word.GetLength() - length), tail};
                return true;
            }
        }
        return false;
    };
    return split(kLong, 3, 3) || split(kShort, 3, 2);
}

void AnalysisPipeline::SplitContractions(WordList& words) const {
    // Only the word part replaces the entry; the suffix is not listed. A stop leaves the remaining
    // words unsplit.
    for (size_t i = 0; i < words.size() && !Stopped(); ++i) {
        std::vector<CString> parts;
        if (SplitContraction(words[i]->m_strWord, parts)) {
            words[i]->m_strWord = parts[0];
        }
    }
}

// Keys fold case, so "The" and "the" merge into whichever comes first: counts of 3 and 2 give one
// record with 5.
void AnalysisPipeline::MergeDuplicates(WordList& words) const {
    std::unordered_map<std::string, CWordEntry*> first;
    first.reserve(words.size());
    std::vector<CWordEntry*> kept;
    kept.reserve(words.size());
    size_t i = 0;
    for (; i < words.size() && !Stopped(); ++i) {
        auto [it, isNew] = first.try_emplace(FoldCaseKey(words[i]->m_strWord), words[i]);
        if (isNew) {
            kept.push_back(words[i]);
        } else {
            it->second->m_nCount += words[i]->m_nCount;
        }
    }
    // When stopped midway, the records not yet visited are kept unmerged, so none is lost.
    kept.insert(kept.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
    words.KeepOnly(kept);
}

void AnalysisPipeline::SplitUnexplainedPhrases(WordList& words) {
    std::vector<CWordEntry*> unexplained;
    for (CWordEntry* word : words) {
        if (word->m_bPhrase) {
            unexplained.push_back(word);
        }
    }
    std::vector<CWordEntry*> explained;
    // A phrase that a group's dictionary finds is moved out of unexplained, and the lookups stop
    // once none is left.
    for (const AnalysisGroup& group : input_.groups) {
        for (const CString& dictName : group.dictNames) {
            if (unexplained.empty() || Stopped()) {
                break;
            }
            manager_.MoveFoundWords(dictName, unexplained, explained, &stop_);
        }
    }
    if (unexplained.empty() || Stopped()) {
        return;
    }
    std::unordered_map<std::string, CWordEntry*> byWord;
    // Only standalone words are indexed, so the words of a phrase can count into their records.
    for (CWordEntry* word : words) {
        if (!word->m_bPhrase) {
            byWord.emplace(FoldCaseKey(word->m_strWord), word);
        }
    }
    // Each word of an unexplained phrase counts as often as the phrase, at its own place in the
    // phrase's first occurrence; a word met before takes the counts.
    // A word's record stands at the word's first occurrence, in a phrase or alone.
    std::vector<CWordEntry*> kept;
    kept.reserve(words.size());
    std::unordered_set<const CWordEntry*> placed;
    const auto place = [&](CWordEntry* word) {
        if (placed.insert(word).second) {
            kept.push_back(word);
        }
    };
    for (CWordEntry* word : words) {
        // Explained phrases and plain words keep their places; only unexplained phrases are
        // replaced.
        if (std::find(unexplained.begin(), unexplained.end(), word) == unexplained.end()) {
            place(word);
            continue;
        }
        const std::string_view phrase = word->m_strWord.view();
        // The phrase's position is its first word's last byte.
        const int start = word->m_nPosition -
                          static_cast<int>(std::min(phrase.find_first_of(" \t"), phrase.size())) +
                          1;
        // Splits at blanks and tabs. The phrase is the text's own bytes, so offsets in it match
        // offsets in the text: "take off" at position 103 has start 103 - 4 + 1 = 100, and "off"
        // (end 8) gets 100 + 8 - 1 = 107, its last byte.
        for (size_t from = 0; from < phrase.size();) {
            const size_t end = std::min(phrase.find_first_of(" \t", from), phrase.size());
            // Adjacent blanks give empty parts, which are skipped.
            if (end > from) {
                CString part(phrase.substr(from, end - from));
                std::vector<CString> parts;
                if (input_.options.checkSingleQuote && SplitContraction(part, parts)) {
                    part = parts[0];
                }
                CString upper = part;
                upper.MakeUpper();
                // Each part follows the same upper-case rule as AppendCut.
                if (!(input_.options.ignoreUpperCase && upper == part)) {
                    auto [it, isNew] = byWord.try_emplace(FoldCaseKey(part), nullptr);
                    if (isNew) {
                        it->second = words.NewRecord();
                        it->second->m_strWord = part;
                        it->second->m_nPosition = start + static_cast<int>(end) - 1;
                        it->second->m_nCount = word->m_nCount;
                    } else {
                        it->second->m_nCount += word->m_nCount;
                    }
                    place(it->second);
                }
            }
            from = end + 1;
        }
    }
    // Unexplained phrases were never placed, so they leave the list here.
    words.KeepOnly(kept);
}

// Only a countable path that the history list does not hold yet is counted, so a saved document
// that is analysed again is not counted again.
void AnalysisPipeline::AutoAddToHistory(WordList& words) {
    const CString& path = input_.sourcePath;
    if (!IsCountablePath(path)) {
        return;
    }
    if (manager_.HistoryListFile() && manager_.HistoryListFile()->Contains(path)) {
        return;
    }
    if (CountWordsIntoHistory(manager_, input_.history, path, words)) {
        historyUpdated_ = true;
    }
}

// m_nPosition now holds the history total, which is why this has to run after
// SplitUnexplainedPhrases reads positions.
void AnalysisPipeline::FillHistoryCounts(WordList& words) const {
    for (const auto& word : words) {
        std::uint32_t total = 0;
        std::uint32_t files = 0;
        manager_.GetHistoryCounts(word->m_strWord, total, files);
        word->m_nPosition = static_cast<std::int32_t>(total);
        word->m_nHistoryFiles = static_cast<std::int32_t>(files);
    }
}

// Phrases get no base forms.
void AnalysisPipeline::FindAllBaseForms(WordList& words) const {
    for (const auto& word : words) {
        if (!word->m_bPhrase) {
            manager_.FindBaseForms(word);
        }
    }
}

// remaining starts with every word. Each group's dictionaries move the words they find from
// remaining into rows, in group order, so a word found by an earlier group is not offered to later
// groups.
void AnalysisPipeline::LookUpGroups() {
    WordRows remaining;
    remaining.reserve(words_.size());
    for (const auto& word : words_) {
        remaining.push_back(word);
    }
    for (const AnalysisGroup& group : input_.groups) {
        if (Stopped()) {
            break;
        }
        if (group.tabIndex < 0) {
            continue; // no page to fill: its words stay for the later groups
        }
        // The tab shows a busy caption while its dictionaries are searched, then the row count
        // once the page is shown.
        sink_.SetTabCaption(group.tabIndex, Caption(group.name, "(正在解析...)"));
        WordRows rows;
        for (const CString& dictName : group.dictNames) {
            if (Stopped()) {
                break;
            }
            manager_.MoveFoundWords(dictName, remaining, rows, &stop_);
        }
        // The tab index tags each row; FillUnknownPage tells found words from the rest by this
        // tag.
        for (CWordEntry* row : rows) {
            row->m_nGroupIndex = group.tabIndex;
        }
        if (input_.options.mergeBaseWord) {
            MergeBaseWords(rows);
        }
        sink_.ShowPage(group.tabIndex, rows);
        sink_.SetTabCaption(group.tabIndex, CountCaption(group.name, rows.size()));
        // Once stopped, the run no longer switches to each page as it fills.
        if (input_.options.autoSwitch && !Stopped()) {
            sink_.SelectTab(group.tabIndex);
        }
    }
}

// A word still tagged -1 was taken by no group page. A stop leaves the page with only the rows
// gathered so far.
void AnalysisPipeline::FillUnknownPage() {
    WordRows rows;
    for (const auto& word : words_) {
        if (Stopped()) {
            break;
        }
        if (word->m_nGroupIndex == -1) {
            rows.push_back(word);
        }
    }
    sink_.ShowPage(input_.unknownTabIndex, rows);
    sink_.SetTabCaption(input_.unknownTabIndex, CountCaption(Cp936Text("未识别"), rows.size()));
    if (input_.options.autoSwitch && !Stopped()) {
        sink_.SelectTab(input_.unknownTabIndex);
    }
}
