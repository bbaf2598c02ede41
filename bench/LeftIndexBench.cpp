// The left panel's index lists over a 100,000-entry system dictionary and a 100,000-word user
// dictionary, side by side with the same words in memory (std::vector<QString>): page reads
// through the panel's row source, the list drawn offscreen, locating words, and a fill.
// Goals: a page in at most 1 ms and within 10x of memory; drawing within 1.5x of memory;
// at least 20,000 locates a second on the user dictionary; a fill under 1 ms.

#include "QtBenchMain.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "lookup/index/IndexRows.h"
#include "lookup/index/IndexSource.h"
#include "lookup/index/LeftPaneWnd.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinListCtrl.h"
#include "lookup/skin/SkinManager.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/OwnerDataList.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

namespace {

// Builds one installation with a system dictionary and a user dictionary that hold the same
// 100,000 generated words, plus an in-memory copy of those words, and times the left panel's index
// over each of the three. Every benchmark runs once per source through DenseRange, and its range 0
// value picks the source through MakeSource. The page benchmarks fill an IndexRows directly. The
// render, locate and fill benchmarks go through a full CLeftPaneWnd built by Panel. The
// installation and the memory words are static and built on first use, which main forces before
// any benchmark runs.
constexpr int kWords = 100000;
constexpr int kPageRows = 40;
constexpr int kJumps = 2000;
constexpr int kLocates = 10000;
constexpr int kRenders = 500;

// Aborts instead of returning, so no benchmark runs on a half-built installation.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "LeftIndexBench: %s\n", what);
    std::abort();
}

// 100,000 distinct words of 5 to 12 lower-case letters, sorted as both dictionaries order them.
const std::vector<std::string>& Words() {
    // The fixed seed gives the same list on every run. The set drops repeated draws and keeps the
    // words in byte order, so there may be more than 100,000 draws before the loop ends.
    static const std::vector<std::string> words = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> length(5, 12);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::set<std::string> seen;
        while (static_cast<int>(seen.size()) < kWords) {
            std::string word(static_cast<size_t>(length(random)), ' ');
            for (char& c : word) {
                c = static_cast<char>(letter(random));
            }
            seen.insert(word);
        }
        // Copying from the set keeps the ascending order that MemorySource::Locate needs for its
        // binary search.
        return std::vector<std::string>(seen.begin(), seen.end());
    }();
    return words;
}

// The installation: "System" in Dict/, "User" in User/, both English-Chinese.
class IndexInstallation {
public:
    // The runtime folder and both subfolders come first, the dictionary files next, and
    // LoadEnvironment last, so the manager finds both dictionaries when it loads.
    IndexInstallation() {
        folder_.UseAsRuntimeFolder();
        namespace fs = std::filesystem;
        fs::create_directories(folder_.Prefix() + "Dict");
        fs::create_directories(folder_.Prefix() + "User");
        DictCodec::DictHeader header;
        header.name = "System";
        header.type = 1;
        std::vector<dictgen::DictSourceEntry> entries;
        for (const std::string& word : Words()) {
            entries.push_back({CString(word), CString("\x02n. a word\x06"), 0});
        }
        std::string error;
        if (!dictgen::WriteDictionary(CString(folder_.Prefix() + "Dict/system.dic"), header,
                                      entries, nullptr, error)) {
            Fail(error.c_str());
        }
        {
            // A separate manager serves only to write the user file; this scope ends it and the
            // file before manager_ loads the same folder.
            CDictManager setup;
            CUserDictFile user(&setup.Context());
            if (!user.Create(Root() + "User/", "User", 2, CUserDictFile::kEnglishChinese, 1, 0, 2,
                             "") ||
                !user.Lock()) {
                Fail("user dictionary");
            }
            CDictWordEntry entry;
            entry.m_strExplanation = "n. a word";
            bool existed = false;
            // Every word gets the same explanation, so only the word text differs between entries.
            for (const std::string& word : Words()) {
                entry.m_strWord = word;
                if (!user.AddWord(entry, existed)) {
                    Fail("user word");
                }
            }
            static_cast<void>(user.Unlock(true));
        }
        manager_.LoadEnvironment(Root(), "quorin.cfg", nullptr);
    }

