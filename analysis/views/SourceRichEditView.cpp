// The source view's core: the editor over the buffer and their selections kept in step, the keys
// and the context menu, the file streams, and the text and words it gives the rest of the program.

#include "analysis/views/SourceRichEditView.h"

#include "engine/manager/DictManager.h"
#include "engine/words/WordText.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/ui/dialogs/FindReplaceDialog.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/text/WidgetText.h"
#include "remark/textview/TextViewRemarks.h"
#include "seams/AnalyzerPane.h"
#include "seams/CommandIds.h"
#include "seams/FormatNotify.h"

#include <algorithm>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace program_ids;

namespace {

// Right paragraph indent set in OnCreate, in twips.
constexpr int kRightIndentTwips = 512;

// The editor of the view: pastes plain text and RTF only, through the RTF reader. Text typed,
// pasted or dropped that would take the text beyond the buffer's limit is refused whole, with a
// beep.
class SourceEdit : public QTextEdit {
public:
    explicit SourceEdit(QWidget* parent) : QTextEdit(parent) {}

protected:
    // Accepts RTF under either MIME name, or plain text; data with neither is refused.
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source->hasFormat("text/rtf") || source->hasFormat("application/rtf") ||
               source->hasText();
    }
    // Copy and drag carry plain text only, so formatting never leaves the editor through them.
    QMimeData* createMimeDataFromSelection() const override {
        auto* mime = new QMimeData;
        mime->setText(textCursor().selection().toPlainText());
        return mime;
    }
    void insertFromMimeData(const QMimeData* source) override {
        // text/rtf is preferred. When only application/rtf is present that name is used, and with
        // neither the paste falls through to plain text.
        const QString rtfType = source->hasFormat("text/rtf") ? "text/rtf" : "application/rtf";
        if (source->hasFormat(rtfType)) {
            // The RTF is read into a scratch buffer first so its length can be checked before
            // anything is inserted. Too long, it is dropped whole with no plain-text fallback.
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
    void keyPressEvent(QKeyEvent* event) override {
        // The keys that insert: a character, a tab, a paragraph end.
        const QString text = event->text();
        // Return and Enter insert a paragraph end even when their text is empty, so max(1, ...)
        // counts them as one character.
        const bool inserts = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                             (!text.isEmpty() && (text.front().isPrint() || text.front() == '\t'));
        if (inserts && !Fits(std::max(1, static_cast<int>(text.size())))) {
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        // Only the committed text is checked; an oversized commit is emptied while the rest of the
        // event, such as the preedit, still goes through.
        if (!event->commitString().isEmpty() &&
            !Fits(static_cast<int>(event->commitString().size()))) {
            event->setCommitString(QString());
        }
        QTextEdit::inputMethodEvent(event);
    }

private:
    // The selection is replaced by the insertion, so its length is subtracted. With 100
    // characters, 10 selected and 3 added, 93 is compared with kTextLimit.
    bool Fits(int added) const {
        const QTextCursor cursor = textCursor();
        // characterCount includes the document's closing paragraph separator, hence the -1.
        const int length = document()->characterCount() - 1;
        if (length - (cursor.selectionEnd() - cursor.selectionStart()) + added >
            platform::RichTextBuffer::kTextLimit) {
            QApplication::beep();
            return false;
        }
        return true;
    }
};

// Converts the options' default font into the buffer's character format. A non-positive yHeight
// falls back to kDefaultHeightTwips.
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

CSourceRichEditView::CSourceRichEditView()
    : m_pBuffer(std::make_unique<platform::RichTextBuffer>()), m_pEdit(new SourceEdit(this)),
      m_pFindTarget(std::make_unique<FindTarget>(*this)) {
    // The editor shows the buffer's own document, so both share one text. Only the two selections
    // are separate, and the signals below keep them in step.
    m_pEdit->setDocument(m_pBuffer->document());
    m_pEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    m_pEdit->installEventFilter(this);
    m_pEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
    setFocusProxy(m_pEdit);

    // The two signals can both fire for one cursor move; m_bSyncing in the sync methods keeps a
    // sync in one direction from echoing back.
    connect(m_pEdit, &QTextEdit::cursorPositionChanged, this, [this] { SyncBufferFromEditor(); });
    connect(m_pEdit, &QTextEdit::selectionChanged, this, [this] { SyncBufferFromEditor(); });
    // While a load runs, the editor's cursor follows the insertions to the text's end; the buffer
    // is not told, and the editor is seated anew when the load ends.
    connect(m_pBuffer.get(), &platform::RichTextBuffer::loadStarted, this,
            [this] { m_bSyncing = true; });
    // ReseatEditor also clears the m_bSyncing that loadStarted set, so syncing resumes after a
    // load.
    connect(m_pBuffer.get(), &platform::RichTextBuffer::loaded, this, [this] { ReseatEditor(); });
    connect(m_pBuffer.get(), &platform::RichTextBuffer::selectionChanged, this,
            [this] { SyncEditorFromBuffer(); });
    // Every buffer change marks the document modified; a view with no document ignores it.
    connect(m_pBuffer.get(), &platform::RichTextBuffer::changed, this, [this] {
        if (CDocument* document = GetDocument()) {
            document->SetModifiedFlag(true);
        }
    });
    connect(m_pEdit->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) {
                // Only dragging the thumb calls it; arrow, page and wheel steps do not.
                if (action == QAbstractSlider::SliderMove) {
                    FollowDragBeyondTheLayout();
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
    // Both font boxes send the set notification to the same handler; result 1 with true marks it
    // handled.
    for (const UINT box : {ID_FONT_NAME_BOX, ID_FONT_SIZE_BOX}) {
        MapNotifyOf<NMCHARFORMAT>(kNotifySetCharFormat, box,
                                  [this](const NMCHARFORMAT& record, LRESULT& result) {
                                      ApplyCharFormat(record);
                                      result = 1;
                                      return true;
                                  });
    }
    // Only the size box asks for the current format.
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
    // Undo and redo state come from the buffer, whose undo the view uses in place of the editor's
    // own.
    MapUpdate(ID_EDIT_UNDO, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_pBuffer->canUndo()); });
    MapCommand(ID_EDIT_REDO, &CSourceRichEditView::OnEditRedo);
    MapUpdate(ID_EDIT_REDO, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_pBuffer->canRedo()); });
    // The editor's clipboard commands act on the selection, which a run may have parked.
    MapCommand(ID_EDIT_CUT, [this] {
        // The editor acts only when the selection could be given back to it.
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
    // Clears the application's focused editor only if it is this view's, so the application keeps
    // no pointer to a destroyed view.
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
    // TextViewRemarks exists only when a manager is given, and is made anew on each call. OnCreate
    // dereferences it under the same manager test, so SetServices must come before creation.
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
        // An UndoCount of zero or less leaves the buffer's own undo limit.
        if (options.UndoCount > 0) {
            m_pBuffer->setUndoLimit(options.UndoCount);
        }
        m_bUndoRemark = options.UndoRemark;
        m_pRemarks->SetUndoRemark(m_bUndoRemark != 0);
        m_pRemarks->Remarker().SetDefaultFace(CString(options.DefaultFont.szFaceName));
    }
    platform::ParagraphFormat paragraph;
    paragraph.rightIndent = kRightIndentTwips;
    // Space before and after are set along with the indent, to the values a default-constructed
    // ParagraphFormat holds.
    m_pBuffer->setParagraphFormat(paragraph, platform::PFM_RIGHTINDENT | platform::PFM_SPACEBEFORE |
                                                 platform::PFM_SPACEAFTER);
    return true;
}

bool CSourceRichEditView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEdit) {
        // Focus in and out report this view to the application as the focused source or clear it.
        if (event->type() == QEvent::FocusIn && m_services.setFocusedEditor) {
            m_services.setFocusedEditor(this);
        } else if (event->type() == QEvent::FocusOut && m_services.setFocusedEditor) {
            m_services.setFocusedEditor(nullptr);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
            if (control && key->key() == Qt::Key_F) {
                // Ctrl+F goes through the command map, while Ctrl+R and Ctrl+D call their handlers
                // directly. Returning true keeps each of these keys from the editor.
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
            // Undo and redo are taken from the editor so that they act on the buffer's undo.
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
    // Keys not caught above reach the editor through the base filter.
    return CView::eventFilter(watched, event);
}

void CSourceRichEditView::SyncBufferFromEditor() {
    // Skipped while an update from the buffer is in progress or the view is detached, so an editor
    // change caused by the buffer is not written back.
    if (m_bSyncing || m_bDetached) {
        return;
    }
    m_bSyncing = true;
    const QTextCursor cursor = m_pEdit->textCursor();
    // Anchor and position are passed in that order, so a backward selection keeps its direction in
    // the buffer.
    m_pBuffer->setSelection(cursor.anchor(), cursor.position());
    m_bSyncing = false;
}

void CSourceRichEditView::ReseatEditor() {
    // The load left the editor's cursor at the text's end: moving it from there would lay the
    // whole text out at once. Seated anew, the editor starts at the beginning and the document
    // lays itself out step by step.
    m_bSyncing = true;
    // The scratch document stays only while the editor is switched away and back. m_bSyncing stays
    // set across the switch, so the cursor signals it fires do not move the buffer's selection.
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
    // A caret at the range's start means a backward selection. For range 5..9 with caret 5 the
    // anchor is 9, and for an empty range anchor and caret coincide.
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

// Any read failure is reported as Malformed, the same as bad RTF.
platform::LoadResult CSourceRichEditView::LoadRtfFile(const CString& path) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes).IsOk()) {
        return platform::LoadResult::Malformed;
    }
    return m_pBuffer->loadRtf(bytes);
}

bool CSourceRichEditView::SaveRtfFile(const CString& path) {
    // The saved RTF replaces the file in one step; the result is true only when that succeeded.
    return platform::ReplaceFileAtomically(path, m_pBuffer->saveRtf()).IsOk();
}

CString CSourceRichEditView::GetWholeText() const {
    return m_pBuffer->wholeText();
}

CharacterText CSourceRichEditView::Characters() const {
    const platform::RichTextBuffer* buffer = m_pBuffer.get();
    // The accessor captures the buffer pointer, so the returned CharacterText is usable only while
    // this view lives.
    return {buffer->length(), [buffer](int p) -> char32_t { return buffer->characterAt(p); }};
}

CString CSourceRichEditView::GetWordAt(int position) {
    const CDictOptions* options = m_services.manager ? &m_services.manager->Options() : nullptr;
    // Without a manager, hyphens and apostrophes are not word characters.
    const WordRange range = WordAt(Characters(), position, options && options->DictCheckHyphen,
                                   options && options->DictCheckSingleQuote);
    // The range is stored even when no word was found (start < 0), and TrimSelectedRange later
    // works from it.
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
    // Trims the range that the last GetWordAt or GetCurrentWord stored, then selects the trimmed
    // range. A negative end leaves the selection untouched and returns empty.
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
    // An empty selection falls back to the word around the caret. Otherwise the selection itself
    // is the word, optionally trimmed, and either way its range is stored.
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
    // The text comes from one snapshot, so the selection bounds match the text they index.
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
    // These are byte offsets into the code page 936 text, not character positions.
    std::tie(start, end) = m_pBuffer->selectionByteRange();
    return true;
}

void CSourceRichEditView::PrepareReadRange(int mode) {
    const platform::TextRange selection = m_pBuffer->selection();
    // Mode 1 reads the selection, mode 2 reads from the selection's start to the text's end, and
    // any other mode reads the whole text. The selection then collapses at the read start.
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
    // The selection is moved back to the read position only when it has drifted, sparing a
    // selection change when it is already there.
    if (m_pBuffer->selection().start != m_nReadPos) {
        m_pBuffer->setSelection(m_nReadPos, m_nReadPos);
    }
    const platform::TextRange found = m_pBuffer->find(word, true, false, m_nReadPos, -1);
    if (found.start < 0) {
        return;
    }
    // A match starting past m_nReadEnd is outside the read range. The caret goes back to the read
    // position, which stays unchanged; a match starting exactly at m_nReadEnd still counts.
    if (found.start > m_nReadEnd) {
        m_pBuffer->setSelection(m_nReadPos, m_nReadPos);
        return;
    }
    // The read position moves to the match's start, not its end.
    m_nReadPos = found.start;
    m_pBuffer->setSelection(found.start, found.end);
}

void CSourceRichEditView::PrepareAnalysisRange(bool selection) {
    m_bAnalysedSelection = selection;
    // The whole-text analysis starts at 0, and a selection analysis at the selection's start.
    m_nAnalysisStart = selection ? m_pBuffer->selection().start : 0;
}

void CSourceRichEditView::FindInSource(const CString& word) {
    m_pBuffer->setSelection(m_nAnalysisStart, m_nAnalysisStart);
    // Each search starts again from the analysis start, so it selects the first match after it.
    // With no match the caret is left collapsed there.
    const platform::TextRange found = m_pBuffer->find(word, false, true, m_nAnalysisStart, -1);
    if (found.start >= 0) {
        m_pBuffer->setSelection(found.start, found.end);
    }
    m_pEdit->ensureCursorVisible();
    // After a whole-text analysis the view scrolls one step further down, past what
    // ensureCursorVisible alone shows.
    if (!m_bAnalysedSelection) {
        m_pEdit->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
}

void CSourceRichEditView::OnFindInWordList() {
    CString word = GetCurrentWord(false);
    word.Trim(" \t\r\n");
    AnalyzerPane* analyzer = GetAnalyzerPane();
    // A selection holding a space or line break is not a single word, so nothing is looked up; the
    // same holds without an analyzer pane.
    if (word.IsEmpty() || word.FindOneOf(" \r\n") >= 0 || analyzer == nullptr) {
        return;
    }
    analyzer->FindWordInLists(word);
}

void CSourceRichEditView::OnAddToDictionary() {
    if (m_services.addToDictionary) {
        m_services.addToDictionary(GetCurrentWord(false));
    }
}

bool CSourceRichEditView::GetCaretLineColumn(int& line, int& column) const {
    const QTextCursor cursor = m_pEdit->textCursor();
    // The line is the zero-based block number, and the column is one-based.
    line = cursor.blockNumber();
    column = cursor.positionInBlock() + 1;
    return true;
}

void CSourceRichEditView::OnEditFind() {
    const platform::TextRange selection = m_pBuffer->selection();
    // The dialog opens seeded with the selected text; false opens it for finding and true (in
    // OnEditReplace) for replacing.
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
    // Repeats the last search without opening the dialog.
    CFindReplaceDialog::FindNextWithLastSearch(window(), m_pBuffer.get(), m_pFindTarget.get());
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
        // Entries with no text become separators.
        if (item.text == nullptr) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        const UINT id = item.id;
        // Each item is enabled only when a handler is mapped for its id, and Undo also needs the
        // buffer to be able to undo. Choosing it routes the id as a command.
        action->setEnabled(HasCommandHandler(id) && (id != ID_EDIT_UNDO || m_pBuffer->canUndo()));
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    }
    // exec blocks until the menu closes; the menu and its actions go when it leaves scope.
    menu.exec(globalPosition);
}
