#include "analysis/views/SourceRichEditView.h"

#include "analysis/core/PrintMargins.h"
#include "analysis/views/LoadWaitDialog.h"
#include "analysis/views/TextPages.h"
#include "analysis/views/UndoWaitDialog.h"
#include "engine/manager/DictManager.h"
#include "engine/words/WordText.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/loop/PumpCadence.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/ui/dialogs/FindReplaceDialog.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkRuns.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/textview/TextViewRemarks.h"
#include "seams/AnalyzerPane.h"
#include "seams/CommandIds.h"
#include "seams/FormatNotify.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace program_ids;

namespace {

constexpr int kRightIndentTwips = 512;

// The editor of the view: pastes plain text and RTF only, through the RTF reader.
class SourceEdit : public QTextEdit {
public:
    explicit SourceEdit(QWidget* parent) : QTextEdit(parent) {}

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source->hasFormat("text/rtf") || source->hasFormat("application/rtf") ||
               source->hasText();
    }
    QMimeData* createMimeDataFromSelection() const override {
        auto* mime = new QMimeData;
        mime->setText(textCursor().selection().toPlainText());
        return mime;
    }
    void insertFromMimeData(const QMimeData* source) override {
        const QString rtfType = source->hasFormat("text/rtf") ? "text/rtf" : "application/rtf";
        if (source->hasFormat(rtfType)) {
            platform::RichTextBuffer pasted;
            const QByteArray bytes = source->data(rtfType);
            pasted.loadRtf(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
            if (Fits(pasted.length())) {
                textCursor().insertFragment(QTextDocumentFragment(pasted.document()));
            }
            return;
        }
        const QString text = source->text();
        if (Fits(static_cast<int>(text.size()))) {
            textCursor().insertText(text);
        }
    }

private:
    bool Fits(int added) const {
        const QTextCursor cursor = textCursor();
        const int length = document()->characterCount() - 1;
        if (length - (cursor.selectionEnd() - cursor.selectionStart()) + added >
            platform::RichTextBuffer::kTextLimit) {
            QApplication::beep();
            return false;
        }
        return true;
    }
};

platform::CharFormat DefaultFormatOf(const CHARFORMAT2& option) {
    platform::CharFormat format;
    format.face = ToQString(CString(option.szFaceName)).toStdU16String();
    format.charSet = option.bCharSet;
    format.height = option.yHeight > 0 ? option.yHeight : platform::kDefaultHeightTwips;
    format.autoColor = (option.dwEffects & platform::CFE_AUTOCOLOR) != 0;
    format.color = option.crTextColor;
    platform::SetEffects(format, option.dwEffects);
    return format;
}

// The margin guides of a preview page: dotted lines across the page at the four margins. The
// painter's origin is the corner of the area inside the margins; the guides are measured from the
// paper's corner.
void DrawMarginGuides(QPainter& painter, QPrinter& printer, const PrintMargins& margins) {
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF paperPoints = printer.pageLayout().fullRect(QPageLayout::Point).size();
    const MarginGuides guides =
        MarginGuidesFor(margins, static_cast<int>(paperPoints.width() * 20 + 0.5),
                        static_cast<int>(paperPoints.height() * 20 + 0.5), printer.logicalDpiX(),
                        printer.logicalDpiY());
    // Each guide runs from 0 to this many device units, across the whole page.
    constexpr int kGuideLength = 10000;
    painter.save();
    painter.translate(paper.left() - page.left(), paper.top() - page.top());
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.drawLine(guides.left, 0, guides.left, kGuideLength);
    painter.drawLine(guides.right, 0, guides.right, kGuideLength);
    painter.drawLine(0, guides.top, kGuideLength, guides.top);
    painter.drawLine(0, guides.bottom, kGuideLength, guides.bottom);
    painter.restore();
}

// Prints the text inside the margins (twips), page by page through one painter, so that a
// preview's guides land on the pages they belong to.
void PrintPages(const QTextDocument& text, QPrinter& printer, const PrintMargins& margins,
                bool marginGuides) {
    printer.setPageMargins(QMarginsF(margins.left / 20.0, margins.top / 20.0, margins.right / 20.0,
                                     margins.bottom / 20.0),
                           QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return;
    }
    const std::unique_ptr<QTextDocument> document(text.clone());
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    layout->setPaintDevice(&printer);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setMargin(0);
    document->rootFrame()->setFrameFormat(frame);
    const QSizeF body = printer.pageRect(QPrinter::DevicePixel).size();
    document->setPageSize(body);
    const int pages = document->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            printer.newPage();
        }
        PaintTextPage(painter, *layout, body, page);
        if (marginGuides) {
            DrawMarginGuides(painter, printer, margins);
        }
    }
}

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

} // namespace