    CString Root() const { return CString(folder_.Prefix()); }
    CDictManager& Manager() { return manager_; }

private:
    TemporaryFolder folder_;
    CDictManager manager_;
};

// A function-local static, built once on first call and shared by all benchmarks.
IndexInstallation& Installation() {
    static IndexInstallation installation;
    return installation;
}

// For lower-case ASCII, QString's code-unit order matches the byte order of the set, so this
// vector is also sorted.
const std::vector<QString>& MemoryWords() {
    static const std::vector<QString> words = [] {
        std::vector<QString> list;
        for (const std::string& word : Words()) {
            list.push_back(QString::fromStdString(word));
        }
        return list;
    }();
    return words;
}

// The same words in memory, as a source of the panel's rows.
class MemorySource : public IndexSource {
public:
    int Prepare() override { return kWords; }
    // Clamps the page to rows 0 through 99,999. For example, first 99,980 with count 40 yields 20
    // words. The total count is returned either way.
    int ReadPage(int first, int count, std::vector<CString>& words) override {
        words.clear();
        for (int row = std::max(0, first); row < std::min(kWords, first + count); ++row) {
            words.push_back(FromQString(MemoryWords()[static_cast<size_t>(row)]));
        }
        return kWords;
    }
    // Returns the index of the first word not less than word. A word after every entry returns
    // kWords.
    int Locate(const CString& word) override {
        const QString text = ToQString(word);
        return static_cast<int>(std::lower_bound(MemoryWords().begin(), MemoryWords().end(), text) -
                                MemoryWords().begin());
    }
    // No dictionary stands behind the memory words.
    CDictFile* EntryDictionary() override { return nullptr; }
};

enum SourceKind { kSystem, kUser, kMemory };
const char* const kSourceNames[] = {"system", "user", "memory"};

// Any kind other than kSystem or kUser yields the memory source.
std::unique_ptr<IndexSource> MakeSource(int kind) {
    switch (kind) {
    case kSystem:
        return MakeDictIndexSource(Installation().Manager(), "System", 0);
    case kUser:
        return MakeDictIndexSource(Installation().Manager(), "User", 0);
    default:
        return std::make_unique<MemorySource>();
    }
}

// The bound stops the last page at row 99,999. For example, a random first of 99,990 reads only 10
// rows.
void ReadRows(IndexRows& rows, int first) {
    for (int row = first; row < std::min(kWords, first + kPageRows); ++row) {
        benchmark::DoNotOptimize(rows.Text(row));
    }
}

// Pages of 40 rows from top to bottom, each page one item.
void BM_PagesTopToBottom(benchmark::State& state) {
    // range(0) is the source kind and also indexes kSourceNames.
    state.SetLabel(kSourceNames[state.range(0)]);
    IndexRows rows;
    for (auto _ : state) {
        // The fill is inside the timed loop, so each iteration includes making the source. Each
        // iteration then reads 2,500 pages (100,000 / 40).
        rows.Fill(MakeSource(static_cast<int>(state.range(0))));
        for (int first = 0; first < kWords; first += kPageRows) {
            ReadRows(rows, first);
        }
    }
    state.SetItemsProcessed(state.iterations() * (kWords / kPageRows));
}
BENCHMARK(BM_PagesTopToBottom)->DenseRange(kSystem, kMemory)->Unit(benchmark::kMillisecond);

