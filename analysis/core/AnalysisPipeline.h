#pragma once

#include "analysis/core/PhrasePairFilter.h"
#include "analysis/core/TextKeyedTable.h"
#include "analysis/core/WordList.h"
#include "analysis/core/WordListRows.h"
#include "engine/support/CancelFlag.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDictManager;
class CHistoryRegist;
class PhraseKeys;

// The options the analysis reads, copied on the user-interface thread when an analysis starts
// (the options sheet does not open while one runs).
struct AnalysisOptions {
    bool autoSwitch = false;
    bool ignoreUpperCase = false;
    bool intelligentize = false;
    bool mergeBaseWord = false;
    bool checkHyphen = false;
    bool checkSingleQuote = false;
    bool historyAutoUpdate = false;
    bool checkHistory = false;
};

// One analysis group as the pipeline sees it: its name, its dictionaries in group order and the
// tab of its page (-1 when the page could not be made).
struct AnalysisGroup {
    CString name;
    std::vector<CString> dictNames;
    int tabIndex = -1;
};

// Where the pipeline reports, from the thread it runs on. An implementation for windows hands
// each call to its own thread and never waits for it.
class AnalysisSink {
public:
    virtual ~AnalysisSink() = default;
    virtual void SetTabCaption(int tabIndex, const CString& caption) = 0;
    // The rows of a finished page, in the order the page shows them.
    virtual void ShowPage(int tabIndex, const WordRows& rows) = 0;
    virtual void SelectTab(int tabIndex) = 0;
};

// What one run needs besides its text.
struct AnalysisInput {
    AnalysisOptions options;
    std::vector<AnalysisGroup> groups;
    int unknownTabIndex = -1; // the "未识别" page; -1 for none
    CString sourcePath;       // the document's path or the page's address; empty when unsaved
    CHistoryRegist* history = nullptr; // the history to count into, chosen when the run started
};

// Stages 2 to 10 of the word analysis: remarks and non-ASCII text dropped, words and phrases cut
// out, contractions split, repeats merged, the text counted into the history, history counts
// read, base forms found, and the words looked up group by group into pages, the rest going to
// the unknown page. Runs on a worker thread; the stop flag is polled between groups,
// dictionaries and records.
class AnalysisPipeline {
public:
    AnalysisPipeline(CDictManager& manager, AnalysisInput input, AnalysisSink& sink,
                     const CancelFlag& stop);
    ~AnalysisPipeline();

    // Runs every stage over text (code page 936). The records stay in Words().
    void AnalyseText(CString text);

    WordList& Words() { return words_; }
    // Set when stage 6 counted the text into the history.
    bool HistoryUpdated() const { return historyUpdated_; }

    // --- The stages, each usable on its own ---
    // Fills words from text (full-width spaces become blanks and typographic apostrophes between
    // letters "'" first; positions refer to that text).
    void TokenizeText(CString& text, WordList& words);
    // Stages 3 to 5 in one pass: the list that TokenizeText, SplitContractions (when
    // "CheckSingleQuote" is set) and MergeDuplicates give one after the other, with a record kept
    // for each distinct word only.
    void CutWords(CString& text, WordList& words);
    // "you're" → "you" and "'re"; "It's" → "It" and "'s"; other apostrophes stay.
    static bool SplitContraction(const CString& word, std::vector<CString>& parts);
    // A contraction keeps its word; its suffix is no word to learn and is not listed.
    void SplitContractions(WordList& words) const;
    // Repeats (equal ignoring case) fold into the first occurrence, counts summed.
    void MergeDuplicates(WordList& words) const;
    // A phrase that no dictionary of the groups explains is no phrase: its words take its place,
    // each counted as often as it, or into the word's record where the word stands alone too.
    void SplitUnexplainedPhrases(WordList& words);
    void AutoAddToHistory(WordList& words);
    void FillHistoryCounts(WordList& words) const;
    void FindAllBaseForms(WordList& words) const;

private:
    // What the cutting keeps for each distinct text of a word or phrase as it is written.
    struct WrittenWord {
        PhrasePairFilter::Forms forms; // the word's forms once reduced
        bool reduced = false;
        std::uint32_t cut = 0;       // the CutWords run that first belongs to; 0 for none
        CWordEntry* first = nullptr; // the record that the text's repeats count into in that run
    };
    // A word of a run of words separated only by blanks and tabs: its bytes in the text, and
    // what is kept for its spelling.
    struct RunWord {
        int start = 0;
        int last = 0;
        WrittenWord* written = nullptr;
    };

    bool Stopped() const { return stop_.load() != 0; }
    void LookUpGroups();
    // Consumes a run of words, appending its words and phrases. With keep > 0 it leaves the last
    // keep words in the run when phrases are matched, so that a run still growing is consumed as
    // it grows.
    void MatchPhrases(const CString& text, WordList& words, std::vector<RunWord>& run,
                      size_t keep = 0);
    // The phrase that begins at run[head]: its word count and the phrase matched; false when the
    // store holds none.
    bool MatchPhraseAt(const CString& text, const std::vector<RunWord>& run, size_t head,
                       int& count, CString& matched);
    // The forms of a word of a run, reduced the first time its spelling is met.
    const PhrasePairFilter::Forms& FormsOf(const CString& text, const RunWord& word);
    // Appends a word (matched null) or a phrase as written in the text, its (first) word's last
    // byte at position; written is what is kept for that text, or null when not known yet. Nothing
    // is appended when "IgnoreUpperCase" is set and it is all upper case. Within CutWords, a
    // contraction is split first and a repeat is counted into its first occurrence.
    void AppendCut(std::string_view cut, int position, WrittenWord* written, const CString* matched,
                   WordList& words);
    void FillUnknownPage();

    CDictManager& manager_;
    AnalysisInput input_;
    AnalysisSink& sink_;
    const CancelFlag& stop_;
    WordList words_;
    // The first occurrence of each word by FoldCaseKey while CutWords runs; null otherwise.
    TextKeyedTable<CWordEntry*>* firstOccurrences_ = nullptr;
    // The CutWords runs made so far; the current one while CutWords runs.
    std::uint32_t cuts_ = 0;
    // By the text of each word and phrase met, as written.
    TextKeyedTable<WrittenWord> written_;
    // The words of a phrase being matched and their base forms, kept for their room.
    std::vector<CString> phraseWords_;
    std::vector<std::vector<CString>> phraseForms_;
    bool historyUpdated_ = false;
    // The phrase store's keys, taken at the first run of words and probed without a lock.
    std::shared_ptr<const PhraseKeys> phraseKeys_;
    // The pairs of words that begin no phrase of phraseKeys_; made with it.
    std::unique_ptr<PhrasePairFilter> pairFilter_;
};
