// Loading a large plain text into the rich-text buffer while an editor shows its document, beside
// Qt's own setPlainText of the same text into the same kind of editor (goal: at 5 MB within 2×);
// and a text file of 0.25, 1, 5 and 16 MB opened by the text document into its shown source view,
// as the program opens it: the longest pause of the event loop until the text's first screen shows
// (goal: 100 ms) and when the wait dialog shows (goal: 0.5 s after the open starts); and such a
// text saved again, the longest pause during the save (goal: 100 ms).
#include "PauseProbe.h"
#include "QtBenchMain.h"
#include "analysis/views/LoadWaitDialog.h"
#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/WordAnalyzerDoc.h"
#include "platform/base/files/WholeFile.h"
#include "platform/richedit/RichTextBuffer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

// A text of about the given size in bytes: licence texts of the system, one after another.
const std::string& LargeText(std::int64_t bytes) {
    static std::string text;
    if (static_cast<std::int64_t>(text.size()) < bytes) {
        std::string licences;
        for (const char* name : {"GPL-3", "Apache-2.0", "LGPL-2.1"}) {
            std::ifstream file(std::string("/usr/share/common-licenses/") + name, std::ios::binary);
            std::ostringstream content;
            content << file.rdbuf();
            licences += content.str();
        }
        if (licences.empty()) {
            licences = "The quick brown fox jumps over the lazy dog.\n";
        }
        while (static_cast<std::int64_t>(text.size()) < bytes) {
            text += licences;
        }
    }
    static std::string cut;
    cut = text.substr(0, static_cast<size_t>(bytes));
    return cut;
}

void BM_BufferLoadPlainTextShown(benchmark::State& state) {
    const std::string& text = LargeText(state.range(0));
    for (auto _ : state) {
        platform::RichTextBuffer buffer;
        QTextEdit editor;
        editor.setDocument(buffer.document());
        editor.resize(800, 600);
        editor.show();
        buffer.loadPlainText(text);
        // As the source view answers a load: the editor seated anew, then the buffer's caret.
        QTextDocument scratch;
        editor.setDocument(&scratch);
        editor.setDocument(buffer.document());
        editor.setTextCursor(QTextCursor(buffer.document()));
        QApplication::processEvents();
        benchmark::DoNotOptimize(buffer.length());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BufferLoadPlainTextShown)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

void BM_QtSetPlainTextShown(benchmark::State& state) {
    const QString text = QString::fromUtf8(LargeText(state.range(0)));
    for (auto _ : state) {
        QTextEdit editor;
        editor.resize(800, 600);
        editor.show();
        editor.setPlainText(text);
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.document()->characterCount());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QtSetPlainTextShown)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

// Makes source the shown view of document, as the text template makes them; the document stays
// the caller's.
void ShowSourceView(CWordAnalyzerDoc& document, CSourceRichEditView& source) {
    document.m_bAutoDelete = false;
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    source.Create(nullptr, &context);
    source.resize(800, 600);
    source.show();
}

// A text document with its source view shown; the file opened anew each iteration.
void BM_OpenTextFile(benchmark::State& state) {
    const std::int64_t bytes = state.range(0) * 1000;
    TemporaryFolder folder;
    const CString path(folder / "large.txt");
    if (!platform::WriteWholeFile(path, LargeText(bytes)).IsOk()) {
        state.SkipWithError("no file");
        return;
    }
    ScriptedUiServices services;
    double longestPause = 0;
    double dialogShown = 0;
    for (auto _ : state) {
        CWordAnalyzerDoc document;
        CSourceRichEditView source;
        ShowSourceView(document, source);
        QApplication::processEvents();
        // When the wait dialog first shows.
        std::optional<qint64> shown;
        bench::PauseProbe probe([&shown](qint64 now) {
            if (!shown && qobject_cast<CLoadWaitDlg*>(QApplication::activeModalWidget())) {
                shown = now;
            }
        });
        if (!document.OnOpenDocument(path)) {
            state.SkipWithError("not opened");
        }
        source.GetEditor()->viewport()->repaint();
        longestPause = std::max(longestPause, probe.Longest());
        dialogShown = std::max(dialogShown, static_cast<double>(shown.value_or(0)));
        state.PauseTiming();
        document.RemoveView(&source);
        state.ResumeTiming();
    }
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["dialog_shown_ms"] = dialogShown;
}

// A text file of 1, 5 and 16 MB saved by the text document from its shown source view, as the
// program saves it once the file is chosen: the longest pause of the event loop during the save
// (goal: 100 ms, the wait dialog shown after 0.5 s).
void BM_SaveTextFile(benchmark::State& state) {
    TemporaryFolder folder;
    const CString path(folder / "large.txt");
    if (!platform::WriteWholeFile(path, LargeText(state.range(0) * 1000)).IsOk()) {
        state.SkipWithError("no file");
        return;
    }
    ScriptedUiServices services;
    CWordAnalyzerDoc document;
    CSourceRichEditView source;
    ShowSourceView(document, source);
    if (!document.OnOpenDocument(path)) {
        state.SkipWithError("not opened");
        document.RemoveView(&source);
        return;
    }
    QApplication::processEvents();
    double longestPause = 0;
    for (auto _ : state) {
        bench::PauseProbe probe;
        if (!document.OnSaveDocument(path)) {
            state.SkipWithError("not saved");
        }
        longestPause = std::max(longestPause, probe.Longest());
    }
    document.RemoveView(&source);
    state.counters["longest_pause_ms"] = longestPause;
}
BENCHMARK(BM_SaveTextFile)
    ->ArgName("KB")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(16000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OpenTextFile)
    ->ArgName("KB")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(16000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
