// Benchmarks of the Qt layer: each measurement stands beside the bare Qt operation it wraps, or
// (the update pass) is held to its bound alone.
#include "QtBenchMain.h"
#include "platform/base/text/CodePage.h"
#include "platform/ui/app/WinApp.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 6;

// The report list filled as the dialogs fill theirs: a row, its texts, its check box.
void BM_ReportListFill(benchmark::State& state) {
    for (auto _ : state) {
        CListCtrl list;
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        for (int column = 0; column < kColumns; ++column) {
            list.InsertColumn(column, CString(std::to_string(column)), LVCFMT_LEFT, 80);
        }
        for (int row = 0; row < kRows; ++row) {
            const int index = list.InsertItem(row, CString("word" + std::to_string(row)));
            for (int column = 1; column < kColumns; ++column) {
                list.SetItemText(index, column, CString(std::to_string(row * column)));
            }
            list.SetCheck(index, row % 2 == 0);
        }
        benchmark::DoNotOptimize(list.GetItemCount());
    }
}
BENCHMARK(BM_ReportListFill)->Unit(benchmark::kMillisecond);

// The same rows straight into a QTreeWidget: the bound the report list is held to (2x).
void BM_BareTreeWidgetFill(benchmark::State& state) {
    for (auto _ : state) {
        QTreeWidget tree;
        tree.setColumnCount(kColumns);
        for (int row = 0; row < kRows; ++row) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, QStringLiteral("word") + QString::number(row));
            for (int column = 1; column < kColumns; ++column) {
                item->setText(column, QString::number(row * column));
            }
            tree.addTopLevelItem(item);
            item->setCheckState(0, row % 2 == 0 ? Qt::Checked : Qt::Unchecked);
        }
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_BareTreeWidgetFill)->Unit(benchmark::kMillisecond);

// About 1 MB of Chinese and English text in UTF-8.
const std::string& MegabyteUtf8() {
    static const std::string text = [] {
        std::string line = "The dictionary 词典 looks words up 查找单词 in groups 分组.\n";
        std::string result;
        while (result.size() < (1u << 20)) {
            result += line;
        }
        return result;
    }();
    return text;
}

void BM_ToQString(benchmark::State& state) {
    const CString text(platform::Utf8ToCp936(MegabyteUtf8()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToQString(text));
    }
    state.SetBytesProcessed(state.iterations() * text.GetLength());
}
BENCHMARK(BM_ToQString)->Unit(benchmark::kMillisecond);

// The peer: Qt's own decoder on the same text in UTF-8.
void BM_QStringFromUtf8(benchmark::State& state) {
    const std::string& text = MegabyteUtf8();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QStringFromUtf8)->Unit(benchmark::kMillisecond);

// One update pass over 300 commands whose handlers sit in the six targets of the command route
// (view, document, template, child frame, application, main frame), as the idle time runs it: the
// bound is 1 ms per pass. Each target of the route, with handlers given from outside:
template <class Base>
class BenchTarget : public Base {
public:
    using Base::Base;
    void Handle(UINT id) {
        this->MapCommand(id, [] {});
        this->MapUpdate(id, [id](CCmdUI* cmdUI) { cmdUI->SetCheck(id % 2 == 0 ? 1 : 0); });
    }
};

using BenchDocument = BenchTarget<CDocument>;
using BenchView = BenchTarget<CView>;
using BenchChildFrame = BenchTarget<CMDIChildWnd>;
using BenchTemplate = BenchTarget<CMultiDocTemplate>;
using BenchMainFrame = BenchTarget<CMDIFrameWnd>;
using BenchApp = BenchTarget<CWinApp>;

void BM_UpdatePassOf300Commands(benchmark::State& state) {
    TemporaryFolder folder;
    ::setenv("QUORIN_CONFIG_DIR", folder.path().c_str(), 1);
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDocument<BenchDocument>("BenchDocument");
    registry.RegisterView<BenchView>("BenchView");
    registry.RegisterFrame<BenchChildFrame>("BenchChildFrame");
    BenchApp app("Quorin");
    auto* frame = new BenchMainFrame;
    app.SetMainWnd(frame);
    auto* docTemplate = new BenchTemplate(129, "\n\nRuvo Vedazuru\n\n.txt\n\n", "BenchDocument",
                                          "BenchChildFrame", "BenchView");
    app.AddDocTemplate(docTemplate);
    CDocument* document = app.OpenDocumentFile("/tmp/a.txt");
    CMDIChildWnd* child = frame->MDIGetActive();
    if (document == nullptr || child == nullptr) {
        state.SkipWithError("no document window");
        delete frame;
        return;
    }
    auto* view = dynamic_cast<BenchView*>(child->GetActiveView());
    // 50 commands per target, interleaved so that every lookup walks part of the route.
    constexpr UINT kFirst = 40000;
    constexpr int kCommands = 300;
    for (int i = 0; i < kCommands; ++i) {
        const UINT id = kFirst + static_cast<UINT>(i);
        switch (i % 6) {
        case 0:
            view->Handle(id);
            break;
        case 1:
            dynamic_cast<BenchDocument*>(document)->Handle(id);
            break;
        case 2:
            docTemplate->Handle(id);
            break;
        case 3:
            dynamic_cast<BenchChildFrame*>(child)->Handle(id);
            break;
        case 4:
            app.Handle(id);
            break;
        default:
            frame->Handle(id);
            break;
        }
        frame->GetCommandBars().Action(id);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame->GetCommandBars().UpdateActions());
    }
    state.counters["commands"] = kCommands;
    delete frame;
}
BENCHMARK(BM_UpdatePassOf300Commands)->Unit(benchmark::kMicrosecond);

} // namespace

// Widgets need the application object; the benchmarks need no display.
int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
