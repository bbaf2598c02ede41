#pragma once

#include "analysis/core/SourceViewText.h"
#include "analysis/views/LoadWaitDialog.h"
#include "platform/base/text/String.h"
#include "platform/richedit/RichTextBuffer.h"
#include "platform/ui/documents/View.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "seams/AnalysisSource.h"
#include "seams/SourceView.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <QPointer>

class CDialogWordRemark;
class CDictGroup;
class CDictManager;
class CRemarkSettingDialog;
class CRemarkWaitDlg;
struct NMCHARFORMAT;
class QKeyEvent;
class QTextEdit;
struct PrintJob;
class TextViewRemarks;

// The rich-edit upper pane of a text window: shows and edits the document's RichTextBuffer in a
// QTextEdit, and gives the rest of the program the text, the word at the caret, and the analyser
// below it its source: the selection's byte offsets, the ranges being analysed and read aloud,
// finding in the text and the annotation commands. Carries the
// formatting commands (subscript, superscript, font, size, colour), the context menu, find and
// replace, and printing. Hosts the annotation of its text and the removal of remarks, and answers
// the removal toolbox when its document is the active one.
class CSourceRichEditView : public CView,
                            public SourceView,
                            public AnalysisSource,
                            public RemarkNavigationTarget {
    Q_OBJECT

public:
    // What the view needs from outside: the engine's options, the main frame's focused-editor
    // member, the add-to-dictionary queue, the application's annotation dialogs, its busy flag of
    // annotation runs and its list of annotating groups.
    struct Services {
        CDictManager* manager = nullptr;
        std::function<void(SourceView* focused)> setFocusedEditor;
        std::function<void(const CString& word)> addToDictionary;
        std::function<CDialogWordRemark*()> wordRemarkDialog;
        std::function<CDlgDelRemarkNavigation*()> remarkNavigation;
        bool* remarking = nullptr;
        std::vector<CDictGroup*>* remarkGroups = nullptr;
        std::function<CRemarkWaitDlg*()> remarkWaitDialog;
        // The style dialog of "标注选中".
        std::function<CRemarkSettingDialog*()> remarkStyleDialog;
    };

    CSourceRichEditView();
    ~CSourceRichEditView() override;

    void SetServices(Services services);
    CView* GetView() override { return this; }
    bool GetCaretLineColumn(int& line, int& column) const override;
    void OnAddToDictionary() override;
    AnalysisSource* GetAnalysisSource() override { return this; }
    platform::RichTextBuffer& GetBuffer() { return *m_pBuffer; }
    QTextEdit* GetEditor() const { return m_pEdit; }
    // The clock of the wait dialog of a jump into text not laid out yet.
    void SetLayoutWaitClock(CLoadWaitDlg::Clock clock) { m_layoutWaitClock = std::move(clock); }

    // Streams.
    platform::LoadResult LoadRtfFile(const CString& path);
    bool SaveRtfFile(const CString& path);

    // Text access.
    CString GetWholeText() const;
    CString GetWordAt(int position);
    CString TrimSelectedRange();
    CString GetCurrentWord(bool trim);
    platform::TextSnapshot Snapshot() const { return m_pBuffer->snapshot(); }

    // AnalysisSource
    bool GetAllText(CString& text) override;
    CString GetSelectedText() override;
    bool GetSelectionOffsets(int& start, int& end) override;
    platform::WordSpellings SpellingsWithMarks(bool selection) override;
    void PrepareAnalysisRange(bool selection) override;
    void FindInSource(const CString& word) override;
    void PrepareReadRange(int mode) override;
    void FindNextInSource(const CString& word) override;
    // Annotation. The runs go on while remarking stays set and the wait dialog's user does not
    // stop them; the editor shows their result once, at the end.
    void RemarkSource(int selection) override;
    bool BatchRemarkWords(const CString& groupText,
                          const std::function<std::vector<CWordEntry*>()>& makeEntries) override;

    int m_nWordStart = -1;
    int m_nWordEnd = -1;
    int m_nReadStart = 0;
    int m_nReadEnd = 0;
    int m_nReadPos = 0;
    int m_nAnalysisStart = 0;
    int m_bUndoRemark = 0;
    // Print margins in twips.
    int m_nMarginTwips = 1000;

    // Commands.
    void OnFindInWordList();
    void OnSubscript();
    void OnSuperscript();
    void OnUpdateSubscript(CCmdUI* cmdUI);
    void OnUpdateSuperscript(CCmdUI* cmdUI);
    void OnFontColor();
    void OnEditFind();
    void OnEditReplace();
    void OnEditRepeat();
    // An undo or redo of a step made in parts (an annotation run, Replace All) runs under the
    // undo wait dialog, and the text at the editor's top comes back there once laid out again.
    void OnEditUndo();
    void OnEditRedo();
    // What the find and replace dialog searches: the buffer, but Replace All runs as ReplaceAll.
    platform::TextSearchTarget& SearchTarget();
    // Replace All over the buffer. When the run defers the layout (a long one: see
    // RichTextBuffer::ReplaceAll), the text at the editor's top and the editor's selection come
    // back once the text is laid out again that far, as after an annotation run.
    int ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                   const platform::SearchOptions& options, platform::ReplaceMonitor* monitor);
    // The clock of the undo wait dialog (its show and its pumps), for tests that move it by hand.
    void SetUndoWaitClock(CDelayedWaitDlg::Clock clock) { m_undoWaitClock = std::move(clock); }
    void OnFilePrint() override;
    void OnFilePrintPreview() override;
    // The font-name and font-size boxes hand the selection a format, and show the selection's.
    void ApplyFormat(const platform::CharFormat& format, std::uint32_t mask);
    void ApplyCharFormat(const NMCHARFORMAT& record);
    void GetCharFormat(const NMCHARFORMAT& record) const;

    void OnRemarkCurrentWord();
    void OnUpdateRemarkCurrentWord(CCmdUI* cmdUI);
    void OnDeleteRemarks() override;

    // RemarkNavigationTarget: the removal toolbox's buttons.
    bool GoToNextRemark(RemarkScope& scope) override;
    bool DeleteCurrentRemark(RemarkScope& scope) override;
    bool DeleteAllRemarksInScope(RemarkScope& scope) override;

