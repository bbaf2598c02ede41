// A user dictionary side by side with its peers: SQLite (a table with an index on the word, in a
// file, one transaction per batch, as a user dictionary is written) and std::map (the in-memory
// bound). Each inserts a batch of 10,000 or 100,000 words and looks every word up once.

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/MultibyteString.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// Words of 5 to 12 lower-case letters, distinct, in random order, each with an explanation of
// the length of a short dictionary entry.
struct WordList {
    std::vector<std::string> words;
    std::vector<std::string> explanations;
};

const WordList& Words(int count) {
    static std::map<int, WordList> lists;
    WordList& list = lists[count];
    if (list.words.empty()) {
        std::mt19937 random(static_cast<unsigned>(count));
        std::uniform_int_distribution<int> length(5, 12);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::map<std::string, bool> seen;
        while (static_cast<int>(list.words.size()) < count) {
            std::string word(static_cast<size_t>(length(random)), ' ');
            for (char& c : word) {
                c = static_cast<char>(letter(random));
            }
            if (seen.emplace(word, true).second) {
                list.words.push_back(word);
                list.explanations.push_back("n. the explanation of " + word + " in a few words");
            }
        }
    }
    return list;
}

// A fresh folder per benchmark, which also holds the runtime folder of the shared block.
class BenchFolder : public TemporaryFolder {
public:
    BenchFolder() { UseAsRuntimeFolder(); }
};

// Creates a user dictionary named after the batch and fills it in one locked batch.
std::unique_ptr<CUserDictFile> FillUserDict(CDictManager& manager, const BenchFolder& folder,
                                            const WordList& list, int round) {
    auto dict = std::make_unique<CUserDictFile>(&manager.Context());
    const std::string name = "bench" + std::to_string(round);
    if (!dict->Create(folder.Prefix().c_str(), name.c_str(), 2, CUserDictFile::kEnglishChinese, 1,
                      0, 2, "")) {
        std::abort();
    }
    CDictWordEntry entry;
    bool existed = false;
    if (!dict->Lock()) {
        std::abort();
    }
    for (size_t i = 0; i < list.words.size(); ++i) {
        entry.m_strWord = list.words[i];
        entry.m_strExplanation = list.explanations[i];
        if (!dict->AddWord(entry, existed)) {
            std::abort();
        }
    }
    if (!dict->Unlock()) {
        std::abort();
    }
    return dict;
}

void BM_UserDictInsert(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    BenchFolder folder;
    CDictManager manager;
    int round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillUserDict(manager, folder, list, round++));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Words added one at a time, each under a lock of its own, as a user adds them from a text: every