// 2,000 jumps to random rows, each page of 40 rows one item.
void BM_PagesAtRandomRows(benchmark::State& state) {
    state.SetLabel(kSourceNames[state.range(0)]);
    // The fixed seed gives every source the same jump rows. The fill happens before the loop, so
    // only the page reads are timed.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> row(0, kWords - 1);
    IndexRows rows;
    rows.Fill(MakeSource(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        for (int jump = 0; jump < kJumps; ++jump) {
            ReadRows(rows, row(random));
        }
    }
    state.SetItemsProcessed(state.iterations() * kJumps);
}
BENCHMARK(BM_PagesAtRandomRows)->DenseRange(kSystem, kMemory)->Unit(benchmark::kMillisecond);

// The panel with its English list over a source, 200 x 800, offscreen.
struct Panel {
    class Host : public IndexPanelHost {
    public:
        void ShowIndexEntry(CDictFile&, const CString&) override {}
        void LookUpWord(const CString&) override {}
    };

    // Members are built in declaration order (look, skins, host, panel), so skins and panel
    // receive objects that already exist.
    explicit Panel(int kind)
        : skins(look, nullptr),
          panel(Installation().Manager(), host, skins, look,
                [kind](const CString&, std::int32_t direction) {
                    // Direction 0 gets the benchmarked source, and every other direction gets the
                    // memory source.
                    return direction == 0 ? MakeSource(kind) : std::make_unique<MemorySource>();
                }) {
        panel.resize(200, 800);
        panel.InitIndexLists();
        panel.show();
        // The list pointer is taken after InitIndexLists and assumes the English list item is a
        // COwnerDataList.
        list = static_cast<COwnerDataList*>(GetDlgItem(&panel, CLeftPaneWnd::kEnglishListId));
    }

    CLookAndFeel look;
    CSkinManager skins;
    Host host;
    CLeftPaneWnd panel;
    COwnerDataList* list;
};

// The list scrolled a page and drawn into an image, 500 times.
void BM_ScrollAndRender(benchmark::State& state) {
    state.SetLabel(kSourceNames[state.range(0)]);
    Panel panel(static_cast<int>(state.range(0)));
    QImage image(panel.list->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = panel.list->verticalScrollBar();
    for (auto _ : state) {
        // Moves one page down and wraps to the top when the next step would reach or pass the
        // maximum.
        bar->setValue(
            bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        panel.list->render(&image);
    }
    state.SetItemsProcessed(state.iterations());
}
// A fixed 500 iterations, matching kRenders.
BENCHMARK(BM_ScrollAndRender)
    ->DenseRange(kSystem, kMemory)
    ->Iterations(kRenders)
    ->Unit(benchmark::kMicrosecond);

// LocateWord of 10,000 random words.
void BM_LocateWord(benchmark::State& state) {
    state.SetLabel(kSourceNames[state.range(0)]);
    Panel panel(static_cast<int>(state.range(0)));
    // The 10,000 words are drawn and converted before the timed loop, so only LocateWord is
    // measured. Repeats are possible.
    std::mt19937 random(13);
    std::uniform_int_distribution<size_t> pick(0, Words().size() - 1);
    std::vector<CString> words;
    for (int i = 0; i < kLocates; ++i) {
        words.emplace_back(Words()[pick(random)]);
    }
    for (auto _ : state) {
        for (const CString& word : words) {
            panel.panel.LocateWord(word);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLocates);
}
BENCHMARK(BM_LocateWord)->DenseRange(kSystem, kMemory)->Unit(benchmark::kMillisecond);

// A fill of the list: the count only, no row read.
void BM_Fill(benchmark::State& state) {
    state.SetLabel(kSourceNames[state.range(0)]);
    Panel panel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration reloads the index lists on the panel that was built once above.
        panel.panel.ReloadIndexLists();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fill)->DenseRange(kSystem, kMemory)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Selects the offscreen platform before QApplication is constructed; widgets made by Panel
    // need that application to exist.
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    // Built before any timing starts.
    Installation();
    MemoryWords();
    return bench::RunBenchmarks(argc, argv);
}
