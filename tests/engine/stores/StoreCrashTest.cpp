// A user dictionary and a history cut short by a crash at every write of a sequence of changes,
// and by power cuts that keep only some of the writes not yet synced: reopened, each store holds
// every word as before or as after the change that was cut.

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/FileWriteTap.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TestFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Every write, cut and sync made through the file layer, in order.
class WriteLog : public platform::FileWriteTap {
public:
    struct Op {
        enum class Kind { Write, Cut, Sync } kind;
        std::string path;
        std::uint64_t offset = 0; // of a write; the length of a cut
        std::string bytes;
    };

    WriteLog() { platform::SetFileWriteTap(this); }
    ~WriteLog() { Stop(); }
    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;

    void Stop() { platform::SetFileWriteTap(nullptr); }
    const std::vector<Op>& Ops() const { return ops_; }

    void Wrote(const CString& path, std::uint64_t offset, const void* bytes,
               std::size_t size) override {
        ops_.push_back({Op::Kind::Write, path.str(), offset,
                        std::string(static_cast<const char*>(bytes), size)});
    }
    void Cut(const CString& path, std::uint64_t length) override {
        ops_.push_back({Op::Kind::Cut, path.str(), length, {}});
    }
    void Synced(const CString& path) override {
        ops_.push_back({Op::Kind::Sync, path.str(), 0, {}});
    }

private:
    std::vector<Op> ops_;
};

using Files = std::map<std::string, std::string>; // file name -> bytes

void Apply(const WriteLog::Op& op, std::string& bytes) {
    if (op.kind == WriteLog::Op::Kind::Write) {
        if (bytes.size() < op.offset + op.bytes.size()) {
            bytes.resize(op.offset + op.bytes.size(), '\0');
        }
        bytes.replace(op.offset, op.bytes.size(), op.bytes);
    } else if (op.kind == WriteLog::Op::Kind::Cut) {
        bytes.resize(op.offset, '\0');
    }
}

// What a crash after the first count operations leaves: every one of them.
Files AfterCrash(Files files, const std::vector<WriteLog::Op>& ops, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Apply(ops[i], files[fs::path(ops[i].path).filename().string()]);
    }
    return files;
}

// What a power cut after the first count operations leaves: of each file, every write before its
// last sync, and of the writes after it those the random choice keeps.
Files AfterPowerCut(Files files, const std::vector<WriteLog::Op>& ops, std::size_t count,
                    std::mt19937& random) {
    std::map<std::string, std::size_t> lastSync;
    for (std::size_t i = 0; i < count; ++i) {
        if (ops[i].kind == WriteLog::Op::Kind::Sync) {
            lastSync[ops[i].path] = i;
        }
    }
    std::bernoulli_distribution keep(0.5);
    for (std::size_t i = 0; i < count; ++i) {
        const auto synced = lastSync.find(ops[i].path);
        const bool durable = synced != lastSync.end() && i < synced->second;
        if (durable || keep(random)) {
            Apply(ops[i], files[fs::path(ops[i].path).filename().string()]);
        }
    }
    return files;
}

// The words of both stores: a live headword's explanation, a history word's counts.
using State = std::map<std::string, std::string>;

std::string CountsText(std::uint32_t total, std::uint32_t files) {
    return std::to_string(total) + "/" + std::to_string(files);
}

CDictWordEntry Entry(const std::string& word, const std::string& explanation) {
    CDictWordEntry entry;
    entry.m_strWord = word.c_str();
    entry.m_strExplanation = explanation.c_str();
    return entry;
}

class StoreCrashTest : public ::testing::Test {
protected:
    static constexpr const char* kDictName = "words";