namespace {

// How far the text must be laid out before the editor may show or move the selection without
// making the document lay the text out up to there at once: to its paragraph, or to the text's
// end (-1) for a selection over several paragraphs, which Qt measures against the whole text.
int LayoutNeededBy(const QTextDocument& document, platform::TextRange selection) {
    return document.findBlock(selection.start) == document.findBlock(selection.end) ? selection.end
                                                                                    : -1;
}

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

} // namespace

// What the find and replace dialog searches: the buffer, but for Replace All, which the view runs.
class CSourceRichEditView::FindTarget : public platform::TextSearchTarget {
public:
    explicit FindTarget(CSourceRichEditView& view) : m_view(view) {}

    bool FindNext(std::u16string_view text, const platform::SearchOptions& options) override {
        return m_view.m_pBuffer->FindNext(text, options);
    }
    bool ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                          const platform::SearchOptions& options) override {
        return m_view.m_pBuffer->ReplaceSelection(text, replacement, options);
    }
    int ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                   const platform::SearchOptions& options,
                   platform::ReplaceMonitor* monitor) override {
        return m_view.ReplaceAll(text, replacement, options, monitor);
    }

private:
    CSourceRichEditView& m_view;
};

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

CSourceRichEditView::CSourceRichEditView()
    : m_pBuffer(std::make_unique<platform::RichTextBuffer>()), m_pEdit(new SourceEdit(this)),
      m_pFindTarget(std::make_unique<FindTarget>(*this)) {
    m_pEdit->setDocument(m_pBuffer->document());
    m_pEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    m_pEdit->installEventFilter(this);
    m_pEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
    setFocusProxy(m_pEdit);

    connect(m_pEdit, &QTextEdit::cursorPositionChanged, this, [this] { SyncBufferFromEditor(); });
    connect(m_pEdit, &QTextEdit::selectionChanged, this, [this] { SyncBufferFromEditor(); });
    // While a load runs, the editor's cursor follows the insertions to the text's end; the buffer
    // is not told, and the editor is seated anew when the load ends.
    connect(m_pBuffer.get(), &platform::RichTextBuffer::loadStarted, this,
            [this] { m_bSyncing = true; });
    connect(m_pBuffer.get(), &platform::RichTextBuffer::loaded, this, [this] { ReseatEditor(); });
    connect(m_pBuffer.get(), &platform::RichTextBuffer::selectionChanged, this,
            [this] { SyncEditorFromBuffer(); });
    connect(m_pBuffer.get(), &platform::RichTextBuffer::changed, this, [this] {
        if (CDocument* document = GetDocument()) {
            document->SetModifiedFlag(true);
        }
    });
    connect(m_pEdit->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) {
                if (action == QAbstractSlider::SliderMove) {
                    FollowDragToTheEnd();
                }
            });
    connect(m_pEdit, &QTextEdit::customContextMenuRequested, this,
            [this](QPoint at) { ShowContextMenu(m_pEdit->viewport()->mapToGlobal(at)); });

    MapCommand(ID_FIND_IN_WORD_LIST, &CSourceRichEditView::OnFindInWordList);
    MapCommand(ID_REMARK_CURRENT_WORD, &CSourceRichEditView::OnRemarkCurrentWord);
    MapUpdate(ID_REMARK_CURRENT_WORD, &CSourceRichEditView::OnUpdateRemarkCurrentWord);
    MapCommand(ID_SUBSCRIPT, &CSourceRichEditView::OnSubscript);
    MapCommand(ID_SUPERSCRIPT, &CSourceRichEditView::OnSuperscript);
    MapUpdate(ID_SUBSCRIPT, &CSourceRichEditView::OnUpdateSubscript);
    MapUpdate(ID_SUPERSCRIPT, &CSourceRichEditView::OnUpdateSuperscript);
    MapCommand(ID_FONT_COLOR, &CSourceRichEditView::OnFontColor);
    for (const UINT box : {ID_FONT_NAME_BOX, ID_FONT_SIZE_BOX}) {
        MapNotifyOf<NMCHARFORMAT>(kNotifySetCharFormat, box,
                                  [this](const NMCHARFORMAT& record, LRESULT& result) {
                                      ApplyCharFormat(record);
                                      result = 1;
                                      return true;
                                  });
    }
    MapNotifyOf<NMCHARFORMAT>(kNotifyGetCharFormat, ID_FONT_SIZE_BOX,
                              [this](const NMCHARFORMAT& record, LRESULT& result) {
                                  GetCharFormat(record);
                                  result = 1;
                                  return true;
                              });
    MapCommand(ID_EDIT_FIND, &CSourceRichEditView::OnEditFind);
    MapCommand(ID_EDIT_REPLACE, &CSourceRichEditView::OnEditReplace);
    MapCommand(ID_EDIT_REPEAT, &CSourceRichEditView::OnEditRepeat);
    MapCommand(ID_EDIT_UNDO, &CSourceRichEditView::OnEditUndo);
    MapUpdate(ID_EDIT_UNDO, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_pBuffer->canUndo()); });
    MapCommand(ID_EDIT_REDO, &CSourceRichEditView::OnEditRedo);
    MapUpdate(ID_EDIT_REDO, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_pBuffer->canRedo()); });
    // The editor's clipboard commands act on the selection, which a run may have parked.
    MapCommand(ID_EDIT_CUT, [this] {
        if (GiveParkedSelectionBack()) {
            m_pEdit->cut();
        }
    });
    MapCommand(ID_EDIT_COPY, [this] {
        if (GiveParkedSelectionBack()) {
            m_pEdit->copy();
        }
    });
    MapCommand(ID_EDIT_PASTE, [this] {
        if (GiveParkedSelectionBack()) {
            m_pEdit->paste();
        }
    });
    MapCommand(ID_EDIT_SELECT_ALL, [this] { m_pBuffer->setSelection(0, -1); });
    MapCommand(ID_FILE_PRINT, &CSourceRichEditView::OnFilePrint);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CSourceRichEditView::OnFilePrintPreview);
}

