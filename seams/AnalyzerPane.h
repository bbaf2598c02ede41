#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

class CView;
class SourceView;

// What kind of document the upper view shows.
enum class SourceKind : int {
    Text = 0,
    WebPage = 1,
    StatisticsLog = 2,
};

// What the child frame around an analyser pane offers the pane and the views beside it.
class AnalyzerFrame {
public:
    virtual ~AnalyzerFrame();

    // An analysis ended: the frame's analysing flag clears and its analysed flag sets. GUI thread
    // only: a worker's end arrives as a queued call.
    virtual void OnAnalysisEnded() = 0;
    // Whether command 32796 started an analysis in this frame.
    virtual bool IsAnalysisStarted() const = 0;
    // The frame's commands 32796, 32977 and 33044, which the internal links of a page run.
    virtual void OnAnalyseWords() = 0;
    virtual void OnRemarkAll() = 0;
    virtual void OnRemarkSelection() = 0;
};

// The lower view of every document window: the word analyser with its word-list pages. The child
// frame gives it the kind of document, the edit flag and the upper view when it builds its rows,
// and routes the analyser's commands to it.
class AnalyzerPane {
public:
    virtual ~AnalyzerPane();

    // The view itself, which the child frame puts into its lower row.
    virtual CView* GetView() = 0;

    // Set by the child frame when it builds its rows, before the views' initial update.
    void SetSource(SourceKind kind, bool webEdit, SourceView* source, AnalyzerFrame* frame) {
        m_nSourceKind = kind;
        m_bWebEdit = webEdit;
        m_pSourceView = source;
        m_pFrame = frame;
    }
    SourceKind GetSourceKind() const { return m_nSourceKind; }
    // True when the upper view is the web edit view.
    bool IsWebEdit() const { return m_bWebEdit; }
    SourceView* GetSourceView() const { return m_pSourceView; }
    AnalyzerFrame* GetFrame() const { return m_pFrame; }

    // Whether a word chosen in the lists is found in the source at once (command 33009).
    bool IsAutoFindSource() const { return m_bAutoFindSource; }
    void SetAutoFindSource(bool on) { m_bAutoFindSource = on; }

    // The word-list pages.
    virtual int GetPageCount() const = 0;
    virtual int GetCurrentPage() const = 0;
    virtual void SelectPage(int index) = 0;
    // The current caption of page index (with its count); false and empty outside the pages.
    virtual bool GetTabMenuItemText(int index, CString& text) const = 0;

    // selection: 0 the whole text, 1 the selected text. Raises the application's running-analyses
    // count and starts the worker; returns at once. The worker's end lowers the count and reaches
    // the frame's OnAnalysisEnded.
    virtual void StartAnalysis(int selection) = 0;
    // Sets the stop flag that the worker polls; returns at once.
    virtual void StopAnalysis() = 0;
    // The selected text of the upper view; empty when nothing is selected.
    virtual CString GetSourceSelectedText() = 0;
    // The whole text of the upper view; empty where the pane has no source.
    virtual CString GetSourceText() const { return {}; }
    // From the selection's start to the next line end; empty where the pane has no source.
    virtual CString GetCurrentParagraph() const { return {}; }
    // mode: 0 the whole text, 1 the selection, 2 the current paragraph.
    virtual void ReadAloud(int mode) = 0;
    virtual void PauseResumeReading() = 0;
    virtual void StopReading() = 0;
    // Command 32854 of the upper view: selects the page and the row of the word (compared
    // ignoring case), the group pages in order, then the unknown page; nothing when none holds it.
    virtual void FindWordInLists(const CString& word) = 0;

    // Operations that later work fills in; until then Offers answers false for their commands.
    // selection: 0 the whole text (32977), 1 the selection (33044).
    virtual void RemarkSource(int selection) { (void)selection; }
    // Command 32860.
    virtual void OnAddToHistory() {}
    // selectedOnly: 0 every page (32810), 1 the ticked words (33014).
    virtual void ExportAllLists(int selectedOnly) { (void)selectedOnly; }
    // Called by the child frame right after it built the rows of a statistics document.
    virtual void StartFolderStatistics() {}

    // Whether the pane carries out the frame's routed command; the frame disables the others.
    // The base answers false for 32977, 33044, 33059, 32860, 32810 and 33014, true otherwise.
    virtual bool Offers(UINT command) const;

protected:
    bool m_bAutoFindSource = false;

private:
    SourceKind m_nSourceKind = SourceKind::Text;
    bool m_bWebEdit = false;
    SourceView* m_pSourceView = nullptr;
    AnalyzerFrame* m_pFrame = nullptr;
};