    StoreCrashTest() { manager_.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg"); }

    std::string Folder(const char* name) const {
        fs::create_directories(folder_.Path() / name);
        return (folder_.Path() / name).string() + "/";
    }

    std::unique_ptr<CUserDictFile> OpenDict(const std::string& folder) {
        auto dict = std::make_unique<CUserDictFile>(&manager_.Context());
        EXPECT_TRUE(dict->Open((folder + kDictName + ".udic").c_str()));
        return dict;
    }

    std::unique_ptr<CHistoryRegist> OpenHistory(const std::string& folder) {
        auto history = std::make_unique<CHistoryRegist>();
        history->Open((folder + "counts.lst").c_str(), (folder + "counts.dat").c_str(),
                      &manager_.Context());
        return history;
    }

    // The words of the stores in folder; nullopt when either cannot be opened.
    std::optional<State> Read(const std::string& folder, bool& rebuilt) {
        std::unique_ptr<CUserDictFile> dict = OpenDict(folder);
        std::unique_ptr<CHistoryRegist> history = OpenHistory(folder);
        State state;
        std::vector<CDictWordEntry> entries;
        if (!dict->Lock() || !dict->EnumerateEntries(entries)) {
            dict->UnlockAfterReading();
            return std::nullopt;
        }
        rebuilt = dict->IndexRebuilt().has_value();
        EXPECT_TRUE(dict->Unlock());
        for (const CDictWordEntry& entry : entries) {
            state["d:" + entry.m_strWord.str()] = entry.m_strExplanation.str();
        }
        if (!history->LoadWords()) {
            return std::nullopt;
        }
        rebuilt = rebuilt || history->IndexRebuilt().has_value();
        for (const auto& word : history->m_words) {
            state["h:" + word->m_strWord.str()] = CountsText(word->m_nTotal, word->m_nFiles);
        }
        return state;
    }

    static Files ReadFiles(const std::string& folder) {
        Files files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string bytes;
            EXPECT_TRUE(platform::ReadWholeFile(entry.path().c_str(), bytes).IsOk());
            files[entry.path().filename().string()] = bytes;
        }
        return files;
    }

    static void WriteFiles(const std::string& folder, const Files& files) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : files) {
            ASSERT_TRUE(platform::WriteWholeFile((folder + name).c_str(), bytes).IsOk());
        }
    }

    TestFolder folder_;
    CDictManager manager_;
};

// The changes, each under one lock of its store, and the words after each.
struct Recording {
    Files start;
    std::vector<WriteLog::Op> ops;
    std::vector<std::size_t> ends; // ops[0, ends[k]) were made when change k ended
    std::vector<State> states;     // states[0]: before the first change; states[k + 1]: after k
};

// A batch that adds words, one that splits the root's children until an inner node splits,
// updates in place and at the end, deletions, and counts of a history, old words and new.
Recording Record(std::unique_ptr<CUserDictFile> dict, std::unique_ptr<CHistoryRegist> history,
                 Files start) {
    std::vector<std::string> words;
    for (int i = 0; i < 1200; ++i) {
        words.push_back("w" + std::to_string(i * 7919 % 1200));
    }
    State state;
    std::vector<std::function<void()>> changes;
    auto addWords = [&](std::size_t from, std::size_t to) {
        changes.push_back([&, from, to] {
            ASSERT_TRUE(dict->Lock());
            for (std::size_t i = from; i < to; ++i) {
                bool existed = false;
                ASSERT_TRUE(dict->AddWord(Entry(words[i], "x" + words[i]), existed));
                state["d:" + words[i]] = "x" + words[i];
            }
            ASSERT_TRUE(dict->Unlock());
        });
    };
    addWords(0, 40);
    for (std::size_t from = 40; from < words.size(); from += 290) {
        addWords(from, std::min(words.size(), from + 290));
    }
    changes.push_back([&] {
        ASSERT_TRUE(dict->Lock());
        ASSERT_TRUE(dict->UpdateWord(Entry(words[3], "y")));                  // in place
        ASSERT_TRUE(dict->UpdateWord(Entry(words[5], std::string(60, 'z')))); // appended
        ASSERT_TRUE(dict->DeleteWord(words[7].c_str()));
        ASSERT_TRUE(dict->Unlock());
        state["d:" + words[3]] = "y";
        state["d:" + words[5]] = std::string(60, 'z');
        state.erase("d:" + words[7]);
    });
    auto count = [&](std::size_t from, std::size_t to) {
        changes.push_back([&, from, to] {
            ASSERT_TRUE(history->Lock());
            for (std::size_t i = from; i < to; ++i) {
                ASSERT_TRUE(history->AddCounts(words[i].c_str(), 2, 1));
                std::uint32_t total = 2;
                std::uint32_t files = 1;
                if (auto known = state.find("h:" + words[i]); known != state.end()) {
                    const std::size_t slash = known->second.find('/');
                    total += std::stoul(known->second.substr(0, slash));
                    files += std::stoul(known->second.substr(slash + 1));
                }
                state["h:" + words[i]] = CountsText(total, files);
            }
            ASSERT_TRUE(history->Unlock());
        });
    };
    count(0, 30);
    count(20, 80);

    Recording run;
    run.start = std::move(start);
    run.states.push_back(state);
    WriteLog log;
    for (const std::function<void()>& change : changes) {
        change();
        run.ends.push_back(log.Ops().size());
        run.states.push_back(state);
    }
    log.Stop();
    run.ops = log.Ops();
    return run;
}

