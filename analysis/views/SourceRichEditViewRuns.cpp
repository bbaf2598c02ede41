// The source view's changes in many steps (annotation runs, remark removal, Replace All, undo and
// redo in parts): the editor detached meanwhile, and the view kept while the text is laid out
// again.

#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/UndoWaitDialog.h"
#include "engine/manager/DictManager.h"
#include "platform/base/loop/PumpCadence.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkRuns.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/textview/TextRemarkCommands.h"
#include "remark/textview/TextViewRemarks.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// The cursor at the start of the first line shown at the editor's top. The editor's own hit test
// walks every block above the point (≈50 ms in the middle of a text of 5 MB): the laid-out blocks,
// which the layout makes from the text's start, are halved instead.
QTextCursor TopLineCursor(const QTextEdit& edit) {
    QTextDocument* document = edit.document();
    const qreal top = edit.verticalScrollBar()->value();
    const auto startsAbove = [top](const QTextBlock& block) {
        const QTextLayout* layout = block.layout();
        return layout->lineCount() > 0 && layout->position().y() <= top;
    };
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (startsAbove(document->findBlockByNumber(middle))) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const QTextBlock block = document->findBlockByNumber(low);
    const QTextLayout* layout = block.layout();
    int position = block.position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        position = block.position() + line.textStart();
        if (layout->position().y() + line.y() + line.height() > top) {
            break;
        }
    }
    QTextCursor cursor(document);
    cursor.setPosition(position);
    return cursor;
}

// How far the text must be laid out before the editor may show or move the selection without
// making the document lay the text out up to there at once: to its paragraph, or to the text's
// end (-1) for a selection over several paragraphs, which Qt measures against the whole text.
int LayoutNeededBy(const QTextDocument& document, platform::TextRange selection) {
    return document.findBlock(selection.start) == document.findBlock(selection.end) ? selection.end
                                                                                    : -1;
}

} // namespace

// Brings back what the editor showed before an annotation run once the text is laid out that far
// again: the run's end restarts the document's layout, which Qt then does step by step from the
// event loop, and the editor meanwhile shows the text from its start. Laying the text out there at
// once would hold the window for seconds in a large text.
// - The text that stood at the editor's top comes back to the top; a scroll of the user's gives
//   that up.
// - The editor's selection (or caret) is parked at the text's start, the buffer keeping it, and
//   given back once the text is laid out as far as it needs (LayoutNeededBy); a key meant for the
//   editor gets it back at once (the view lays the text out that far under the wait dialog).
// A move of the caret by the user or by a command gives both up.
class CSourceRichEditView::ViewKeeper : public QObject {
public:
    explicit ViewKeeper(CSourceRichEditView& view)
        : QObject(view.m_pEdit), m_view(view), m_pEdit(view.m_pEdit),
          m_top(TopLineCursor(*m_pEdit)), m_nOffset(m_pEdit->cursorRect(m_top).top()) {}

    // Inside the run's deferred layout, where the editor's cursor moves without a layout: parks
    // the editor's cursor at the text's start, unless it is a caret there already.
    void ParkSelection() {
        const platform::TextRange selection = m_view.m_pBuffer->selection();
        if (selection.start == 0 && selection.end == 0) {
            return;
        }
        m_bParked = true;
        m_view.m_bSyncing = true;
        m_pEdit->setTextCursor(QTextCursor(m_pEdit->document()));
        m_view.m_bSyncing = false;
    }

    // The run ended and the layout restarted: each is brought back as soon as it is laid out.
    void Follow() {
        connect(m_pEdit->document()->documentLayout(),
                &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { Restore(); });
        connect(m_pEdit->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
            m_bKeepingTop = false;
            Restore();
        });
        connect(m_pEdit, &QTextEdit::cursorPositionChanged, this, [this] {
            if (!m_bGivingBack) {
                End();
            }
        });
        Restore();
    }

    bool Parked() const { return m_bParked && !m_bDone; }
    // How far the parked selection needs the text laid out.
    int LayoutNeeded() const {
        return LayoutNeededBy(*m_pEdit->document(), m_view.m_pBuffer->selection());
    }
    // The editor takes the buffer's selection again, the text staying where it is shown.
    void GiveSelectionBack() {
        m_bParked = false;
        QScrollBar* bar = m_pEdit->verticalScrollBar();
        const int shown = bar->value();
        m_bGivingBack = true;
        m_view.SyncEditorFromBuffer();
        m_bGivingBack = false;
        bar->setValue(shown);
        Restore();
    }

