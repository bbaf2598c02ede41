#pragma once

#include "platform/base/text/String.h"

class AnalysisSource;
class AnalyzerPane;
class CView;

// The upper view of a document window, whatever shows the document: the rich-edit view of a
// text, the edit or browse view of a web page, the log view of a statistics document. The child
// frame and the main frame reach it only through this interface, and so does the word analyser
// below it. Each view carries out what it has; what a kind of view lacks does nothing here.
class SourceView {
public:
    virtual ~SourceView();

    // The view itself, which the child frame puts into its upper row.
    virtual CView* GetView() = 0;

    // The analyser pane below it; set by the child frame when it builds its rows.
    void SetAnalyzerPane(AnalyzerPane* pane) { m_pAnalyzerPane = pane; }
    AnalyzerPane* GetAnalyzerPane() const { return m_pAnalyzerPane; }
    // The text that the analyser pane works on; null for a view without one (the statistics
    // log).
    virtual AnalysisSource* GetAnalysisSource() { return nullptr; }

    // --- What the frames ask of every upper view ---
    // Command 32970: the word at the caret (or the selection) into the add-to-dictionary dialog.
    virtual void OnAddToDictionary() {}
    // Command 33059: removes the remarks of the text or page.
    virtual void OnDeleteRemarks() {}
    // Commands 57607 and 57609.
    virtual void OnFilePrint() {}
    virtual void OnFilePrintPreview() {}
    // The address of the page, or the edited page's address; empty for other views.
    virtual CString GetLocationURL() const { return {}; }
    // The caret's line (from 0) and column (from 1) for the status bar; false without a caret.
    virtual bool GetCaretLineColumn(int& line, int& column) const {
        line = 0;
        column = 0;
        return false;
    }

    // --- Web pages in browse mode ---
    // Commands 32920 to 32923: back, forward, stop and refresh.
    virtual void OnGoBack() {}
    virtual void OnGoForward() {}
    virtual void OnStopLoading() {}
    virtual void OnRefresh() {}
    // Commands 32937 to 32941: zoom level 4 (largest) down to 0 (smallest), without prompting.
    virtual void Zoom(int level) { (void)level; }
    // Command 32925: adds the page to the favourites.
    virtual void OnAddFavorite() {}

private:
    AnalyzerPane* m_pAnalyzerPane = nullptr;
};
