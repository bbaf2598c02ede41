// Editing large texts as a user does, with an editor showing the buffer's document.
// - Replace All under the wait dialog, as the find dialog runs it: the cost per replacement at
//   400 and 4,000 matches in texts of short lines like a licence's, one match in about 280
//   characters (goal: at 4,000 within 1.5x of that at 400), and the longest pause of the event
//   loop during the run (goal: 100 ms).
// - A second document opened beside a laid-out text of 1, 5 and 16 MB in the main window's tabbed
//   workspace: the time to show it, and the longest pause of the event loop in the second after.
// - A text of 1, 5 and 16 MB loaded into a shown editor in slices under the wait dialog: the time
//   to its first screen, the longest pause of the event loop from the load's start until the text
//   is laid out to its end (goal: 100 ms), and the time to the end; beside it, in the same run,
//   the load in one piece and Qt's own step-by-step layout of the same text (setPlainText).
// - A key typed into the middle of a shown text of 1 and 16 MB laid out to its end.
// - Undo, then Redo, of an annotation and of Replace All over a shown text of 1, 5 and 16 MB: the
//   longest pause of the event loop until the first screen (goal: 100 ms), in parts under the
//   wait dialog as the text view runs it and in one hold beside it.
// - A text of 1, 5 and 16 MB in the main program's text window: "标注全文" with a selection over
//   several lines and the editor focused, the longest pause of the event loop from the run's end
//   until the editor shows the selection again (goal: 100 ms); Ctrl+End right after the text
//   was loaded, the longest pause until the caret stands at the text's end (goal: 100 ms); the
//   scroll bar's thumb dragged to the bottom then, the longest pause until the text's end shows
//   (goal: 100 ms), and to the middle at 5 and 16 MB, the longest pause until the view shows the
//   text there (goal: 100 ms); keys typed into the middle of the text laid out to its end; the
//   window closed, how long the close holds the GUI thread and its longest pause until the text is
//   freed (goal: 100 ms).
#include "PauseProbe.h"
#include "QtBenchMain.h"
#include "analysis/views/LoadWaitDialog.h"
#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/UndoWaitDialog.h"
#include "platform/base/text/TextSearch.h"
#include "platform/richedit/RichTextBuffer.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/dialogs/ReplaceWaitDialog.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/widgets/DialogItem.h"
#include "seams/CommandIds.h"
#include "shell/app/MainApp.h"
#include "shell/app/ShellClasses.h"
#include "shell/frames/ChildFrame.h"
#include "shell/frames/MainFrame.h"
#include "tests/support/FreeProbe.h"
#include "tests/support/SampleInstallationFolders.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

using bench::PauseProbe;

// Lines of about 280 characters, each with one "License".
std::string MatchLines(int lines) {
    std::string text;
    for (int line = 0; line < lines; ++line) {
        text += "Line " + std::to_string(line) +
                " of the text, under the License and its terms; the quick brown fox jumps over "
                "the lazy dog while the words go on to fill the line to a length that is like "
                "that of a paragraph in the licence texts, with some more words at its end and "
                "then a few more.\n";
    }
    return text;
}

// Short lines as in the licences (about 47 characters), one "License" in every sixth line:
// a match in about 280 characters.
std::string LicenceLines(int matches) {
    std::string text;
    for (int match = 0; match < matches; ++match) {
        text += "  " + std::to_string(match) + ". Terms under the License for use and copying\n";
        for (int line = 0; line < 5; ++line) {
            text += "  the quick brown fox jumps over the lazy dog again\n";
        }
    }
    return text;
}

// An editor in window showing document.
QTextEdit* ShowEditor(QWidget& window, QTextDocument* document) {
    auto* editor = new QTextEdit(&window);
    editor->setDocument(document);
    editor->resize(800, 600);
    editor->show();
    return editor;
}

void WaitForLayout(const QTextDocument& document) {
    while (document.lastBlock().layout()->lineCount() == 0) {
        QApplication::processEvents();
    }
}