CSourceRichEditView::~CSourceRichEditView() {
    if (m_services.setFocusedEditor && m_pEdit->hasFocus()) {
        m_services.setFocusedEditor(nullptr);
    }
    // The editor shows the buffer's document: it goes first, while the document still exists
    // for the focus-out and the signals its destruction sends.
    m_pEdit->removeEventFilter(this);
    m_pEdit->disconnect(this);
    delete m_pEdit;
}

void CSourceRichEditView::SetServices(Services services) {
    m_services = std::move(services);
    m_pRemarks = m_services.manager
                     ? std::make_unique<TextViewRemarks>(*m_pBuffer, *m_services.manager, this)
                     : nullptr;
}

bool CSourceRichEditView::OnCreate(CCreateContext* context) {
    if (!CView::OnCreate(context)) {
        return false;
    }
    if (m_services.manager) {
        const CDictOptions& options = m_services.manager->Options();
        m_pBuffer->setDefaultFormat(DefaultFormatOf(options.DefaultFont),
                                    platform::kCharFormatMaskAll);
        if (options.UndoCount > 0) {
            m_pBuffer->setUndoLimit(options.UndoCount);
        }
        m_bUndoRemark = options.UndoRemark;
        m_pRemarks->SetUndoRemark(m_bUndoRemark != 0);
        m_pRemarks->Remarker().SetDefaultFace(CString(options.DefaultFont.szFaceName));
    }
    platform::ParagraphFormat paragraph;
    paragraph.rightIndent = kRightIndentTwips;
    m_pBuffer->setParagraphFormat(paragraph, platform::PFM_RIGHTINDENT | platform::PFM_SPACEBEFORE |
                                                 platform::PFM_SPACEAFTER);
    return true;
}

