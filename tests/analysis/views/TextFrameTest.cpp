// A text document in the program's own document window, with the real views: the analyser's
// and the source view's commands reached through the frame's routing, on the sample installation.
#include "analysis/views/AnalysisClasses.h"
#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/StatFileWaitDialog.h"
#include "analysis/views/UndoWaitDialog.h"
#include "analysis/views/WordAnalyzerView.h"
#include "dictui/DictWordEntryAddDialog.h"
#include "platform/base/loop/PumpCadence.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "platform/ui/commands/CmdTarget.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/richtext/RemarkFormats.h"
#include "seams/CommandIds.h"
#include "shell/frames/ChildFrame.h"
#include "tests/analysis/LoadWaitWatch.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FreeProbe.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

namespace shell_test {
namespace {

using namespace program_ids;

void Press(QDialog& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

class TextFrameTest : public ShellTest {
protected:
    // Starts the program with the real classes of text documents; it opens an empty text.
    void StartWithText(const char* text) {
        settings.arguments = {};
        app_ = std::make_unique<CMainApp>(settings);
        RegisterShellClasses(*app_);
        RegisterAnalysisClasses(*app_);
        ASSERT_TRUE(app_->InitInstance());
        Source().GetBuffer().loadPlainText(text);
        Child().SetActiveView(&Source());
    }

    CChildFrame& Child() { return dynamic_cast<CChildFrame&>(*Frame().MDIGetActive()); }
    CSourceRichEditView& Source() {
        return dynamic_cast<CSourceRichEditView&>(*Child().GetUpperView());
    }
    CWordAnalyzerView& Analyzer() {
        return dynamic_cast<CWordAnalyzerView&>(*Child().GetAnalyzerView());
    }
    std::string SourceText() { return Source().GetWholeText().str(); }
    bool Enabled(UINT id) {
        CCmdUI state(id);
        state.DoUpdate(&Frame(), true);
        return state.enabled.value_or(false);
    }
    void Run(UINT id) { Frame().GetCommandBars().Execute(id); }

    void Analyse() {
        Run(ID_ANALYSE);
        ASSERT_TRUE(ProcessUntil([this] { return !Child().m_bAnalysing; }));
    }
};

// 32860 and 32962 as the main frame offers them: while nothing runs, while the text is analysed,
// while a count holds the statistics wait dialog (when no window closes either), and in a
// statistics window.
TEST_F(TextFrameTest, TheCountingCommandsAreOfferedWhileNothingRuns) {
    StartWithText("An apple and a zzzq, the apple tree.\r\n");
    auto* wait = MainAppServices::DialogAs<CStatFileWaitDlg>(App().m_pStatFileWaitDlg);
    ASSERT_NE(wait, nullptr);
    const auto during = [&](const char* state, bool addToHistory, bool statistics) {
        EXPECT_EQ(Enabled(ID_ADD_TO_HISTORY), addToHistory) << state;
        EXPECT_EQ(Enabled(ID_MULTI_FILE_STATISTICS), statistics) << state;
    };
    during("idle", true, true);
    Run(ID_ANALYSE);
    during("analysing", false, true);
    ASSERT_TRUE(ProcessUntil([this] { return !Child().m_bAnalysing; }));
    during("analysed", true, true);
    services_.HandleDialog([&](QDialog&) {
        during("counting", false, false);
        // No window closes while a count runs.
        EXPECT_FALSE(Child().close());
        EXPECT_FALSE(Frame().close());
        wait->EndWork();
    });
    wait->State().Reset();
    wait->DoModal();
    during("counted", true, true);

    ASSERT_NE(App().m_pStatTemplate->OpenDocumentFile(CString()), nullptr);
    services_.HandleDialogIfShown([](QDialog&) {});
    during("statistics window", false, true);
}

TEST_F(TextFrameTest, AnnotatingTheWholeTextShowsTheResultOnceAtTheEnd) {
    StartWithText("Algorithms sort the data. The data is big.\r\n");
    EXPECT_TRUE(Enabled(ID_REMARK_ALL));
    EXPECT_TRUE(Enabled(ID_REMARK_SELECTION));
    QTextEdit* editor = Source().GetEditor();
    int editorMoves = 0;
    const QMetaObject::Connection counting = QObject::connect(
        editor, &QTextEdit::cursorPositionChanged, [&editorMoves] { ++editorMoves; });
    bool remarkingDuringRun = false;
    services_.HandleDialog([this, &remarkingDuringRun](QDialog& dialog) {
        remarkingDuringRun = App().m_bRemarking;
        Press(dialog, IDOK);
    });
    Run(ID_REMARK_ALL);
    EXPECT_FALSE(remarkingDuringRun);
    EXPECT_FALSE(App().m_bRemarking);
    const std::string text = SourceText();
    // A harder word gets its remark; the basic vocabulary none.
    EXPECT_EQ(text.rfind("Algorithms[", 0), 0u) << text;
    EXPECT_EQ(text.find("The["), std::string::npos) << text;
    // The run left the selection where it was; the editor followed at most once.
    EXPECT_LE(editorMoves, 1);
    QObject::disconnect(counting);
    const platform::TextRange selection = Source().GetBuffer().selection();
    const QTextCursor cursor = editor->textCursor();
    EXPECT_EQ(cursor.selectionStart(), selection.start);
    EXPECT_EQ(cursor.selectionEnd(), selection.end);
    // The settings dialog cancelled: nothing more happens.
    services_.HandleDialog([](QDialog& dialog) { dialog.reject(); });
    Run(ID_REMARK_ALL);
    EXPECT_EQ(SourceText(), text);
}

// A text at the length limit: 标注全文 writes nothing and its end says how many words it left
// without a remark; a typed key and a paste that would pass the limit are refused whole.
TEST_F(TextFrameTest, AtTheTextLimitTheRunSaysWhatItLeftAndNothingIsTypedIn) {
    std::string text = "Algorithms sort the data.\n";
    while (text.size() + 80 < platform::RichTextBuffer::kTextLimit) {
        text += std::string(79, ' ') + "\n";
    }
    text += std::string(platform::RichTextBuffer::kTextLimit - text.size(), ' ');
    StartWithText(text.c_str());
    services_.HandleDialog([](QDialog& dialog) { Press(dialog, IDOK); });
    services_.AnswerMessageBox(IDOK);
    Run(ID_REMARK_ALL);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text,
              Cp936Text("文本已达到16777215个字符的上限，放不下更多标注：还有4个单词没有标注。"
                        "请删去一部分文本，或把文本分成几个文件再标注。"));
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    EXPECT_EQ(buffer.text(0, 30), text.substr(0, 30).c_str());
    EXPECT_EQ(buffer.length(), platform::RichTextBuffer::kTextLimit);

    QTextEdit* editor = Source().GetEditor();
    QTest::keyClick(editor, Qt::Key_A);
    QTest::keyClick(editor, Qt::Key_Return);
    QInputMethodEvent typed;
    typed.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(editor, &typed);
    QApplication::clipboard()->setText("pasted");
    editor->paste();
    EXPECT_EQ(buffer.text(0, 30), text.substr(0, 30).c_str());
    EXPECT_EQ(buffer.length(), platform::RichTextBuffer::kTextLimit);
    // A key that replaces a selection of its own length goes in.
    buffer.setSelection(0, 1);
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(buffer.text(0, 10), "blgorithms");
}

TEST_F(TextFrameTest, CtrlRAnnotatesTheWordAtTheCaretAfterTheWordDialog) {
    StartWithText("An apple  tree.");
    Source().GetBuffer().setSelection(9, 9); // between the two blanks
    EXPECT_FALSE(Enabled(ID_REMARK_CURRENT_WORD));
    Source().GetBuffer().setSelection(5, 5);
    EXPECT_TRUE(Enabled(ID_REMARK_CURRENT_WORD));
    services_.HandleDialog([](QDialog& word) {
        qobject_cast<QPlainTextEdit*>(GetDlgItem(&word, 1154))->setPlainText("fruit");
        Press(word, IDOK);
    });
    QTest::keyClick(Source().GetEditor(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(SourceText(), "An apple[fruit]  tree.");
    // The word is left selected, in the editor too.
    EXPECT_EQ(Source().GetBuffer().selection(), (platform::TextRange{3, 8}));
    EXPECT_EQ(Source().GetEditor()->textCursor().selectedText(), "apple");
}

TEST_F(TextFrameTest, DeletingRemarksRunsTheToolboxOnTheActiveText) {
    StartWithText("a [x] b [y] c");
    platform::CharFormat inserted; // every bracket is the annotation's
    inserted.characterStyle = remark::kRemarkStyle;
    Source().GetBuffer().setSelection(0, -1);
    Source().GetBuffer().setFormat(inserted, platform::CFM_STYLE);
    Source().GetBuffer().setSelection(0, 0);
    EXPECT_TRUE(Enabled(ID_DELETE_REMARKS));
    services_.HandleDialog([](QDialog& setting) { Press(setting, 1174); }); // "开始"
    Run(ID_DELETE_REMARKS);
    QDialog* toolbox = App().m_pRemarkNavigationDlg.get();
    ASSERT_TRUE(toolbox->isVisible());
    EXPECT_EQ(Source().GetEditor()->textCursor().selectedText(), "[x]");
    Press(*toolbox, 1178); // "删除"
    EXPECT_EQ(SourceText(), "a  b [y] c");
    EXPECT_EQ(Source().GetEditor()->textCursor().selectedText(), "[y]");
    Press(*toolbox, 1179); // "删除全部"
    EXPECT_EQ(SourceText(), "a  b  c");
    EXPECT_FALSE(toolbox->isVisible());
}

TEST_F(TextFrameTest, AnalysingFillsThePagesAndTheirCommandsActOnTheCheckedWords) {
    StartWithText("An apple and a zzzq, the apple tree.\r\n");
    Analyse();
    EXPECT_TRUE(Child().m_bAnalysed);
    EXPECT_EQ(App().m_nRunningAnalyses.load(), 0);
    CWordListView* page = Analyzer().GetPageView(0);
    ASSERT_GT(page->GetRows().size(), 0u);
    CString caption;
    Analyzer().GetTabMenuItemText(0, caption);
    EXPECT_NE(caption.Find("("), -1);
    const int apple = page->FindRow("apple");
    ASSERT_GE(apple, 0);

    // Only "apple" is checked.
    CListCtrl* list = page->GetListCtrl();
    for (int item = 0; item < list->GetItemCount(); ++item) {
        list->SetCheck(item, item == apple);
    }
    Child().SetActiveView(page);
    // A page carries the document's commands.
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_TRUE(Enabled(ID_REMARK_CHECKED));
    EXPECT_TRUE(Enabled(ID_ADD_CHECKED));
    services_.HandleDialog([](QDialog& style) { Press(style, IDOK); });
    Run(ID_REMARK_CHECKED);
    EXPECT_FALSE(App().m_bRemarking);
    EXPECT_NE(SourceText().find("apple["), std::string::npos) << SourceText();
    EXPECT_EQ(SourceText().find("tree["), std::string::npos) << SourceText();

    auto* addDialog = MainAppServices::DialogAs<CDictWordEntryAddDlg>(App().m_pAddWordDlg);
    ASSERT_NE(addDialog, nullptr);
    Run(ID_ADD_CHECKED);
    EXPECT_TRUE(addDialog->isVisible());
    EXPECT_EQ(list->GetItemText(apple, 5).str(),
              Cp936Text("标注").str() + "|" + Cp936Text("词典").str() + "|--");
    addDialog->hide();
}

// Gives the editor of the active text the keyboard focus, as a click into it does.
void FocusEditor(QWidget& window, QTextEdit& editor) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    editor.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(ProcessUntil([&editor] { return editor.hasFocus(); }));
}

TEST_F(TextFrameTest, ATextWhoseEditorHasTheFocusClosesAndTheProgramExits) {
    StartWithText("An apple a day.");
    FocusEditor(Frame(), *Source().GetEditor());
    services_.AnswerMessageBox(IDNO); // keep the changed text unsaved
    Run(ID_FILE_CLOSE);
    EXPECT_TRUE(Frames().empty());

    // Exit with a text, a page and an edited page open, the text's editor focused.
    ASSERT_NE(App().OpenDocumentFile(CString(MakeFile("a.txt"))), nullptr);
    FocusEditor(Frame(), *Source().GetEditor());
    App().OpenWebPage("http://browse.example/page.htm");
    ASSERT_NE(App().OpenDocumentFile(CString(MakeFile("edited.htm"))), nullptr);
    Frame().MDIActivate(Frames().front());
    FocusEditor(Frame(), *Source().GetEditor());
    App().AddUrlHistory("http://one/");
    Run(ID_APP_EXIT);
    app_.reset();
    EXPECT_TRUE(std::filesystem::exists(home_ + "/url.dat"));
}

// A text of megabytes opens at its beginning and is laid out step by step from the event loop,
// not whole before the window answers again.
TEST_F(TextFrameTest, ALargeTextOpensAtItsBeginningWithoutLayingItAllOut) {
    StartWithText("");
    Frame().show();
    std::string text;
    while (text.size() < 1'000'000) {
        text += "A line of a long text, " + std::to_string(text.size()) + ".\r\n";
    }
    Source().GetBuffer().loadPlainText(text);
    QTextEdit* editor = Source().GetEditor();
    EXPECT_EQ(editor->textCursor().position(), 0);
    EXPECT_EQ(editor->document()->lastBlock().layout()->lineCount(), 0);
    EXPECT_EQ(SourceText(), text);
}

// Lines of a large text, to be shown in the editor while they are laid out.
std::string LargeText(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i) {
        text += "Algorithms sort the data. The data is big.\r\n";
    }
    return text;
}

// A large text's window closes while the text is still being laid out, and its document is freed
// beside the GUI thread, by the time the program has gone.
TEST_F(TextFrameTest, ALargeTextsWindowClosesAndItsDocumentIsFreedBesideTheGuiThread) {
    StartWithText("");
    Frame().show();
    Source().GetBuffer().loadPlainText(LargeText(20000));
    ASSERT_FALSE(Source().GetBuffer().isLaidOutTo(-1));
    FreeProbe::Seen seen;
    new FreeProbe(Source().GetEditor()->document(), seen);
    services_.AnswerMessageBox(IDNO); // keep the changed text unsaved
    Run(ID_FILE_CLOSE);
    EXPECT_TRUE(Frames().empty());
    app_.reset();
    EXPECT_TRUE(seen.freed);
    EXPECT_FALSE(seen.onGuiThread);
}

// Undo and Redo of 标注全文 over a large shown text run part by part under the undo wait
// dialog, which no key stops: neither lays the text out whole at once, the selection stays on the
// user's word, the paragraph at the editor's top comes back to the top, and the text is exactly
// the one before the run, then the annotated one.
TEST_F(TextFrameTest, UndoAndRedoOfAnAnnotationRunUnderTheWaitInParts) {
    StartWithText("");
    Frame().show();
    constexpr int kChosen = 4000;
    const std::string text = LargeText(8000);
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    buffer.loadPlainText(text);
    QTextEdit* editor = Source().GetEditor();
    QTextDocument* document = editor->document();
    const auto chosen = [&] { return document->findBlockByNumber(kChosen); };
    const auto topOf = [&](const QTextBlock& block) {
        QTextCursor cursor(block);
        return editor->cursorRect(cursor).top();
    };
    const auto laidOut = [&] { return document->lastBlock().layout()->lineCount() > 0; };
    constexpr int kLayoutTimeoutMs = 120'000;
    // Every word of the run is a part of its own: each reading of the pump's clock is 50 ms on.
    auto* remarkWait = MainAppServices::DialogAs<CRemarkWaitDlg>(App().m_pRemarkWaitDlg);
    ASSERT_NE(remarkWait, nullptr);
    std::chrono::steady_clock::time_point now{};
    const auto moved = [&now] { return now += std::chrono::milliseconds(50); };
    remarkWait->SetPumpCadence(PumpCadence(PumpCadence::kInterval, moved));
    Source().SetUndoWaitClock(moved);
    services_.HandleDialog([](QDialog& dialog) { Press(dialog, IDOK); });
    Run(ID_REMARK_ALL);
    const std::string annotated = SourceText();
    ASSERT_NE(annotated, text);
    ASSERT_TRUE(ProcessUntil(laidOut, kLayoutTimeoutMs));
    buffer.setSelection(chosen().position(), chosen().position() + 10); // "Algorithms"
    QScrollBar* bar = editor->verticalScrollBar();
    bar->setValue(bar->value() + topOf(chosen()));
    const int top = topOf(chosen());

    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        bool waited = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* wait = qobject_cast<CUndoWaitDlg*>(QApplication::activeModalWidget());
            if (wait != nullptr && !waited) {
                waited = true;
                QTest::keyClick(wait, Qt::Key_Escape);
            }
        });
        watch.start(0);
        QTest::keyClick(editor, redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
        watch.stop();
        EXPECT_TRUE(waited);
        EXPECT_FALSE(laidOut());
        EXPECT_EQ(SourceText(), redo ? annotated : text);
        const platform::TextRange selection = buffer.selection();
        EXPECT_EQ(buffer.text(selection.start, selection.start + 10), "Algorithms");
        EXPECT_EQ(selection.start, chosen().position());
        EXPECT_TRUE(ProcessUntil(
            [&] { return chosen().layout()->lineCount() > 0 && topOf(chosen()) == top; },
            kLayoutTimeoutMs));
        ASSERT_TRUE(ProcessUntil(laidOut, kLayoutTimeoutMs));
    }
}

