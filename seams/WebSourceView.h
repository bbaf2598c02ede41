#pragma once

#include "platform/base/String.h"

#include <functional>
#include <vector>

class CWordEntry;

// The web edit and browse views as the word analyser below them reaches them: the page's text,
// the selection, the annotation of the page and the ranges it analyses and reads aloud. The
// analyser finds it on its source view (the rich-edit view it reaches as itself).
class WebSourceView {
public:
    virtual ~WebSourceView();

    // The text of the page and of each readable frame, each followed by "\r\n"; false without a
    // page.
    virtual bool GetAllText(CString& text) = 0;
    // The selection, or the word at the caret (selectWord: it becomes the selection); empty when
    // there is none.
    virtual CString GetCurrentWord(bool selectWord) = 0;
    // Commands 32977 (selection 0) and 33044 (1): the annotation settings, then the page or its
    // selection annotated with the annotating groups under the wait dialog.
    virtual void RemarkSource(int selection) = 0;
    // Command 32874 of a word list: the style dialog, then the words of the entries that
    // makeEntries gives (called once the style was chosen) annotated on the page in that style,
    // with groupText as their group, under the wait dialog. False when the user cancelled the
    // style.
    virtual bool BatchRemarkWords(const CString& groupText,
                                  const std::function<std::vector<CWordEntry*>()>& makeEntries) = 0;
    // The range being analysed, and a word of the word lists found in it.
    virtual void PrepareAnalysisRange(bool selection) = 0;
    virtual void FindInSource(const CString& word) = 0;
    // The range read aloud (mode 0 the whole page, 1 the selection, 2 from the selection on), and
    // the spoken word found in it after the last one.
    virtual void PrepareReadRange(int mode) = 0;
    virtual void FindNextInSource(const CString& word) = 0;
    // The selection's byte offsets in the page's text; false (both -1) when there is none.
    virtual bool GetSelectionOffsets(int& start, int& end) = 0;
};