private:
    void End() {
        m_bDone = true;
        deleteLater();
    }
    void Restore() {
        if (m_bDone) {
            return;
        }
        if (m_bParked && m_view.m_pBuffer->isLaidOutTo(LayoutNeeded())) {
            GiveSelectionBack();
            return;
        }
        if (m_bKeepingTop) {
            RestoreTop();
        }
        if (!m_bParked && !m_bKeepingTop) {
            End();
        }
    }
    void RestoreTop() {
        if (m_top.block().layout()->lineCount() == 0) {
            return; // not laid out yet
        }
        QScrollBar* bar = m_pEdit->verticalScrollBar();
        const int target = bar->value() + m_pEdit->cursorRect(m_top).top() - m_nOffset;
        const bool laidOut = m_pEdit->document()->lastBlock().layout()->lineCount() > 0;
        if (target > bar->maximum() && !laidOut) {
            return; // the text below the top is not laid out far enough yet
        }
        bar->setValue(target);
        m_bKeepingTop = false;
    }

    CSourceRichEditView& m_view;
    QTextEdit* m_pEdit;
    QTextCursor m_top; // at the first character shown; follows the run's insertions
    int m_nOffset;     // where that character's line stood in the editor
    bool m_bKeepingTop = true;
    bool m_bParked = false;
    bool m_bGivingBack = false;
    bool m_bDone = false;
};

template <class Run>
void CSourceRichEditView::KeepingTheView(Run run) {
    const QPointer<ViewKeeper> keeper = StartKeepingTheView();
    // The run defers the layout as well; deferred from here, it still is when the selection is
    // parked after the run.
    m_pBuffer->beginDeferredLayout();
    run();
    FinishKeepingTheView(keeper);
}

QPointer<CSourceRichEditView::ViewKeeper> CSourceRichEditView::StartKeepingTheView() {
    delete m_pViewKeeper;
    m_pViewKeeper = new ViewKeeper(*this);
    return m_pViewKeeper;
}

void CSourceRichEditView::FinishKeepingTheView(const QPointer<ViewKeeper>& keeper) {
    if (ViewKeeper* parking = keeper.data()) {
        parking->ParkSelection();
    }
    m_pBuffer->endDeferredLayout();
    if (ViewKeeper* following = keeper.data()) {
        following->Follow();
    }
}

bool CSourceRichEditView::GiveParkedSelectionBack() {
    if (const ViewKeeper* keeper = m_pViewKeeper.data(); keeper != nullptr && keeper->Parked()) {
        if (!LayOutTo(keeper->LayoutNeeded())) {
            return false;
        }
        // The layout's progress may have given it back meanwhile.
        if (ViewKeeper* still = m_pViewKeeper.data(); still != nullptr && still->Parked()) {
            still->GiveSelectionBack();
        }
    }
    return true;
}

template <class Change>
auto CSourceRichEditView::Detached(Change change) {
    const bool outer = !m_bDetached;
    m_bDetached = true;
    struct Reattach {
        CSourceRichEditView* view;
        bool outer;
        ~Reattach() {
            if (outer) {
                view->m_bDetached = false;
                view->SyncEditorFromBuffer();
            }
        }
    } reattach{this, outer};
    return change();
}

int CSourceRichEditView::ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                                    const platform::SearchOptions& options,
                                    platform::ReplaceMonitor* monitor) {
    const QPointer<ViewKeeper> keeper = StartKeepingTheView();
    // The buffer defers the layout once the run proves long; deferred by the view as well from
    // then on, it still is when the selection is parked after the run.
    bool deferred = false;
    const QMetaObject::Connection holding =
        connect(m_pBuffer.get(), &platform::RichTextBuffer::layoutDeferralStarted, this, [&] {
            m_pBuffer->beginDeferredLayout();
            deferred = true;
        });
    const int replaced =
        Detached([&] { return m_pBuffer->ReplaceAll(text, replacement, options, monitor); });
    disconnect(holding);
    if (deferred) {
        FinishKeepingTheView(keeper);
    } else {
        // A short run: the layout followed it, and the editor shows its last replacement.
        delete keeper.data();
    }
    return replaced;
}

void CSourceRichEditView::RemarkSource(int selection) {
    CRemarkWaitDlg* wait = m_services.remarkWaitDialog ? m_services.remarkWaitDialog() : nullptr;
    if (!m_pRemarks || m_services.remarking == nullptr || m_services.remarkGroups == nullptr ||
        wait == nullptr) {
        return;
    }
    bool& remarking = *m_services.remarking;
    std::vector<CDictGroup*>& groups = *m_services.remarkGroups;
    int wordsLeft = 0; // at the text's limit, said once the wait dialog is gone
    remark::RemarkSourceCommand(*m_services.manager, groups, remarking, *wait, this, [&] {
        KeepingTheView([&] {
            // Deferring the layout of a large text holds for tens of milliseconds: the dialog is
            // served before the run adds the first word's work to that.
            wait->PumpMessages();
            Detached([&] {
                m_pRemarks->Remarker().RemarkSource(selection != 0, groups, remarking, *wait);
                wordsLeft = m_pRemarks->Remarker().WordsLeftAtTextLimit();
            });
        });
    });
    remark::ReportWordsLeftAtTextLimit(wordsLeft, this);
}