// A Replace All monitor due at every tenth replacement, as a wait dialog is now and then.
class EveryTenthReport : public platform::ReplaceMonitor {
public:
    bool IsDue() override { return ++asked_ % 10 == 0; }
    bool Report(double) override { return true; }

private:
    int asked_ = 0;
};

// Replace All over a large shown text that reports, then Undo and Redo: each goes part by part
// under the undo wait dialog, whose progress shows more than once; neither, nor the window's idle
// updates after it (which read the format at the caret, behind the last replacement), lays the
// text out at once; the texts are exactly the ones before and after the run.
TEST_F(TextFrameTest, UndoAndRedoOfReplaceAllOverALargeTextGoInPartsUnderTheWait) {
    StartWithText("");
    Frame().show();
    const std::string text = LargeText(8000);
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    buffer.loadPlainText(text);
    QTextDocument* document = Source().GetEditor()->document();
    const auto laidOut = [&] { return document->lastBlock().layout()->lineCount() > 0; };
    constexpr int kLayoutTimeoutMs = 120'000;
    ASSERT_TRUE(ProcessUntil(laidOut, kLayoutTimeoutMs));
    Source().GetEditor()->setTextCursor(QTextCursor(document)); // the caret at the start
    EveryTenthReport monitor;
    ASSERT_EQ(Source().SearchTarget().ReplaceAll(u"data", u"DATA", {}, &monitor), 16000);
    const std::string replaced = SourceText();
    // The run laid nothing out from its first report, and the editor's caret waits at the text's
    // start until the layout reaches the buffer's, behind the last replacement.
    QTextEdit* editor = Source().GetEditor();
    EXPECT_FALSE(laidOut());
    EXPECT_EQ(editor->textCursor().position(), 0);
    EXPECT_EQ(buffer.textUtf16(buffer.caret() - 4, buffer.caret() + 8), u"DATA is big.");
    EXPECT_EQ(buffer.document()->findBlock(buffer.caret()), document->lastBlock().previous());
    ASSERT_TRUE(
        ProcessUntil([&] { return laidOut() && editor->textCursor().position() == buffer.caret(); },
                     kLayoutTimeoutMs));
    // Every reading of the undo wait's clock is 50 ms on: it shows after some parts, and then
    // pumps at every part.
    std::chrono::steady_clock::time_point now{};
    Source().SetUndoWaitClock([&now] { return now += std::chrono::milliseconds(50); });

    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        std::vector<int> progress;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* wait = qobject_cast<CUndoWaitDlg*>(QApplication::activeModalWidget());
            if (wait != nullptr &&
                (progress.empty() || progress.back() != wait->ProgressPosition())) {
                progress.push_back(wait->ProgressPosition());
            }
        });
        watch.start(0);
        Run(redo ? ID_EDIT_REDO : ID_EDIT_UNDO);
        watch.stop();
        EXPECT_GT(progress.size(), 1u);
        EXPECT_EQ(SourceText(), redo ? replaced : text);
        App().OnIdle(0);
        EXPECT_FALSE(buffer.isLaidOutTo(buffer.caret()));
        EXPECT_FALSE(laidOut());
        ASSERT_TRUE(ProcessUntil(laidOut, kLayoutTimeoutMs));
    }
}

