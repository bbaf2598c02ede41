#pragma once

#include "platform/base/text/String.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/SortedStringArray.h"

#include <functional>
#include <future>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CDictGroup;
class CDictManager;
class CRemarkSetting;
class CWordEntry;
class CWordEntryEx;
class RemarkRunMonitor;

// Annotates the words of a rich text: behind each word or phrase that a dictionary group knows
// it inserts the phonetic in "[" and "]" and the remark text, formatted by the group's annotation
// style. One object serves one text (its view owns it) and keeps the words annotated in the
// current run.
//
// A run walks the text from the range start. A word is a run of ASCII letters (and hyphens and
// apostrophes as the options say); the character after it ends it, and a word that reaches the
// range end is handled when the range ends at the text's end or before a non-word character. A
// handled word may grow into a phrase of the phrase store; the scan goes on behind whatever was
// inserted, so words inside earlier annotations are annotated again.
//
// The spacing count keeps annotations apart: it starts at 4; a clause break ('.', ',', ';', '?',
// CR, LF) sets it to 4 after the word it ended; a word that no group knows adds 1; a known word
// that must not be annotated yet (count below 4, or already annotated with RemarkFirst) gets its
// first character underlined and adds 1; an annotation sets it to 0.
//
// A run leaves the caret and the selection where the user had them (moved by the insertions
// before them), so that the view neither scrolls nor lays its text out to the run's last word.
//
// GUI thread only: every read and change goes through the buffer.
class RichTextRemarker {
public:
    RichTextRemarker(platform::RichTextBuffer& buffer, CDictManager& manager);

    // Whether the insertions can be undone (option "UndoRemark"); each run is one step.
    void SetUndoRemark(bool canUndo) { m_bUndoRemark = canUndo; }
    // The face of the text's default format, which the word-list and current-word annotations
    // give their remark text when the style includes the phonetic.
    void SetDefaultFace(const CString& face) { m_strDefaultFace = face; }
    const CSortedStringArray& RemarkedWords() const { return m_arrRemarkedWords; }

    // Annotates the whole text, or the selection, with the styles of the manager's annotation
    // settings, looking words up in groups (base forms with the option "Intelligentize"). The
    // run ends early when remarking is found clear after a word (the dialog is finished) or when
    // the monitor says the user stopped it (the dialog is left alone). True.
    //
    // A run stops at the first word whose annotation would take the text beyond
    // RichTextBuffer::kTextLimit: the annotations before it stay, that word and the text after it
    // are left as they were (no colour, no underline), and the run goes on to the range end only
    // to count the words left (WordsLeftAtTextLimit); it ends as a run to its end does.
    bool RemarkSource(bool selectionOnly, const std::vector<CDictGroup*>& groups,
                      const bool& remarking, RemarkRunMonitor& monitor);

    // Annotates the whole text's occurrences of the listed words (ignoring case) in one style,
    // with each entry's explanation and phonetic and no look-up; marks each entry it annotated.
    // A word that is not listed adds 1 to the spacing count and stays untouched; the text's
    // limit stops it as it stops RemarkSource. True.
    bool BatchRemarkWords(const std::vector<CWordEntry*>& entries, const CString& groupName,
                          const CRemarkSetting& style, const bool& remarking,
                          RemarkRunMonitor& monitor);

    // The words that the last annotation left without a remark because the text had no room for
    // the next one: of a run, the word it stopped at and every word after it up to the range end,
    // as the run reads words (a phrase's words one by one); of the current word, 1. 0 when every
    // annotation fitted.
    int WordsLeftAtTextLimit() const { return m_nWordsLeftAtLimit; }

    // Whether bracketText ("[...]") is what an annotation gives word: its phonetic, or its remark
    // text in the style of the annotation group that knows it (with or without the length
    // limit). A word of several words separated by blanks is a phrase, known under any of its
    // forms that the phrase store holds. Removal asks this of texts that carry no remark style.
    bool IsRemarkOf(const CString& word, const CString& bracketText) const;

    // The current word's look-up: entry.m_strWord is the word; in every group, base forms with
    // the option "DictIntelligentize". Whether it was found.
    bool LookUpCurrentWord(CWordEntryEx& entry) const;
    // The word as the current-word dialog shows it: "took(take)" when the hit's dictionary word
    // differs from it (exactly), else the word.
    static CString CurrentWordCaption(const CWordEntryEx& entry, bool found);
    // Annotates the word at wordStart..wordEnd with the given fields: the word takes the style
    // when it asks, then the phonetic and the remark text go behind it; wordEnd moves behind the
    // phonetic and the word with its phonetic is left selected. Nothing is inserted when the
    // remark text is empty, nor when the annotation would take the text beyond
    // RichTextBuffer::kTextLimit (the word keeps its format then); false then.
    bool RemarkCurrentWordWith(int wordStart, int& wordEnd, const CString& textWord,
                               const CString& dictWord, const CString& explanation,
                               const CString& groupName, const CString& phonetic,
                               const CRemarkSetting& style);

