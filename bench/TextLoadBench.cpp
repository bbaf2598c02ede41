// Loading a large plain text into the rich-text buffer while an editor shows its document, beside
// Qt's own setPlainText of the same text into the same kind of editor. Goal: at 5 MB within 2×.
#include "QtBenchMain.h"
#include "platform/richedit/RichTextBuffer.h"

#include <fstream>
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

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