bool CSourceRichEditView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEdit) {
        if (event->type() == QEvent::FocusIn && m_services.setFocusedEditor) {
            m_services.setFocusedEditor(this);
        } else if (event->type() == QEvent::FocusOut && m_services.setFocusedEditor) {
            m_services.setFocusedEditor(nullptr);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
            if (control && key->key() == Qt::Key_F) {
                RouteCommand(ID_EDIT_FIND);
                return true;
            }
            if (control && key->key() == Qt::Key_R) {
                OnRemarkCurrentWord();
                return true;
            }
            if (control && key->key() == Qt::Key_D) {
                OnFindInWordList();
                return true;
            }
            if (key->matches(QKeySequence::Undo)) {
                OnEditUndo();
                return true;
            }
            if (key->matches(QKeySequence::Redo)) {
                OnEditRedo();
                return true;
            }
            // Stopped under the wait dialog, the key goes nowhere.
            if (!LayOutForKey(*key)) {
                return true;
            }
        }
    }
    return CView::eventFilter(watched, event);
}

void CSourceRichEditView::SyncBufferFromEditor() {
    if (m_bSyncing || m_bDetached) {
        return;
    }
    m_bSyncing = true;
    const QTextCursor cursor = m_pEdit->textCursor();
    m_pBuffer->setSelection(cursor.anchor(), cursor.position());
    m_bSyncing = false;
}

void CSourceRichEditView::ReseatEditor() {
    // The load left the editor's cursor at the text's end: moving it from there would lay the
    // whole text out at once. Seated anew, the editor starts at the beginning and the document
    // lays itself out step by step.
    m_bSyncing = true;
    QTextDocument scratch;
    m_pEdit->setDocument(&scratch);
    m_pEdit->setDocument(m_pBuffer->document());
    m_bSyncing = false;
}

void CSourceRichEditView::SyncEditorFromBuffer() {
    if (m_bSyncing || m_bDetached) {
        return;
    }
    const platform::TextRange range = m_pBuffer->selection();
    const int caret = m_pBuffer->caret();
    const int anchor = caret == range.start ? range.end : range.start;
    QTextCursor cursor = m_pEdit->textCursor();
    // The editor's cursor follows the edits as the buffer's does: set again, it would scroll to
    // it and lay the text out up to there.
    if (cursor.anchor() == anchor && cursor.position() == caret) {
        return;
    }
    m_bSyncing = true;
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    m_pEdit->setTextCursor(cursor);
    m_bSyncing = false;
}

platform::TextSearchTarget& CSourceRichEditView::SearchTarget() {
    return *m_pFindTarget;
}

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

bool CSourceRichEditView::LayOutTo(int position) {
    if (m_pBuffer->isLaidOutTo(position)) {
        return true;
    }
    CLoadWaitDlg wait(window(), m_layoutWaitClock, CLoadWaitDlg::kLayingOut);
    return wait.Run([&](platform::LoadMonitor& monitor) {
        return m_pBuffer->layOutTo(position, monitor) ? platform::LoadResult::Ok
                                                      : platform::LoadResult::Stopped;
    }) == platform::LoadResult::Ok;
}