// Replace All as the find dialog runs it in the main program: under the wait dialog, which
// shows after a moment and then lets the event loop run every few tens of milliseconds, over an
// editor that shows a text of short lines laid out to its end.
void BM_ReplaceAllShown(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    const std::string text = LicenceLines(matches);
    QWidget window;
    window.resize(800, 600);
    window.show();
    double longestPause = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::RichTextBuffer buffer;
        QTextEdit* editor = ShowEditor(window, buffer.document());
        buffer.loadPlainText(text);
        editor->setTextCursor(QTextCursor(buffer.document())); // as the text view seats it
        WaitForLayout(*buffer.document());
        CReplaceWaitDlg wait(&window);
        state.ResumeTiming();
        PauseProbe probe;
        const int replaced = wait.Run([&](platform::ReplaceMonitor& monitor) {
            return buffer.ReplaceAll(u"License", u"LICENCE", platform::SearchOptions{}, &monitor);
        });
        QApplication::processEvents();
        longestPause = std::max(longestPause, probe.Longest());
        state.PauseTiming();
        if (replaced != matches) {
            state.SkipWithError("wrong count");
        }
        delete editor;
        state.ResumeTiming();
    }
    state.counters["per_match"] = benchmark::Counter(
        matches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["longest_pause_ms"] = longestPause;
}
BENCHMARK(BM_ReplaceAllShown)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

// A frame of the workspace holding a text editor.
class EditorFrame : public CMDIChildWnd {
public:
    explicit EditorFrame(QTextDocument* document) : document_(document) {}
    bool OnCreateClient(CCreateContext*) override {
        auto* editor = new QTextEdit;
        editor->setDocument(document_);
        setWidget(editor);
        return true;
    }

private:
    QTextDocument* document_;
};