// Annotating a large text shown in the editor: the run's end does not lay the text out whole;
// the selection stays on the user's word, the paragraph at the editor's top comes back to the top
// and the editor's selection to the word once the layout (step by step from the event loop)
// reaches them, and one undo step takes the run back.
TEST_F(TextFrameTest, AnnotatingALargeTextKeepsTheSelectionAndTheTopLine) {
    StartWithText("");
    Frame().show();
    constexpr int kChosen = 4000;
    const std::string text = LargeText(8000);
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    buffer.loadPlainText(text);
    QTextEdit* editor = Source().GetEditor();
    QTextDocument* document = editor->document();
    const auto chosen = [&] { return document->findBlockByNumber(kChosen); };
    const auto topOf = [&](const QTextBlock& block) {
        QTextCursor cursor(block);
        return editor->cursorRect(cursor).top();
    };
    buffer.setSelection(chosen().position(), chosen().position() + 10); // "Algorithms"
    QScrollBar* bar = editor->verticalScrollBar();
    const int scrolled = bar->value() + topOf(chosen());
    ASSERT_TRUE(ProcessUntil([&] { return bar->maximum() >= scrolled; }));
    bar->setValue(scrolled);
    const int top = topOf(chosen());
    services_.HandleDialog([](QDialog& dialog) { Press(dialog, IDOK); });
    Run(ID_REMARK_ALL);
    ASSERT_NE(SourceText(), text);
    EXPECT_EQ(document->lastBlock().layout()->lineCount(), 0);
    const platform::TextRange selection = buffer.selection();
    EXPECT_EQ(selection.start, chosen().position());
    EXPECT_EQ(buffer.text(selection.start, selection.start + 10), "Algorithms");
    // The editor gets the selection back once the layout reaches it.
    constexpr int kLayoutTimeoutMs = 120'000;
    EXPECT_TRUE(ProcessUntil(
        [&] {
            return chosen().layout()->lineCount() > 0 && topOf(chosen()) == top &&
                   editor->textCursor().selectionStart() == selection.start &&
                   editor->textCursor().selectionEnd() == selection.end;
        },
        kLayoutTimeoutMs));
    EXPECT_TRUE(buffer.undo());
    EXPECT_EQ(SourceText(), text);
}