bool CSourceRichEditView::BatchRemarkWords(
    const CString& groupText, const std::function<std::vector<CWordEntry*>()>& makeEntries) {
    CRemarkSettingDialog* style =
        m_services.remarkStyleDialog ? m_services.remarkStyleDialog() : nullptr;
    CRemarkWaitDlg* wait = m_services.remarkWaitDialog ? m_services.remarkWaitDialog() : nullptr;
    if (!m_pRemarks || m_services.remarking == nullptr || style == nullptr || wait == nullptr) {
        return false;
    }
    bool& remarking = *m_services.remarking;
    int wordsLeft = 0;
    const bool ran =
        remark::RemarkCheckedCommand(*style, remarking, *wait, [&](const CRemarkSetting& chosen) {
            const std::vector<CWordEntry*> entries = makeEntries();
            KeepingTheView([&] {
                wait->PumpMessages();
                Detached([&] {
                    m_pRemarks->Remarker().BatchRemarkWords(entries, groupText, chosen, remarking,
                                                            *wait);
                    wordsLeft = m_pRemarks->Remarker().WordsLeftAtTextLimit();
                });
            });
        });
    remark::ReportWordsLeftAtTextLimit(wordsLeft, this);
    return ran;
}

void CSourceRichEditView::OnRemarkCurrentWord() {
    CDialogWordRemark* dialog =
        m_services.wordRemarkDialog ? m_services.wordRemarkDialog() : nullptr;
    if (!m_pRemarks || dialog == nullptr) {
        return;
    }
    const CString word = GetCurrentWord(true);
    if (word.IsEmpty()) {
        return;
    }
    const bool remarked = Detached(
        [&] { return m_pRemarks->RemarkCurrentWord(m_nWordStart, m_nWordEnd, word, *dialog); });
    if (remarked) {
        m_pEdit->setFocus();
    }
}

void CSourceRichEditView::OnUpdateRemarkCurrentWord(CCmdUI* cmdUI) {
    cmdUI->Enable(m_pRemarks && m_services.wordRemarkDialog && m_services.wordRemarkDialog() &&
                  !GetCurrentWord(false).IsEmpty());
}

void CSourceRichEditView::OnDeleteRemarks() {
    CDlgDelRemarkNavigation* toolbox =
        m_services.remarkNavigation ? m_services.remarkNavigation() : nullptr;
    if (m_pRemarks && toolbox != nullptr) {
        Detached([&] { m_pRemarks->DeleteRemarks(*toolbox); });
    }
}

bool CSourceRichEditView::GoToNextRemark(RemarkScope& scope) {
    return m_pRemarks && Detached([&] { return m_pRemarks->GoToNextRemark(scope); });
}

bool CSourceRichEditView::DeleteCurrentRemark(RemarkScope& scope) {
    return m_pRemarks && Detached([&] { return m_pRemarks->DeleteCurrentRemark(scope); });
}

bool CSourceRichEditView::DeleteAllRemarksInScope(RemarkScope& scope) {
    return m_pRemarks && Detached([&] { return m_pRemarks->DeleteAllRemarksInScope(scope); });
}

void CSourceRichEditView::OnEditUndo() {
    if (m_pBuffer->undoIsLarge()) {
        UndoOrRedoInParts(false);
    } else {
        m_pBuffer->undo();
    }
}

void CSourceRichEditView::OnEditRedo() {
    if (m_pBuffer->redoIsLarge()) {
        UndoOrRedoInParts(true);
    } else {
        m_pBuffer->redo();
    }
}

void CSourceRichEditView::UndoOrRedoInParts(bool redo) {
    CUndoWaitDlg wait(window(),
                      redo ? CUndoWaitDlg::Direction::Redo : CUndoWaitDlg::Direction::Undo,
                      m_undoWaitClock);
    wait.SetPumpCadence(PumpCadence(PumpCadence::kInterval, m_undoWaitClock));
    KeepingTheView([&] {
        Detached([&] {
            wait.Run([&](platform::UndoMonitor& monitor) {
                if (redo) {
                    m_pBuffer->redo(&monitor);
                } else {
                    m_pBuffer->undo(&monitor);
                }
            });
        });
    });
}
