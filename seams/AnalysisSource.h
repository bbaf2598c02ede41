#pragma once

#include "platform/base/text/LatinLetters.h"
#include "platform/base/text/String.h"

#include <functional>
#include <vector>

class CWordEntry;

// The text of a document as the word analyser below it works on it: the rich-edit view of a text
// and the edit and browse views of a web page. The analyser takes the text to analyse and read
// aloud from it, has it find the words of its lists and the spoken words, and hands it the
// annotation commands; it never asks which view it is.
class AnalysisSource {
public:
    virtual ~AnalysisSource();

    // The whole text, each paragraph (or readable frame of a page) followed by its line end;
    // false and empty when there is none yet (a page still loading).
    virtual bool GetAllText(CString& text) = 0;
    // The text an analysis of the selection takes: the selected text of a text; a page's
    // selection, or the word at its caret when nothing is selected.
    virtual CString GetSelectedText() = 0;
    // The selection's byte offsets in the whole text; false (both -1) when there is none.
    virtual bool GetSelectionOffsets(int& start, int& end) = 0;
    // The words of the text an analysis of the whole text or of the selection takes that lose
    // their marks in it ("na\u00EFve" is "naive" in code page 936), as first met in the text
    // (platform::SpellingsWithMarks); the word lists show them so.
    virtual platform::WordSpellings SpellingsWithMarks(bool selection) = 0;

    // An analysis starts on the whole text or the selection; the words of its lists are found
    // from where it started.
    virtual void PrepareAnalysisRange(bool selection) = 0;
    virtual void FindInSource(const CString& word) = 0;
    // Reading aloud starts (mode 0 the whole text, 1 the selection, 2 from the selection on); each
    // spoken word is found after the last one, inside the range read.
    virtual void PrepareReadRange(int mode) = 0;
    virtual void FindNextInSource(const CString& word) = 0;

    // Commands 32977 (selection 0) and 33044 (1): the annotation settings, then the text or its
    // selection annotated with the annotating groups under the wait dialog.
    virtual void RemarkSource(int selection) = 0;
    // Command 32874 of a word list: the style dialog, then the words of the entries that
    // makeEntries gives (called once the style was chosen) annotated in that style, with
    // groupText as their group, under the wait dialog. False when the user cancelled the style.
    virtual bool BatchRemarkWords(const CString& groupText,
                                  const std::function<std::vector<CWordEntry*>()>& makeEntries) = 0;
};