void BM_SecondDocumentBeside(benchmark::State& state) {
    const std::int64_t bytes = state.range(0) * 1000000;
    const std::string line = MatchLines(1);
    std::string text;
    while (static_cast<std::int64_t>(text.size()) < bytes) {
        text += line;
    }
    CMDIFrameWnd mainFrame;
    mainFrame.resize(1000, 700);
    mainFrame.show();
    platform::RichTextBuffer big;
    auto* first = new EditorFrame(big.document());
    first->LoadFrame(0, &mainFrame, nullptr);
    first->showMaximized();
    big.loadPlainText(text);
    WaitForLayout(*big.document());
    double longestPause = 0;
    for (auto _ : state) {
        platform::RichTextBuffer small;
        small.loadPlainText("a second document");
        auto* second = new EditorFrame(small.document());
        second->LoadFrame(0, &mainFrame, nullptr);
        second->showMaximized();
        mainFrame.GetMdiArea()->setActiveSubWindow(second);
        QApplication::processEvents();
        state.PauseTiming();
        // The event loop for a second.
        PauseProbe probe;
        while (probe.Elapsed() < 1000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        longestPause = std::max(longestPause, probe.Longest());
        mainFrame.GetMdiArea()->setActiveSubWindow(first);
        delete second;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_pause_ms"] = longestPause;
}
BENCHMARK(BM_SecondDocumentBeside)
    ->Arg(1)
    ->Arg(5)
    ->Arg(16)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Text of licence-like short lines, megabytes long.
std::string LicenceText(std::int64_t megabytes) {
    const std::string block = LicenceLines(1000);
    std::string text;
    text.reserve(
        static_cast<size_t>(megabytes * 1000000 + static_cast<std::int64_t>(block.size())));
    while (static_cast<std::int64_t>(text.size()) < megabytes * 1000000) {
        text += block;
    }
    return text;
}

// A text loaded into a shown editor: by the editor's own setPlainText (load 0), through the
// buffer in one piece (1), or through the buffer in slices under the text view's wait dialog (2),
// as the text document opens it; then the event loop runs until the text is laid out to its end.
// The iteration's time is the load to its first screen; the longest pause counts from the load's
// start (a load in one piece is one pause).
void BM_OpenLargeText(benchmark::State& state) {
    const std::string text = LicenceText(state.range(0));
    const int load = static_cast<int>(state.range(1));
    const QString plain = QString::fromStdString(text);
    QWidget window;
    window.resize(800, 600);
    window.show();
    double longestPause = 0;
    double toEnd = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::RichTextBuffer buffer;
        QTextDocument bare;
        QTextDocument& document = load != 0 ? *buffer.document() : bare;
        QTextEdit* editor = ShowEditor(window, &document);
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // The text view seats its editor anew as a load ends, at the text's start.
        QObject::connect(&buffer, &platform::RichTextBuffer::loaded, editor, [&] {
            QTextDocument scratch;
            editor->setDocument(&scratch);
            editor->setDocument(&document);
        });
        PauseProbe probe;
        if (load == 0) {
            editor->setPlainText(plain);
        } else if (load == 1) {
            buffer.loadPlainText(text);
        } else {
            CLoadWaitDlg wait(&window);
            wait.Run([&](platform::LoadMonitor& monitor) {
                return buffer.loadPlainText(text, platform::TextEncoding::Cp936, &monitor);
            });
        }
        editor->viewport()->repaint();
        state.PauseTiming();
        while (document.lastBlock().layout()->lineCount() == 0) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        toEnd = std::max(toEnd, static_cast<double>(clock.elapsed()));
        longestPause = std::max(longestPause, probe.Longest());
        delete editor;
        state.ResumeTiming();
    }
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["to_end_ms"] = toEnd;
}
BENCHMARK(BM_OpenLargeText)
    ->ArgsProduct({{1, 5, 16}, {2, 1, 0}})
    ->ArgNames({"MB", "load"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Inserts a remark of three parts in two formats behind every word of six letters or more,
// as an annotation run does: one undo group with the layout deferred, paused for the event loop
// every 1,000 remarks (a run that looks its words up pauses at its wait dialog's pumps, every few
// tens of milliseconds of its work: about as often).
void RemarkLongWords(platform::RichTextBuffer& buffer) {
    const std::u16string text = buffer.characters(0, -1);
    std::vector<int> ends;
    int letters = 0;
    for (int at = 0; at < static_cast<int>(text.size()); ++at) {
        const char16_t unit = text[static_cast<size_t>(at)];
        const bool letter = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
        if (!letter && letters >= 6) {
            ends.push_back(at);
        }
        letters = letter ? letters + 1 : 0;
    }
    platform::CharFormat remark = buffer.insertionFormatAt(0);
    remark.autoColor = false;
    remark.color = 0x0000FF;
    remark.characterStyle = u"Remark";
    platform::CharFormat phonetic = remark;
    phonetic.face = u"Quorin Phonetic";
    const std::vector<platform::FormattedText> parts{
        {u"[", remark}, {u"ɪɡˈzæmpəl", phonetic}, {u"例子]", remark}};
    constexpr size_t kRemarksAPause = 1000;
    buffer.beginDeferredLayout();
    buffer.beginUndoGroup();
    int inserted = 0;
    for (size_t index = 0; index < ends.size(); ++index) {
        inserted += buffer.insertFormatted(ends[index] + inserted, parts, true);
        if ((index + 1) % kRemarksAPause == 0) {
            buffer.pauseUndoGroup([] { QApplication::processEvents(); });
        }
    }
    buffer.endUndoGroup();
    buffer.endDeferredLayout();
}

// An undo or redo as the text view runs it: that of a step made in parts under the undo wait
// dialog.
void UndoOrRedo(QWidget& window, platform::RichTextBuffer& buffer, bool redo) {
    if (!(redo ? buffer.redoIsLarge() : buffer.undoIsLarge())) {
        static_cast<void>(redo ? buffer.redo() : buffer.undo());
        return;
    }
    CUndoWaitDlg wait(&window,
                      redo ? CUndoWaitDlg::Direction::Redo : CUndoWaitDlg::Direction::Undo);
    wait.Run([&](platform::UndoMonitor& monitor) {
        static_cast<void>(redo ? buffer.redo(&monitor) : buffer.undo(&monitor));
    });
}

// Undo, then Redo, of a large change to a shown text of 1, 5 and 16 MB laid out to its end: an
// annotation of its longer words (change 0) or Replace All of one word in about 280 characters
// under the wait dialog (1). Each as the text view runs it (way 0), or in one hold of the GUI
// thread with the layout live, undoing every part of the step one after the other (1). The
// iteration's time is the undo and the redo; the longest pause of the event loop counts from each
// one's start until it has drawn its first screen (undo_pause_ms), and until the text is laid out
// to its end again (laid_out_pause_ms); the texts after each equal those before. The editor's
// caret stands at the text's start, where the text view seats it after a load and parks it during
// a run (a caret left at the text's end, as the load leaves a bare editor's, would have Qt lay the
// whole text out at its first blink). Replace All itself: its time (replace_ms) and the longest
// pause of the event loop until the text is laid out again after it (replace_pause_ms).
void BM_UndoLargeChange(benchmark::State& state) {
    const int change = static_cast<int>(state.range(1));
    const bool inParts = state.range(2) == 0;
    std::string text = LicenceText(state.range(0));
    if (change == 0) {
        // The remarks make the text about a tenth longer: annotated, it is of the size named.
        text.resize(text.size() / 11 * 10);
    }
    QWidget window;
    window.resize(800, 600);
    window.show();
    double undoPause = 0;
    double laidOutPause = 0;
    double replaceTime = 0;
    double replacePause = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::RichTextBuffer buffer;
        QTextEdit* editor = ShowEditor(window, buffer.document());
        buffer.loadPlainText(text);
        editor->setTextCursor(QTextCursor(buffer.document()));
        WaitForLayout(*buffer.document());
        const std::u16string before = buffer.wholeTextUtf16();
        if (change == 0) {
            RemarkLongWords(buffer);
            WaitForLayout(*buffer.document());
        } else {
            CReplaceWaitDlg wait(&window);
            PauseProbe probe;
            QElapsedTimer clock;
            clock.start();
            wait.Run([&](platform::ReplaceMonitor& monitor) {
                return buffer.ReplaceAll(u"License", u"LICENCE", platform::SearchOptions{},
                                         &monitor);
            });
            replaceTime = std::max(replaceTime, static_cast<double>(clock.elapsed()));
            WaitForLayout(*buffer.document());
            replacePause = std::max(replacePause, probe.Longest());
        }
        const std::u16string after = buffer.wholeTextUtf16();
        bool same = true;
        for (const bool redo : {false, true}) {
            state.ResumeTiming();
            PauseProbe probe;
            if (inParts) {
                UndoOrRedo(window, buffer, redo);
            } else {
                QTextDocument& document = *buffer.document();
                while (redo ? document.isRedoAvailable() : document.isUndoAvailable()) {
                    static_cast<void>(redo ? document.redo() : document.undo());
                }
            }
            editor->viewport()->repaint();
            state.PauseTiming();
            undoPause = std::max(undoPause, probe.Longest());
            WaitForLayout(*buffer.document());
            laidOutPause = std::max(laidOutPause, probe.Longest());
            same = same && buffer.wholeTextUtf16() == (redo ? after : before);
        }
        if (!same) {
            state.SkipWithError("the text differs");
        }
        delete editor;
        state.ResumeTiming();
    }
    state.counters["undo_pause_ms"] = undoPause;
    state.counters["laid_out_pause_ms"] = laidOutPause;
    if (change == 1) {
        state.counters["replace_ms"] = replaceTime;
        state.counters["replace_pause_ms"] = replacePause;
    }
}
BENCHMARK(BM_UndoLargeChange)
    ->ArgsProduct({{1, 5, 16}, {0, 1}, {0, 1}})
    ->ArgNames({"MB", "change", "way"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Keys typed into the middle of a shown text laid out to its end, each followed by a pass of the
// event loop that draws the editor.
void BM_TypeIntoLargeText(benchmark::State& state) {
    const std::string text = LicenceText(state.range(0));
    QWidget window;
    window.resize(800, 600);
    window.show();
    platform::RichTextBuffer buffer;
    QTextEdit* editor = ShowEditor(window, buffer.document());
    buffer.loadPlainText(text);
    WaitForLayout(*buffer.document());
    buffer.document()->size();
    buffer.setSelection(buffer.length() / 2, buffer.length() / 2);
    QTextCursor middle = editor->textCursor();
    middle.setPosition(buffer.length() / 2);
    editor->setTextCursor(middle);
    editor->ensureCursorVisible();
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
        editor->viewport()->repaint();
        QApplication::processEvents();
    }
    delete editor;
}
BENCHMARK(BM_TypeIntoLargeText)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// The main program on a copy of the sample installation, its questions answered from a script,
// with a text window that shows text in its focused editor.
class ProgramWithText {
public:
    explicit ProgramWithText(const std::string& text) {
        UseSampleInstallation(folder_, QUORIN_SAMPLE_INSTALLATION);
        MainAppSettings settings;
        settings.pluginCheckMs = 3600 * 1000;
        settings.updateCheckMs = 3600 * 1000;
        settings.showSplash = false;
        settings.programName = QStringLiteral("quorin");
        app_ = std::make_unique<CMainApp>(settings);
        RegisterProgramClasses(*app_);
        started_ = app_->InitInstance();
        if (!started_) {
            return;
        }
        Frame().show();
        Source().GetBuffer().loadPlainText(text);
        Child().SetActiveView(&Source());
        FocusEditor();
    }

    // False, with the benchmark skipped, when the program did not start.
    bool Started(benchmark::State& state) const {
        if (!started_) {
            state.SkipWithError("the program did not start");
        }
        return started_;
    }
    CMainFrame& Frame() { return *app_->GetMainFrameWnd(); }
    CMDIChildWnd& Child() { return *Frame().MDIGetActive(); }
    CSourceRichEditView& Source() {
        return dynamic_cast<CSourceRichEditView&>(
            *dynamic_cast<CChildFrame&>(Child()).GetUpperView());
    }
    QTextEdit& Editor() { return *Source().GetEditor(); }
    // Gives the editor the focus, as a click into it or the end of a wait dialog does.
    void FocusEditor() {
        Frame().activateWindow();
        QApplication::setActiveWindow(&Frame());
        Editor().setFocus(Qt::MouseFocusReason);
        while (!Editor().hasFocus()) {
            QApplication::processEvents();
        }
    }
    void Run(UINT id) { Frame().GetCommandBars().Execute(id); }
    bool EditorShowsTheSelection() {
        const platform::TextRange selection = Source().GetBuffer().selection();
        const QTextCursor cursor = Editor().textCursor();
        return cursor.selectionStart() == selection.start && cursor.selectionEnd() == selection.end;
    }

    ScriptedUiServices services;

private:
    TemporaryFolder folder_;
    std::unique_ptr<CMainApp> app_;
    bool started_ = false;
};

// "标注全文" with a selection over three paragraphs near the text's top and the editor focused,
// once the text is laid out: the longest pause during the run, and from the run's end (the
// editor's focus given back) until the editor shows the selection again.
void BM_RemarkAllWithASelection(benchmark::State& state) {
    const std::string text = LicenceText(state.range(0));
    double runPause = 0;
    double afterPause = 0;
    double selectionBack = 0;
    for (auto _ : state) {
        ProgramWithText program(text);
        if (!program.Started(state)) {
            break;
        }
        QTextDocument& document = *program.Editor().document();
        WaitForLayout(document);
        program.Source().GetBuffer().setSelection(document.findBlockByNumber(2).position(),
                                                  document.findBlockByNumber(5).position());
        program.services.HandleDialog([](QDialog& dialog) {
            qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, IDOK))->click();
        });
        PauseProbe during;
        program.Run(program_ids::ID_REMARK_ALL);
        runPause = std::max(runPause, during.Longest());
        QElapsedTimer clock;
        clock.start();
        PauseProbe after;
        program.FocusEditor();
        while (!program.EditorShowsTheSelection() ||
               document.lastBlock().layout()->lineCount() == 0) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        afterPause = std::max(afterPause, after.Longest());
        selectionBack = std::max(selectionBack, static_cast<double>(clock.elapsed()));
    }
    state.counters["run_pause_ms"] = runPause;
    state.counters["after_pause_ms"] = afterPause;
    state.counters["selection_back_ms"] = selectionBack;
}
BENCHMARK(BM_RemarkAllWithASelection)
    ->Arg(1)
    ->Arg(5)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Ctrl+End right after a text was loaded into the focused editor, while the rest of it is laid
// out from the event loop: the longest pause until the caret stands at the text's end, and the
// time to it.
void BM_JumpToTheEndDuringTheLayout(benchmark::State& state) {
    const std::string text = LicenceText(state.range(0));
    double longestPause = 0;
    double toEnd = 0;
    for (auto _ : state) {
        ProgramWithText program(text);
        if (!program.Started(state)) {
            break;
        }
        QTextEdit& editor = program.Editor();
        const int end = program.Source().GetBuffer().length();
        QElapsedTimer clock;
        clock.start();
        PauseProbe probe;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&editor, &press);
        QApplication::sendEvent(&editor, &release);
        while (editor.textCursor().position() != end) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        editor.viewport()->repaint();
        longestPause = std::max(longestPause, probe.Longest());
        toEnd = std::max(toEnd, static_cast<double>(clock.elapsed()));
    }
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["to_end_ms"] = toEnd;
}
BENCHMARK(BM_JumpToTheEndDuringTheLayout)
    ->Arg(1)
    ->Arg(5)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The scroll bar's thumb dragged to the bottom right after a text was loaded into the text