// Every word holds its value before or after the change that the cut fell into.
void ExpectBeforeOrAfter(const State& found, const State& before, const State& after,
                         const std::string& where) {
    std::map<std::string, int> words;
    for (const State* state : {&found, &before, &after}) {
        for (const auto& [word, value] : *state) {
            words[word] = 0;
        }
    }
    for (const auto& [word, ignored] : words) {
        auto valueIn = [&word](const State& state) {
            const auto value = state.find(word);
            return value == state.end() ? std::string("(none)") : value->second;
        };
        const std::string value = valueIn(found);
        EXPECT_TRUE(value == valueIn(before) || value == valueIn(after))
            << where << ": " << word << " holds " << value << ", before " << valueIn(before)
            << ", after " << valueIn(after);
    }
}

TEST_F(StoreCrashTest, EveryCrashAndPowerCutLeavesEachWordBeforeOrAfterItsChange) {
    const std::string work = Folder("work");
    {
        CUserDictFile created(&manager_.Context());
        ASSERT_TRUE(created.Create(work.c_str(), kDictName, 2, CUserDictFile::kEnglishChinese, 1, 0,
                                   2, ""));
        std::unique_ptr<CHistoryRegist> history = OpenHistory(work);
        ASSERT_TRUE(history->CatchUp());
    }
    const Recording run = Record(OpenDict(work), OpenHistory(work), ReadFiles(work));
    ASSERT_FALSE(HasFatalFailure());
    bool rebuiltAtEnd = false;
    ASSERT_EQ(Read(work, rebuiltAtEnd), run.states.back());

    const std::string check = Folder("check");
    auto checkAt = [&](const Files& files, std::size_t cut, const std::string& what) {
        WriteFiles(check, files);
        const std::size_t change =
            std::lower_bound(run.ends.begin(), run.ends.end(), cut) - run.ends.begin();
        bool rebuilt = false;
        const std::optional<State> found = Read(check, rebuilt);
        const std::string where = what + " after " + std::to_string(cut) + " of " +
                                  std::to_string(run.ops.size()) + " operations";
        EXPECT_TRUE(found.has_value()) << where;
        if (found) {
            ExpectBeforeOrAfter(*found, run.states[change], run.states[change + 1], where);
        }
        return rebuilt;
    };
    int rebuilds = 0;
    for (std::size_t cut = 0; cut <= run.ops.size(); ++cut) {
        rebuilds += checkAt(AfterCrash(run.start, run.ops, cut), cut, "crash") ? 1 : 0;
    }
    // Some cut fell between an inner node's parent and its shortened self.
    EXPECT_GT(rebuilds, 0);
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        for (std::size_t cut = 0; cut <= run.ops.size(); ++cut) {
            checkAt(AfterPowerCut(run.start, run.ops, cut, random), cut,
                    "power cut (seed " + std::to_string(seed) + ")");
        }
    }
}

} // namespace
