// Benchmarks of the Qt layer: each measurement stands beside the bare Qt operation it wraps.
#include "platform/base/CodePage.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/WidgetText.h"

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

} // namespace

// Widgets need the application object; the benchmarks need no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