// lock ends with its writes made durable, so the figure is real time.
void BM_UserDictAddEach(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    BenchFolder folder;
    CDictManager manager;
    int round = 0;
    CDictWordEntry entry;
    bool existed = false;
    for (auto _ : state) {
        auto dict = std::make_unique<CUserDictFile>(&manager.Context());
        const std::string name = "each" + std::to_string(round++);
        if (!dict->Create(folder.Prefix().c_str(), name.c_str(), 2, CUserDictFile::kEnglishChinese,
                          1, 0, 2, "")) {
            std::abort();
        }
        for (size_t i = 0; i < list.words.size(); ++i) {
            entry.m_strWord = list.words[i];
            entry.m_strExplanation = list.explanations[i];
            if (!dict->Lock() || !dict->AddWord(entry, existed) || !dict->Unlock()) {
                std::abort();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UserDictLookUp(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    BenchFolder folder;
    CDictManager manager;
    std::unique_ptr<CUserDictFile> dict = FillUserDict(manager, folder, list, 0);
    CDictWordEntry result;
    // One pass first, as SQLite's pages are in its cache after filling: the dictionary keeps the
    // records it read.
    if (!dict->Lock()) {
        std::abort();
    }
    for (const std::string& word : list.words) {
        static_cast<void>(dict->ReadEntry(word, result));
    }
    static_cast<void>(dict->Unlock());
    for (auto _ : state) {
        if (!dict->Lock()) {
            std::abort();
        }
        for (const std::string& word : list.words) {
            if (!dict->ReadEntry(word, result)) {
                std::abort();
            }
        }
        static_cast<void>(dict->Unlock());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A lock and its unlock on a 100,000-word dictionary: plainly, and after another dictionary
// changed (its compaction mark), which moves the shared change counter before every lock.
void BM_UserDictLock(benchmark::State& state) {
    const bool afterOtherChange = state.range(0) != 0;
    const WordList& list = Words(100000);
    BenchFolder folder;
    CDictManager manager;
    std::unique_ptr<CUserDictFile> dict = FillUserDict(manager, folder, list, 0);
    std::unique_ptr<CUserDictFile> other = FillUserDict(manager, folder, Words(10), 1);
    unsigned char mark = 0;
    for (auto _ : state) {
        if (afterOtherChange) {
            mark ^= 1;
            if (!other->Lock() || !other->SetCompactFlag(mark) || !other->Unlock()) {
                std::abort();
            }
        }
        // Only the lock is timed.
        const auto start = std::chrono::steady_clock::now();
        if (!dict->Lock()) {
            std::abort();
        }
        static_cast<void>(dict->Unlock());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel(afterOtherChange ? "after another dictionary changed" : "plain");
}

// Opening a dictionary of 10,000 or 100,000 words: the first lock of a fresh store object reads
// and checks the index, then the files close again.
void BM_UserDictOpen(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    BenchFolder folder;
    CDictManager manager;
    const CString dataPath = FillUserDict(manager, folder, list, 0)->GetDataPath();
    for (auto _ : state) {
        CUserDictFile dict(&manager.Context());
        if (!dict.Open(dataPath) || !dict.Lock()) {
            std::abort();
        }
        static_cast<void>(dict.Unlock(true));
    }
}

// Opening a history of 100,000 words, as BM_UserDictOpen.
void BM_HistoryOpen(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    BenchFolder folder;
    CDictManager manager;
    const CString index = (folder.Prefix() + "counts.lst").c_str();
    const CString data = (folder.Prefix() + "counts.dat").c_str();
    {
        CHistoryRegist history;
        history.Open(index, data, &manager.Context());
        if (!history.Lock()) {
            std::abort();
        }
        for (const std::string& word : list.words) {
            if (!history.AddCounts(word.c_str(), 3, 1)) {
                std::abort();
            }
        }
        if (!history.Unlock(true)) {
            std::abort();
        }
    }
    for (auto _ : state) {
        CHistoryRegist history;
        history.Open(index, data, &manager.Context());
        if (!history.Lock()) {
            std::abort();
        }
        static_cast<void>(history.Unlock(true));
    }
}

// SQLite with the dictionary's shape: the word (ignoring case, as the index of an English user
// dictionary) and its explanation.
class SqliteDict {
public:
    explicit SqliteDict(const std::string& path) {
        fs::remove(path);
        Check(sqlite3_open(path.c_str(), &db_));
        Exec("CREATE TABLE words (word TEXT NOT NULL, explanation BLOB NOT NULL)");
        Exec("CREATE UNIQUE INDEX words_by_word ON words (word COLLATE NOCASE)");
        Check(sqlite3_prepare_v2(db_, "INSERT INTO words VALUES (?, ?)", -1, &insert_, nullptr));
        Check(sqlite3_prepare_v2(db_, "SELECT explanation FROM words WHERE word = ? COLLATE NOCASE",
                                 -1, &select_, nullptr));
    }
    ~SqliteDict() {
        sqlite3_finalize(insert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    SqliteDict(const SqliteDict&) = delete;
    SqliteDict& operator=(const SqliteDict&) = delete;

    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

    void Insert(const std::string& word, const std::string& explanation) {
        sqlite3_bind_text(insert_, 1, word.data(), static_cast<int>(word.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert_, 2, explanation.data(), static_cast<int>(explanation.size()),
                          SQLITE_STATIC);
        if (sqlite3_step(insert_) != SQLITE_DONE) {
            std::abort();
        }
        sqlite3_reset(insert_);
    }

    std::string Find(const std::string& word) {
        sqlite3_bind_text(select_, 1, word.data(), static_cast<int>(word.size()), SQLITE_STATIC);
        if (sqlite3_step(select_) != SQLITE_ROW) {
            std::abort();
        }
        std::string explanation(static_cast<const char*>(sqlite3_column_blob(select_, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
        sqlite3_reset(select_);
        return explanation;
    }

private:
    static void Check(int code) {
        if (code != SQLITE_OK) {
            std::abort();
        }
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

void FillSqlite(SqliteDict& db, const WordList& list) {
    db.Exec("BEGIN");
    for (size_t i = 0; i < list.words.size(); ++i) {
        db.Insert(list.words[i], list.explanations[i]);
    }
    db.Exec("COMMIT");
}

void BM_SqliteInsert(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    BenchFolder folder;
    int round = 0;
    for (auto _ : state) {
        SqliteDict db(folder.Prefix() + "bench" + std::to_string(round++) + ".db");
        FillSqlite(db, list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SqliteLookUp(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    BenchFolder folder;
    SqliteDict db(folder.Prefix() + "bench.db");
    FillSqlite(db, list);
    for (auto _ : state) {
        db.Exec("BEGIN");
        for (const std::string& word : list.words) {
            benchmark::DoNotOptimize(db.Find(word));
        }
        db.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The in-memory bound: an ordered map in the dictionary's key order.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return _mbsicmp(a.c_str(), b.c_str()) < 0;
    }
};
using WordMap = std::map<std::string, std::string, NoCaseLess>;

WordMap FillMap(const WordList& list) {
    WordMap map;
    for (size_t i = 0; i < list.words.size(); ++i) {
        map.emplace(list.words[i], list.explanations[i]);
    }
    return map;
}

void BM_MapInsert(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillMap(list));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MapLookUp(benchmark::State& state) {
    const WordList& list = Words(static_cast<int>(state.range(0)));
    const WordMap map = FillMap(list);
    for (auto _ : state) {
        for (const std::string& word : list.words) {
            benchmark::DoNotOptimize(map.find(word));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_UserDictInsert)->Apply(Sizes);
BENCHMARK(BM_SqliteInsert)->Apply(Sizes);
BENCHMARK(BM_MapInsert)->Apply(Sizes);
BENCHMARK(BM_UserDictAddEach)->Arg(200)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserDictLookUp)->Apply(Sizes);
BENCHMARK(BM_SqliteLookUp)->Apply(Sizes);
BENCHMARK(BM_MapLookUp)->Apply(Sizes);
BENCHMARK(BM_UserDictOpen)->Apply(Sizes);
BENCHMARK(BM_HistoryOpen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserDictLock)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