bool CSourceRichEditView::LayOutForKey(const QKeyEvent& key) {
    if (IsModifierKey(key.key())) {
        return true;
    }
    if (!GiveParkedSelectionBack()) {
        return false;
    }
    if (key.matches(QKeySequence::MoveToEndOfDocument) ||
        key.matches(QKeySequence::SelectEndOfDocument)) {
        return LayOutTo(-1);
    }
    return true;
}

void CSourceRichEditView::FollowDragToTheEnd() {
    QScrollBar* bar = m_pEdit->verticalScrollBar();
    if (m_bDragWaits) {
        // A move during the wait: the thumb stays until the layout is done.
        bar->setSliderPosition(bar->value());
        return;
    }
    if (!bar->isSliderDown() || bar->sliderPosition() < bar->maximum() - bar->pageStep() ||
        m_pBuffer->isLaidOutTo(-1)) {
        return;
    }
    // Called as the thumb moves, before the view scrolls: the view stays where it was.
    bar->setSliderPosition(bar->value());
    m_bDragWaits = true;
    const bool laidOut = LayOutTo(-1);
    m_bDragWaits = false;
    if (laidOut) {
        bar->setSliderPosition(bar->maximum());
    }
    // The wait kept the button's release from the bar: the drag ends as the button did.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) == 0) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), QPointF(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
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

platform::LoadResult CSourceRichEditView::LoadRtfFile(const CString& path) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes).IsOk()) {
        return platform::LoadResult::Malformed;
    }
    return m_pBuffer->loadRtf(bytes);
}

bool CSourceRichEditView::SaveRtfFile(const CString& path) {
    return platform::ReplaceFileAtomically(path, m_pBuffer->saveRtf()).IsOk();
}

CString CSourceRichEditView::GetWholeText() const {
    return m_pBuffer->wholeText();
}

CharacterText CSourceRichEditView::Characters() const {
    const platform::RichTextBuffer* buffer = m_pBuffer.get();
    return {buffer->length(), [buffer](int p) -> char32_t { return buffer->characterAt(p); }};
}

CString CSourceRichEditView::GetWordAt(int position) {
    const CDictOptions* options = m_services.manager ? &m_services.manager->Options() : nullptr;
    const WordRange range = WordAt(Characters(), position, options && options->DictCheckHyphen,
                                   options && options->DictCheckSingleQuote);
    m_nWordStart = range.start;
    m_nWordEnd = range.end;
    if (range.start < 0) {
        return {};
    }
    // The word as the dictionaries hold it: "don't" for "don’t", "naive" for "naïve".
    std::u16string word = m_pBuffer->textUtf16(range.start, range.end);
    std::replace(word.begin(), word.end(), static_cast<char16_t>(platform::kTypographicApostrophe),
                 u'\'');
    return CString(platform::Utf16ToCp936(platform::WithoutMarksCp936Lacks(word)));
}

CString CSourceRichEditView::TrimSelectedRange() {
    const WordRange range = TrimRange(Characters(), {m_nWordStart, m_nWordEnd});
    m_nWordStart = range.start;
    m_nWordEnd = range.end;
    if (m_nWordStart < 0 || m_nWordEnd < 0) {
        return {};
    }
    m_pBuffer->setSelection(m_nWordStart, m_nWordEnd);
    return m_pBuffer->text(m_nWordStart, m_nWordEnd);
}

CString CSourceRichEditView::GetCurrentWord(bool trim) {
    const platform::TextRange selection = m_pBuffer->selection();
    if (selection.start == selection.end) {
        return GetWordAt(selection.start);
    }
    m_nWordStart = selection.start;
    m_nWordEnd = selection.end;
    if (trim) {
        return TrimSelectedRange();
    }
    return m_pBuffer->text(selection.start, selection.end);
}