// window, and held there (moved again at each pass of the event loop, as a hand does) until the
// text is laid out to its end and shown there: the longest pause, and the time to it.
void BM_DragToTheBottomDuringTheLayout(benchmark::State& state) {
    const std::string text = LicenceText(state.range(0));
    double longestPause = 0;
    double toEnd = 0;
    for (auto _ : state) {
        ProgramWithText program(text);
        if (!program.Started(state)) {
            break;
        }
        QTextEdit& editor = program.Editor();
        QScrollBar& bar = *editor.verticalScrollBar();
        QElapsedTimer clock;
        clock.start();
        PauseProbe probe;
        bar.setSliderDown(true);
        while (!program.Source().GetBuffer().isLaidOutTo(-1) || bar.value() != bar.maximum()) {
            bar.setSliderPosition(bar.maximum());
            editor.viewport()->repaint();
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        bar.setSliderDown(false);
        editor.viewport()->repaint();
        longestPause = std::max(longestPause, probe.Longest());
        toEnd = std::max(toEnd, static_cast<double>(clock.elapsed()));
    }
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["to_end_ms"] = toEnd;
}
BENCHMARK(BM_DragToTheBottomDuringTheLayout)
    ->Arg(1)
    ->Arg(5)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The scroll bar's thumb dragged to the middle right after a text was loaded into the text
// window, once the editor's range draws the height laid out so far over the whole text (the
// middle then lies beyond what is laid out), and held still there until the view shows the text
// there: the longest pause, and the time to it.
void BM_DragToTheMiddleDuringTheLayout(benchmark::State& state) {
    const std::string text = LicenceText(state.range(0));
    double longestPause = 0;
    double toMiddle = 0;
    for (auto _ : state) {
        ProgramWithText program(text);
        if (!program.Started(state)) {
            break;
        }
        QTextEdit& editor = program.Editor();
        QScrollBar& bar = *editor.verticalScrollBar();
        const platform::RichTextBuffer& buffer = program.Source().GetBuffer();
        const int screen = editor.viewport()->height();
        while (bar.maximum() == 0 || buffer.isLaidOutToHeight(bar.maximum() / 2 + screen)) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        QElapsedTimer clock;
        clock.start();
        PauseProbe probe;
        bar.setSliderDown(true);
        const int middle = bar.maximum() / 2;
        bar.setSliderPosition(middle);
        editor.viewport()->repaint();
        while (bar.value() != middle || !buffer.isLaidOutToHeight(middle + screen)) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        editor.viewport()->repaint();
        bar.setSliderDown(false);
        longestPause = std::max(longestPause, probe.Longest());
        toMiddle = std::max(toMiddle, static_cast<double>(clock.elapsed()));
    }
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["to_middle_ms"] = toMiddle;
}
BENCHMARK(BM_DragToTheMiddleDuringTheLayout)
    ->Arg(5)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The text window closed (its changes not saved) once its text of 1, 5 and 16 MB is laid out to
// its end: how long the close holds the GUI thread, and the longest pause of the event loop from
// the close until the window's text is freed.
void BM_CloseLargeText(benchmark::State& state) {
    const std::string text = LicenceText(state.range(0));
    double closeHold = 0;
    double longestPause = 0;
    for (auto _ : state) {
        ProgramWithText program(text);
        if (!program.Started(state)) {
            break;
        }
        WaitForLayout(*program.Editor().document());
        FreeProbe::Seen seen;
        new FreeProbe(program.Editor().document(), seen);
        program.services.AnswerMessageBox(IDNO);
        PauseProbe probe;
        program.Run(ID_FILE_CLOSE);
        closeHold = std::max(closeHold, static_cast<double>(probe.Elapsed()));
        while (!seen.freed) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        longestPause = std::max(longestPause, probe.Longest());
    }
    state.counters["close_hold_ms"] = closeHold;
    state.counters["longest_pause_ms"] = longestPause;
}
BENCHMARK(BM_CloseLargeText)->Arg(1)->Arg(5)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keys typed into the middle of a text of 1, 5 and 16 MB in the main program's text window, laid
// out to its end, each followed by a pass of the event loop that draws the editor and updates the
// window's commands and status bar.
void BM_TypeIntoProgramText(benchmark::State& state) {
    ProgramWithText program(LicenceText(state.range(0)));
    if (!program.Started(state)) {
        return;
    }
    QTextEdit& editor = program.Editor();
    WaitForLayout(*editor.document());
    QTextCursor middle = editor.textCursor();
    middle.setPosition(program.Source().GetBuffer().length() / 2);
    editor.setTextCursor(middle);
    editor.ensureCursorVisible();
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&editor, &press);
        QApplication::sendEvent(&editor, &release);
        editor.viewport()->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TypeIntoProgramText)->Arg(1)->Arg(5)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