    // Implementation details follow.
private:
    class RunText;
    // Handles the word start..last (grown into a phrase when phrase is set), whose text is the
    // word's or the phrase's, and returns the number of positions it inserted behind it. A
    // handler whose annotation does not fit in the text changes nothing and sets m_bTextFull.
    using WordHandler =
        std::function<int(int start, int last, bool phrase, const CString& text, int& count)>;
    // Whether the run explains a phrase; one it does not explain is handled word by word.
    using PhraseCheck = std::function<bool(const CString& phrase)>;

    // The scan shared by both runs. followLength: the range end becomes the text length after
    // each word; otherwise it moves by the insertions.
    void Scan(int rangeStart, int rangeEnd, bool followLength, bool hyphen, bool apostrophe,
              const bool& remarking, RemarkRunMonitor& monitor, const PhraseCheck& explains,
              const WordHandler& handler);
    // Whether the word (whose text is word) and the words after it form a phrase; wordLast
    // moves to the phrase's last character.
    bool MatchPhraseAt(const RunText& text, const CString& word, int& wordLast, int rangeEnd,
                       CString& phraseText) const;
    // The base forms by which phrase candidates vary a word, found once per word in a run: a text
    // repeats most of its words.
    const std::vector<CString>& PhraseWordForms(const CString& word) const;
    int RemarkWordAt(int start, int last, bool phrase, const CString& text, int& count,
                     const std::vector<CDictGroup*>& groups);
    // The texts an annotation inserts, each in its format, and the positions its phonetic with
    // the brackets takes.
    struct AnnotationParts {
        std::vector<platform::FormattedText> parts;
        int phonetic = 0;
    };
    // What RemarkSource needs of a word's look-up: the style of the group that knows it (none
    // when no group does), its phonetic and its remark text in that style, and its annotation's
    // parts for each format of the word met in the run (a text has few).
    struct WordLookUp {
        const CRemarkSetting* style = nullptr;
        CString phonetic;
        CString remarkText;
        int positions = -1; // those its annotation takes, once known
        std::vector<std::pair<platform::CharFormat, AnnotationParts>> annotations;
    };
    // The word's look-up, made once per word in a run: a text repeats most of its words.
    WordLookUp& LookUpInRun(const CString& text, const std::vector<CDictGroup*>& groups);
    // IsRemarkOf of a word or of a phrase as the phrase store holds it.
    bool IsRemarkOfText(const CString& word, const CString& bracketText) const;
    int RemarkListedWordAt(int start, int last, bool phrase, const CString& text, int& count,
                           const std::vector<CWordEntry*>& entries, const CString& groupName,
                           const CRemarkSetting& style);
    // What an annotation inserted: the phonetic with its brackets, and the whole.
    struct Inserted {
        int phonetic = 0;
        int total = 0;
    };
    // Inserts phonetic (when not empty) in "[" and "]" and remark text at position, as one change
    // in the formats of the style, and underlines a phrase from start.
    Inserted InsertAnnotation(int start, int position, bool phrase, const CString& phonetic,
                              const CString& remarkText, const CRemarkSetting& style,
                              const CString& face);
    // The parts of that annotation behind a word of the format word.
    static AnnotationParts MakeAnnotationParts(const platform::CharFormat& word,
                                               const CString& phonetic, const CString& remarkText,
                                               const CRemarkSetting& style, const CString& face);
    Inserted InsertParts(int start, int position, bool phrase, const AnnotationParts& parts);
    // Whether an annotation of that many positions fits in the text; sets m_bTextFull when not.
    bool Fits(int positions);
    void UnderlineCharAt(int position);
    void UnderlineRange(int from, int to);

    platform::RichTextBuffer& m_buffer;
    CDictManager& m_manager;
    CSortedStringArray m_arrRemarkedWords; // annotated in the current run with RemarkFirst
    mutable std::unordered_map<std::string, std::vector<CString>> m_phraseWordForms; // of a run
    std::unordered_map<std::string, WordLookUp> m_lookUps; // of the current RemarkSource run
    // The look-ups of the last run, freed on a worker: tens of milliseconds at a run's end in a
    // text of megabytes. Destroying the future waits for the freeing.
    std::future<void> m_lookUpsFreed;
    bool m_bUndoRemark = false;
    CString m_strDefaultFace;
    bool m_bTextFull = false;    // the run's next annotation did not fit in the text
    int m_nWordsLeftAtLimit = 0; // of the last run
};