bool CSourceRichEditView::GetAllText(CString& text) {
    text = GetWholeText();
    return true;
}

CString CSourceRichEditView::GetSelectedText() {
    const platform::TextSnapshot snapshot = Snapshot();
    return snapshot.text->Mid(snapshot.selectionStart,
                              snapshot.selectionEnd - snapshot.selectionStart);
}

platform::WordSpellings CSourceRichEditView::SpellingsWithMarks(bool selection) {
    if (selection) {
        const platform::TextRange range = m_pBuffer->selection();
        return platform::SpellingsWithMarks(m_pBuffer->textUtf16(range.start, range.end));
    }
    // Most texts lose no marks: the code page 936 text, which the analysis reads anyway, tells.
    if (!m_pBuffer->wholeTextLosesMarks()) {
        return {};
    }
    return platform::SpellingsWithMarks(m_pBuffer->wholeTextUtf16());
}

bool CSourceRichEditView::GetSelectionOffsets(int& start, int& end) {
    std::tie(start, end) = m_pBuffer->selectionByteRange();
    return true;
}

void CSourceRichEditView::PrepareReadRange(int mode) {
    const platform::TextRange selection = m_pBuffer->selection();
    if (mode == 1) {
        m_nReadStart = selection.start;
        m_nReadEnd = selection.end;
    } else if (mode == 2) {
        m_nReadStart = selection.start;
        m_nReadEnd = m_pBuffer->length();
    } else {
        m_nReadStart = 0;
        m_nReadEnd = m_pBuffer->length();
    }
    m_nReadPos = m_nReadStart;
    m_pBuffer->setSelection(m_nReadStart, m_nReadStart);
}

void CSourceRichEditView::FindNextInSource(const CString& word) {
    if (m_pBuffer->selection().start != m_nReadPos) {
        m_pBuffer->setSelection(m_nReadPos, m_nReadPos);
    }
    const platform::TextRange found = m_pBuffer->find(word, true, false, m_nReadPos, -1);
    if (found.start < 0) {
        return;
    }
    if (found.start > m_nReadEnd) {
        m_pBuffer->setSelection(m_nReadPos, m_nReadPos);
        return;
    }
    m_nReadPos = found.start;
    m_pBuffer->setSelection(found.start, found.end);
}

void CSourceRichEditView::PrepareAnalysisRange(bool selection) {
    m_bAnalysedSelection = selection;
    m_nAnalysisStart = selection ? m_pBuffer->selection().start : 0;
}

