/*
 * Measures a file-backed B-tree index of 100,000 short words in three ways: building it, finding
 * every word in a reopened index, and reopening it. BenchStore makes the words and shuffles them
 * with a fixed seed. It writes all their texts end to end into one data file and keeps each word's
 * offset and length as a FileBTreeKey. The tree is handed that data file, so its keys point at
 * text stored there. Each benchmark builds its own store in a temporary folder before timing
 * starts, and Reopen needs a file that Build has already written under that name.
 */
#include "engine/stores/FileBTree.h"
#include "engine/stores/StoreDataFile.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdlib.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

constexpr int kKeyCount = 100000;

// 100,000 distinct words in random order, their texts written to a data file in one piece.
class BenchStore {
public:
    BenchStore() {
        std::mt19937 random(7);
        for (int i = 0; i < kKeyCount; ++i) {
            char word[16];
            // Seven characters plus the terminator fit in 16, and zero padding keeps every word
            // distinct and the same length, e.g. 42 gives "w000042".
            std::snprintf(word, sizeof word, "w%06d", i);
            words_.push_back(word);
        }
        // The fixed seed gives the same insertion order on every run.
        std::shuffle(words_.begin(), words_.end(), random);
        std::string texts;
        for (const std::string& word : words_) {
            // The offset is the text's size before the word is appended, so the second word sits
            // at offset 7 with length 7.
            keys_.push_back(
                {static_cast<uint32_t>(texts.size()), static_cast<uint32_t>(word.size())});
            texts += word;
        }
        data_.SetPath((folder_ / "store.dat").c_str());
        if (!data_.Open() || !data_.File().WriteAt(0, texts.data(), texts.size()).IsOk()) {
            std::abort();
        }
    }
    ~BenchStore() { data_.Close(); }

    // A new index with every word inserted: each insertion written at once, or all of them
    // written together at the end.
    std::unique_ptr<CFileBTree> Build(const char* name, bool writeBehind = false) {
        // Removing the file makes Open start an empty index rather than load the one the previous
        // iteration built.
        fs::remove(folder_ / name);
        // Reopen passes the same arguments, so it reads the file with the layout it was built
        // with.
        auto tree = std::make_unique<CFileBTree>((folder_ / name).c_str(), 8, 8, 16, &data_);
        if (!tree->Open()) {
            std::abort();
        }
        tree->SetWriteBehind(writeBehind);
        for (int i = 0; i < kKeyCount; ++i) {
            // keys_[i] and words_[i] describe the same word, since both were filled in one pass
            // over words_.
            if (!tree->Insert(keys_[i], words_[i].c_str())) {
                std::abort();
            }
        }
        // Called in both modes, so every timed build ends with the same call.
        if (!tree->WritePending()) {
            std::abort();
        }
        return tree;
    }

    const std::vector<std::string>& Words() const { return words_; }
    std::unique_ptr<CFileBTree> Reopen(const char* name) {
        auto tree = std::make_unique<CFileBTree>((folder_ / name).c_str(), 8, 8, 16, &data_);
        if (!tree->Open()) {
            std::abort();
        }
        return tree;
    }

private:
    TemporaryFolder temporary_;
    fs::path folder_{temporary_.path()};
    CStoreDataFile data_;
    std::vector<std::string> words_;
    std::vector<FileBTreeKey> keys_;
};

void BM_Insert100k(benchmark::State& state) {
    const bool writeBehind = state.range(0) != 0;
    BenchStore store;
    for (auto _ : state) {
        // The returned tree is destroyed at the end of each iteration, and that destruction is
        // timed too.
        benchmark::DoNotOptimize(store.Build("insert.idx", writeBehind));
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
    state.SetLabel(writeBehind ? "written together" : "written per insertion");
}
BENCHMARK(BM_Insert100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Find100k(benchmark::State& state) {
    BenchStore store;
    store.Build("find.idx");
    // Finds run on a freshly opened tree, not on the one Build returned, which is gone once that
    // statement ends.
    std::unique_ptr<CFileBTree> tree = store.Reopen("find.idx");
    for (auto _ : state) {
        for (const std::string& word : store.Words()) {
            FileBTreeKey key;
            benchmark::DoNotOptimize(tree->Find(word.c_str(), key));
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_Find100k)->Unit(benchmark::kMillisecond);

// Opening reads and checks every node: what a store pays when another process changed it.
void BM_Open100k(benchmark::State& state) {
    BenchStore store;
    store.Build("open.idx");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Reopen("open.idx"));
    }
}
BENCHMARK(BM_Open100k)->Unit(benchmark::kMillisecond);

} // namespace
