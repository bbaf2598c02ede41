// The folder tree filling a large folder, beside a bare QTreeWidget given the names that
// ListFolder reads; the tree is held to 3x the bare fill.
#include "QtBenchMain.h"
#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/text/WidgetText.h"
#include "shell/folders/FolderTreeHost.h"
#include "shell/folders/TreeFileCtrl.h"
#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 20000;
constexpr int kFolders = 2000;

// The folder both fills read: 20,000 files of a few kinds and 2,000 folders, every tenth holding
// a file so that some show an expand button.
const TemporaryFolder& LargeFolder() {
    // Static, so both benchmarks read the same folder, made and filled once per process.
    static const TemporaryFolder made;
    static const bool filled = [] {
        const char* extensions[] = {".txt", ".htm", ".url", ".pdf", ""};
        for (int i = 0; i < kFiles; ++i) {
            // i % 5 cycles through the five extensions, so file4 has none.
            const std::string path = made / ("file" + std::to_string(i) + extensions[i % 5]);
            close(open(path.c_str(), O_WRONLY | O_CREAT, 0644));
        }
        for (int i = 0; i < kFolders; ++i) {
            const std::string path = made / ("folder" + std::to_string(i));
            mkdir(path.c_str(), 0755);
            // Folders 0, 10, 20 and so on, 200 in all, get one file inside.
            if (i % 10 == 0) {
                close(open((path + "/inside.txt").c_str(), O_WRONLY | O_CREAT, 0644));
            }
        }
        return true;
    }();
    static_cast<void>(filled);
    return made;
}

// Every callback does nothing and there is no owner window, so a fill is measured without side
// effects.
class SilentHost : public FolderTreeHost {
public:
    void OpenDocumentFile(const CString&) override {}
    void OpenInternetShortcut(const CString&) override {}
    void OpenWithTemplate(Template, const CString&) override {}
    void SetWebEditMode(bool) override {}
    void SetUrlToOpen(const CString&) override {}
    void TraceLog(const CString&) override {}
    QWidget* OwnerWindow() override { return nullptr; }
};

void BM_FolderTreeFill(benchmark::State& state) {
    const CString root = platform::FromDiskPath(LargeFolder().path());
    SilentHost host;
    CTreeFileCtrl tree(host);
    // Set once, outside the timing; each iteration refills the same root.
    tree.SetRootPath(root);
    for (auto _ : state) {
        tree.FillFolderItems(root, nullptr);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    // Reports the item count after the last fill, to compare with BM_BareTreeFill's count.
    state.counters["items"] = tree.topLevelItemCount();
}
BENCHMARK(BM_FolderTreeFill)->Unit(benchmark::kMillisecond);

// The bound: ListFolder's names straight into a QTreeWidget.
void BM_BareTreeFill(benchmark::State& state) {
    const CString root = platform::FromDiskPath(LargeFolder().path());
    QTreeWidget tree;
    for (auto _ : state) {
        // Clearing keeps items from piling up across iterations, and the clear is timed like the
        // tree's own refill.
        tree.clear();
        std::vector<platform::FolderEntry> entries;
        platform::FolderListingOptions options;
        // Folders are listed as well as files, so both fills show the same entries.
        options.folders = true;
        static_cast<void>(platform::ListFolder(root, options, entries));
        for (const platform::FolderEntry& entry : entries) {
            // addTopLevelItem hands the item to the tree, which deletes it on clear.
            auto* item = new QTreeWidgetItem;
            item->setText(0, ToQString(ShownName(entry.name)));
            tree.addTopLevelItem(item);
        }
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    state.counters["items"] = tree.topLevelItemCount();
}
BENCHMARK(BM_BareTreeFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    // It must exist before any benchmark makes a widget, so it lives for the whole run.
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