// "标注全文" with a selection over several lines, the editor focused: its focus comes back
// after the run without the whole text laid out at once (Qt measures such a selection against the
// whole text), and the editor gets the selection back once the layout reaches the text's end; a
// key typed before that gets it back at once and acts on it.
TEST_F(TextFrameTest, ASelectionOverSeveralLinesWaitsForTheLayoutAfterARun) {
    StartWithText("");
    Frame().show();
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    QTextEdit* editor = Source().GetEditor();
    QTextDocument* document = editor->document();
    enum class After { Waiting, Typing, Copying };
    for (const After after : {After::Waiting, After::Typing, After::Copying}) {
        SCOPED_TRACE(static_cast<int>(after));
        buffer.loadPlainText(LargeText(8000));
        ASSERT_TRUE(ProcessUntil([&] { return buffer.isLaidOutTo(-1); }, 120'000));
        buffer.setSelection(document->findBlockByNumber(2).position(),
                            document->findBlockByNumber(5).position());
        FocusEditor(Frame(), *editor);
        const std::string selected =
            buffer.text(buffer.selection().start, buffer.selection().end).str();
        services_.HandleDialog([](QDialog& dialog) { Press(dialog, IDOK); });
        Run(ID_REMARK_ALL);
        // As the wait dialog gives the focus back to the window's editor.
        FocusEditor(Frame(), *editor);
        EXPECT_EQ(document->lastBlock().layout()->lineCount(), 0);
        const platform::TextRange selection = buffer.selection();
        EXPECT_EQ(buffer.text(selection.start, selection.start + 10), "Algorithms");
        EXPECT_EQ(buffer.text(selection.start, selection.end).str(), selected);
        if (after == After::Typing) {
            QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
            EXPECT_TRUE(buffer.isLaidOutTo(-1));
            EXPECT_EQ(editor->textCursor().selectionStart(), selection.start);
            EXPECT_EQ(editor->textCursor().selectionEnd(), selection.end + 1);
        } else if (after == After::Copying) {
            // The menu's Copy copies the selection the run kept, not the parked caret's nothing.
            QApplication::clipboard()->clear();
            Run(ID_EDIT_COPY);
            EXPECT_TRUE(buffer.isLaidOutTo(-1));
            EXPECT_EQ(QApplication::clipboard()->text(),
                      editor->document()->toPlainText().mid(selection.start,
                                                            selection.end - selection.start));
            EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
        } else {
            EXPECT_TRUE(ProcessUntil(
                [&] {
                    return editor->textCursor().selectionStart() == selection.start &&
                           editor->textCursor().selectionEnd() == selection.end;
                },
                120'000));
            EXPECT_TRUE(buffer.isLaidOutTo(-1));
        }
        EXPECT_EQ(buffer.selection(), (platform::TextRange{editor->textCursor().selectionStart(),
                                                           editor->textCursor().selectionEnd()}));
    }
}

// Ctrl+End in a text still being laid out lays it out to its end under the wait dialog, with
// the event loop served on the way; the dialog's Stop leaves the caret where it was and the rest
// of the layout to the event loop.
TEST_F(TextFrameTest, CtrlEndInATextStillLaidOutWaitsUnderTheDialog) {
    StartWithText("");
    Frame().show();
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    QTextEdit* editor = Source().GetEditor();
    // Every reading of the wait's clock is 50 ms on: the dialog shows after a few steps.
    std::chrono::steady_clock::time_point now{};
    Source().SetLayoutWaitClock([&] { return now += std::chrono::milliseconds(50); });
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "to the end");
        buffer.loadPlainText(LargeText(20000));
        FocusEditor(Frame(), *editor);
        ASSERT_FALSE(buffer.isLaidOutTo(-1));
        LoadWaitWatch watch(stop);
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        EXPECT_GT(watch.Stop(), 0);
        EXPECT_EQ(buffer.isLaidOutTo(-1), !stop);
        const int caret = stop ? 0 : buffer.length();
        EXPECT_EQ(editor->textCursor().position(), caret);
        EXPECT_EQ(buffer.selection(), (platform::TextRange{caret, caret}));
        if (stop) {
            EXPECT_TRUE(ProcessUntil([&] { return buffer.isLaidOutTo(-1); }, 120'000));
        }
    }
}

// The scroll bar's thumb dragged to the bottom of a text still being laid out: the text is laid
// out to its end under the wait dialog while the view stays where it was, then the view shows the
// text's end; stopped, the view stays and the rest of the layout goes on from the event loop.
TEST_F(TextFrameTest, DraggingTheThumbToTheBottomDuringTheLayoutWaitsUnderTheDialog) {
    StartWithText("");
    Frame().show();
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    QScrollBar* bar = Source().GetEditor()->verticalScrollBar();
    std::chrono::steady_clock::time_point now{};
    Source().SetLayoutWaitClock([&] { return now += std::chrono::milliseconds(50); });
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "to the end");
        buffer.loadPlainText(LargeText(20000));
        ASSERT_TRUE(ProcessUntil([&] { return bar->maximum() > 0; }));
        ASSERT_FALSE(buffer.isLaidOutTo(-1));
        int valueDuringTheWait = -1;
        LoadWaitWatch watch(stop, [&] { valueDuringTheWait = bar->value(); });
        bar->setValue(0);
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->maximum());
        bar->setSliderDown(false);
        EXPECT_GT(watch.Stop(), 0);
        EXPECT_EQ(valueDuringTheWait, 0);
        EXPECT_EQ(buffer.isLaidOutTo(-1), !stop);
        if (stop) {
            EXPECT_EQ(bar->value(), 0);
            EXPECT_TRUE(ProcessUntil([&] { return buffer.isLaidOutTo(-1); }, 120'000));
        } else {
            EXPECT_EQ(bar->value(), bar->maximum());
        }
    }
}

// The thumb dragged to the middle of a text still being laid out: the editor's range draws the
// height laid out so far over the whole text, so the middle lies beyond it. The text is laid out
// down to the thumb's screen under the wait dialog while the view stays where it was, then the
// view goes there, the rest left to the event loop; stopped, the view stays.
TEST_F(TextFrameTest, DraggingTheThumbBeyondTheLayoutWaitsUnderTheDialog) {
    StartWithText("");
    Frame().show();
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    QTextEdit* editor = Source().GetEditor();
    QScrollBar* bar = editor->verticalScrollBar();
    std::chrono::steady_clock::time_point now{};
    Source().SetLayoutWaitClock([&] { return now += std::chrono::milliseconds(50); });
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "to the middle");
        buffer.loadPlainText(LargeText(20000));
        const int screen = editor->viewport()->height();
        // Once a part of the text is laid out, the range is drawn out over the whole text.
        ASSERT_TRUE(ProcessUntil([&] {
            return bar->maximum() > 0 && !buffer.isLaidOutToHeight(bar->maximum() / 2 + screen);
        }));
        bar->setValue(0);
        const int middle = bar->maximum() / 2;
        const int bottom = middle + screen;
        int valueDuringTheWait = -1;
        LoadWaitWatch watch(stop, [&] { valueDuringTheWait = bar->value(); });
        bar->setSliderDown(true);
        bar->setSliderPosition(middle);
        bar->setSliderDown(false);
        EXPECT_GT(watch.Stop(), 0);
        EXPECT_EQ(valueDuringTheWait, 0);
        EXPECT_EQ(buffer.isLaidOutToHeight(bottom), !stop);
        EXPECT_FALSE(buffer.isLaidOutTo(-1));
        EXPECT_EQ(bar->value(), stop ? 0 : middle);
        EXPECT_TRUE(ProcessUntil([&] { return buffer.isLaidOutTo(-1); }, 120'000));
    }
}

TEST_F(TextFrameTest, AnOpenedDocumentsUpperViewIsActiveAndHasTheFocus) {
    StartWithText("");
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    ASSERT_NE(App().OpenDocumentFile(CString(MakeFile("a.txt"))), nullptr);
    ASSERT_TRUE(ProcessUntil([this] { return Source().GetEditor()->hasFocus(); }));
    EXPECT_EQ(Child().GetActiveView(), &Source());

    App().OpenWebPage("http://browse.example/page.htm");
    EXPECT_EQ(Child().GetActiveView(), Child().GetUpperView()->GetView());
}

TEST_F(TextFrameTest, TheFontBoxesFormatTheSelectionAndFollowIt) {
    StartWithText("abc def");
    platform::RichTextBuffer& buffer = Source().GetBuffer();
    QComboBox* name = Child().m_pFontNameCombo;
    QComboBox* size = Child().m_pFontSizeCombo;
    const auto type = [](QComboBox* box, const QString& text) {
        box->setEditText(text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    };
    // A typed value applies on Return: the box's current item, and a face the list lacks.
    const QString currentFace = name->itemText(std::max(name->currentIndex(), 0));
    const QString missingFace = "Quorin Test Face";
    buffer.setSelection(0, 3);
    type(size, "20");
    type(name, currentFace);
    EXPECT_EQ(buffer.getFormat().height, 400);
    EXPECT_EQ(QString::fromStdU16String(buffer.getFormat().face), currentFace);
    buffer.setSelection(4, 7);
    Child().UpdateFormatBar();
    const int height = buffer.getFormat().height;
    EXPECT_NE(height, 400);
    EXPECT_EQ(size->currentText(), QString::number(height / 20.0));
    type(name, missingFace);
    EXPECT_EQ(QString::fromStdU16String(buffer.getFormat().face), missingFace);
    // A size that is no number changes nothing, and typed sizes stay out of the list.
    type(size, "big");
    EXPECT_EQ(buffer.getFormat().height, height);
    EXPECT_EQ(size->findText("big"), -1);
    EXPECT_EQ(size->count(), 16);
    // The size applied last, typed again for the other word after the box followed it.
    type(size, "20");
    EXPECT_EQ(buffer.getFormat().height, 400);

    // The boxes follow the selection; a mixed selection leaves them empty.
    Source().setFocus();
    buffer.setSelection(1, 2);
    Child().UpdateFormatBar();
    EXPECT_EQ(size->currentText(), "20");
    EXPECT_EQ(name->currentText(), currentFace);
    buffer.setSelection(0, 7);
    Child().UpdateFormatBar();
    EXPECT_EQ(size->currentText(), "");
    EXPECT_EQ(name->currentText(), "");
}

} // namespace
} // namespace shell_test