void CSourceRichEditView::FindInSource(const CString& word) {
    m_pBuffer->setSelection(m_nAnalysisStart, m_nAnalysisStart);
    const platform::TextRange found = m_pBuffer->find(word, false, true, m_nAnalysisStart, -1);
    if (found.start >= 0) {
        m_pBuffer->setSelection(found.start, found.end);
    }
    m_pEdit->ensureCursorVisible();
    if (!m_bAnalysedSelection) {
        m_pEdit->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
}

void CSourceRichEditView::OnFindInWordList() {
    CString word = GetCurrentWord(false);
    word.Trim(" \t\r\n");
    AnalyzerPane* analyzer = GetAnalyzerPane();
    if (word.IsEmpty() || word.FindOneOf(" \r\n") >= 0 || analyzer == nullptr) {
        return;
    }
    analyzer->FindWordInLists(word);
}

void CSourceRichEditView::RemarkSource(int selection) {
    CRemarkWaitDlg* wait = m_services.remarkWaitDialog ? m_services.remarkWaitDialog() : nullptr;
    if (!m_pRemarks || m_services.remarking == nullptr || m_services.remarkGroups == nullptr ||
        wait == nullptr) {
        return;
    }
    bool& remarking = *m_services.remarking;
    std::vector<CDictGroup*>& groups = *m_services.remarkGroups;
    remark::RemarkSourceCommand(*m_services.manager, groups, remarking, *wait, this, [&] {
        KeepingTheView([&] {
            // Deferring the layout of a large text holds for tens of milliseconds: the dialog is
            // served before the run adds the first word's work to that.
            wait->PumpMessages();
            Detached([&] {
                m_pRemarks->Remarker().RemarkSource(selection != 0, groups, remarking, *wait);
            });
        });
    });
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
    return remark::RemarkCheckedCommand(
        *style, remarking, *wait, [&](const CRemarkSetting& chosen) {
            const std::vector<CWordEntry*> entries = makeEntries();
            KeepingTheView([&] {
                wait->PumpMessages();
                Detached([&] {
                    m_pRemarks->Remarker().BatchRemarkWords(entries, groupText, chosen, remarking,
                                                            *wait);
                });
            });
        });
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

void CSourceRichEditView::OnAddToDictionary() {
    if (m_services.addToDictionary) {
        m_services.addToDictionary(GetCurrentWord(false));
    }
}

bool CSourceRichEditView::GetCaretLineColumn(int& line, int& column) const {
    const QTextCursor cursor = m_pEdit->textCursor();
    line = cursor.blockNumber();
    column = cursor.positionInBlock() + 1;
    return true;
}

void CSourceRichEditView::ToggleVerticalPosition(platform::VerticalPosition position) {
    std::uint32_t mask = 0;
    const platform::CharFormat current = m_pBuffer->getFormat(&mask);
    platform::CharFormat format;
    const bool uniform = (mask & platform::CFM_SUBSCRIPT) != 0;
    format.verticalPosition = uniform && current.verticalPosition == position
                                  ? platform::VerticalPosition::Normal
                                  : position;
    m_pBuffer->setFormat(format, platform::CFM_SUBSCRIPT);
}

void CSourceRichEditView::UpdateVerticalPosition(CCmdUI* cmdUI,
                                                 platform::VerticalPosition position) {
    std::uint32_t mask = 0;
    const platform::CharFormat current = m_pBuffer->getFormat(&mask);
    if ((mask & platform::CFM_SUBSCRIPT) == 0) {
        cmdUI->SetCheck(2);
    } else {
        cmdUI->SetCheck(current.verticalPosition == position ? 1 : 0);
    }
    cmdUI->Enable(true);
}

void CSourceRichEditView::OnSubscript() {
    ToggleVerticalPosition(platform::VerticalPosition::Subscript);
}

void CSourceRichEditView::OnSuperscript() {
    ToggleVerticalPosition(platform::VerticalPosition::Superscript);
}

void CSourceRichEditView::OnUpdateSubscript(CCmdUI* cmdUI) {
    UpdateVerticalPosition(cmdUI, platform::VerticalPosition::Subscript);
}

void CSourceRichEditView::OnUpdateSuperscript(CCmdUI* cmdUI) {
    UpdateVerticalPosition(cmdUI, platform::VerticalPosition::Superscript);
}

void CSourceRichEditView::ApplyFormat(const platform::CharFormat& format, std::uint32_t mask) {
    m_pBuffer->setFormat(format, mask);
}

void CSourceRichEditView::ApplyCharFormat(const NMCHARFORMAT& record) {
    platform::CharFormat format;
    std::uint32_t mask = 0;
    if ((record.fields & NMCHARFORMAT::kFace) != 0 && !record.face.IsEmpty()) {
        format.face = ToQString(record.face).toStdU16String();
        mask |= platform::CFM_FACE;
    }
    if ((record.fields & NMCHARFORMAT::kSize) != 0 && record.heightTwips > 0) {
        format.height = record.heightTwips;
        mask |= platform::CFM_SIZE;
    }
    if (mask != 0) {
        ApplyFormat(format, mask);
    }
}

void CSourceRichEditView::GetCharFormat(const NMCHARFORMAT& record) const {
    std::uint32_t mask = 0;
    const platform::CharFormat format = m_pBuffer->getFormat(&mask);
    record.fields = 0;
    record.face.Empty();
    record.heightTwips = 0;
    if ((mask & platform::CFM_FACE) != 0) {
        record.fields |= NMCHARFORMAT::kFace;
        record.face = FromQString(QString::fromStdU16String(format.face));
    }
    if ((mask & platform::CFM_SIZE) != 0) {
        record.fields |= NMCHARFORMAT::kSize;
        record.heightTwips = format.height;
    }
}

void CSourceRichEditView::OnFontColor() {
    const platform::CharFormat current = m_pBuffer->getFormat();
    COLORREF color = current.color;
    if (!UiServices::Current().ChooseColor(this, color)) {
        return;
    }
    platform::CharFormat format;
    format.autoColor = false;
    format.color = color;
    m_pBuffer->setFormat(format, platform::CFM_COLOR);
}

void CSourceRichEditView::OnEditFind() {
    const platform::TextRange selection = m_pBuffer->selection();
    CFindReplaceDialog::Show(
        window(), m_pBuffer.get(), m_pFindTarget.get(), false,
        QString::fromStdU16String(m_pBuffer->textUtf16(selection.start, selection.end)));
}

void CSourceRichEditView::OnEditReplace() {
    const platform::TextRange selection = m_pBuffer->selection();
    CFindReplaceDialog::Show(
        window(), m_pBuffer.get(), m_pFindTarget.get(), true,
        QString::fromStdU16String(m_pBuffer->textUtf16(selection.start, selection.end)));
}

void CSourceRichEditView::OnEditRepeat() {
    CFindReplaceDialog::FindNextWithLastSearch(window(), m_pBuffer.get(), m_pFindTarget.get());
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

PrintJob CSourceRichEditView::MakePrintJob(bool marginGuides) const {
    PrintJob job;
    job.title = GetDocument() ? GetDocument()->GetTitle() : CString();
    const QTextDocument* document = m_pBuffer->document();
    const PrintMargins margins{m_nMarginTwips, m_nMarginTwips, m_nMarginTwips, m_nMarginTwips};
    job.render = [document, margins, marginGuides](QPrinter& printer) {
        PrintPages(*document, printer, margins, marginGuides);
    };
    return job;
}

void CSourceRichEditView::OnFilePrint() {
    UiServices::Current().Print(this, MakePrintJob(false));
}

void CSourceRichEditView::OnFilePrintPreview() {
    UiServices::Current().PrintPreview(this, MakePrintJob(true));
}

void CSourceRichEditView::ShowContextMenu(QPoint globalPosition) {
    const struct {
        UINT id;
        const char* text;
    } items[] = {
        {ID_EDIT_UNDO, "撤消(&U)"},
        {0, nullptr},
        {ID_EDIT_CUT, "剪切(&T)"},
        {ID_EDIT_COPY, "复制(&C)"},
        {ID_EDIT_PASTE, "粘贴(&P)"},
        {0, nullptr},
        {ID_EDIT_SELECT_ALL, "全选(&A)"},
        {0, nullptr},
        {ID_EDIT_FIND, "查找...\tCtrl+F(&F)"},
        {ID_EDIT_REPEAT, "查找下一个\tF3(&N)"},
        {ID_FIND_IN_WORD_LIST, "查找单词列表\tCtrl+D(&D)"},
        {ID_EDIT_REPLACE, "替换(&R)..."},
        {0, nullptr},
        {ID_ADD_TO_DICTIONARY, "添加到词典(&D)"},
        {ID_REMARK_CURRENT_WORD, "标注当前单词(&W)"},
        {ID_COLOR_REMARK, "颜色标注(&O)"},
    };
    QMenu menu(this);
    for (const auto& item : items) {
        if (item.text == nullptr) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        const UINT id = item.id;
        action->setEnabled(HasCommandHandler(id) && (id != ID_EDIT_UNDO || m_pBuffer->canUndo()));
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    }
    menu.exec(globalPosition);
}