protected:
    bool OnCreate(CCreateContext* context) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ToggleVerticalPosition(platform::VerticalPosition position);
    void UpdateVerticalPosition(CCmdUI* cmdUI, platform::VerticalPosition position);
    void ShowContextMenu(QPoint globalPosition);
    // Printing and its preview (with the margin guides), at the view's margins.
    PrintJob MakePrintJob(bool marginGuides) const;
    void SyncEditorFromBuffer();
    void ReseatEditor();
    void SyncBufferFromEditor();
    // Runs a change of many steps with the editor and the buffer's selection apart: the editor
    // lays itself out once, for the selection the change leaves.
    template <class Change>
    auto Detached(Change change);
    // Runs an annotation run and brings the text at the editor's top and the editor's selection
    // back once the text is laid out again that far (ViewKeeper).
    template <class Run>
    void KeepingTheView(Run run);
    class ViewKeeper;
    // The two ends of KeepingTheView, for a run that defers the layout only once it proves long:
    // the keeper notes the editor's top line; the end parks the selection inside the deferral,
    // ends it, and has the keeper follow the layout.
    QPointer<ViewKeeper> StartKeepingTheView();
    void FinishKeepingTheView(const QPointer<ViewKeeper>& keeper);
    // Lays the text out up to the paragraph that holds position (-1: to its end) under the wait
    // dialog, unless it is laid out that far; false when the user stopped it.
    bool LayOutTo(int position);
    // Runs layOut (a layout given the wait dialog as its monitor) under the wait dialog; false
    // when the user stopped it.
    bool WaitForTheLayout(const std::function<bool(platform::LoadMonitor&)>& layOut);
    // Before the editor handles a key: a selection parked by a run comes back, and a jump to the
    // text's end finds it laid out (both under the wait dialog when the text is not laid out that
    // far yet). False when the user stopped the wait: the key goes nowhere.
    bool LayOutForKey(const QKeyEvent& key);
    // A selection parked by a run comes back to the editor, under the wait dialog when the text is
    // not laid out that far yet. False when the user stopped the wait.
    bool GiveParkedSelectionBack();
    // The scroll bar's thumb dragged beyond the text laid out so far: the editor's range is the
    // height laid out drawn out over the whole text, and a paint there would lay the text out
    // down to it at once, in Qt's growing steps (seconds in a text of megabytes). The text is
    // laid out down to the thumb's screen under the wait dialog first (to its end for the last
    // screen), the thumb kept where it was meanwhile, and then goes there; stopped, it stays.
    void FollowDragBeyondTheLayout();
    CharacterText Characters() const;
    void UndoOrRedoInParts(bool redo);
    class FindTarget;

    std::unique_ptr<platform::RichTextBuffer> m_pBuffer;
    QTextEdit* m_pEdit;
    Services m_services;
    std::unique_ptr<TextViewRemarks> m_pRemarks;
    QPointer<ViewKeeper> m_pViewKeeper; // owned by the editor; ends itself
    std::unique_ptr<FindTarget> m_pFindTarget;
    CLoadWaitDlg::Clock m_layoutWaitClock = std::chrono::steady_clock::now;
    bool m_bSyncing = false;
    bool m_bDetached = false;
    bool m_bDragWaits = false; // a drag of the thumb waits for the layout
    // Whether the last analysis took the selection: its words are then found from its start.
    bool m_bAnalysedSelection = false;
    CDelayedWaitDlg::Clock m_undoWaitClock = std::chrono::steady_clock::now;
};
