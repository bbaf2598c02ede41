// A user dictionary and a history cut short by a crash at every write of a sequence of changes,
// and by power cuts that keep only some of the writes not yet synced: reopened, each store holds
// every word as before or as after the change that was cut.

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/FileWriteTap.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/MultibyteString.h"
#include "tests/support/TestFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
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

// How a power cut keeps the writes made since a file was last synced.
enum class PowerCut {
    InOrder,  // each write whole or not at all, those kept in the order they were made
    Shuffled, // each write whole or not at all, those kept in any order
    Sectors,  // each 512-byte sector of a write on its own, in order
};

// What a power cut after the first count operations leaves: of each file, every write before its
// last sync, and of the writes after it what the random choice keeps.
Files AfterPowerCut(Files files, const std::vector<WriteLog::Op>& ops, std::size_t count,
                    PowerCut model, std::mt19937& random) {
    constexpr std::uint64_t kSector = 512;
    std::map<std::string, std::size_t> lastSync;
    for (std::size_t i = 0; i < count; ++i) {
        if (ops[i].kind == WriteLog::Op::Kind::Sync) {
            lastSync[ops[i].path] = i;
        }
    }
    std::bernoulli_distribution keep(0.5);
    std::vector<WriteLog::Op> kept;
    for (std::size_t i = 0; i < count; ++i) {
        const auto synced = lastSync.find(ops[i].path);
        const bool durable = synced != lastSync.end() && i < synced->second;
        const WriteLog::Op& op = ops[i];
        if (durable) {
            Apply(op, files[fs::path(op.path).filename().string()]);
        } else if (model == PowerCut::Sectors && op.kind == WriteLog::Op::Kind::Write) {
            for (std::uint64_t from = op.offset; from < op.offset + op.bytes.size();) {
                const std::uint64_t to = std::min<std::uint64_t>((from / kSector + 1) * kSector,
                                                                 op.offset + op.bytes.size());
                if (keep(random)) {
                    kept.push_back(
                        {op.kind, op.path, from, op.bytes.substr(from - op.offset, to - from)});
                }
                from = to;
            }
        } else if (keep(random)) {
            kept.push_back(op);
        }
    }
    if (model == PowerCut::Shuffled) {
        std::shuffle(kept.begin(), kept.end(), random);
    }
    for (const WriteLog::Op& op : kept) {
        Apply(op, files[fs::path(op.path).filename().string()]);
    }
    return files;
}

// The words of both stores: a live headword's explanation, a history word's counts.
using State = std::map<std::string, std::string>;
// The words of both stores as they list them: the dictionary's ("d:" and the headword), then the
// history's ("h:" and the word), each with its value.
using Listing = std::vector<std::pair<std::string, std::string>>;

// Each store lists every word once, in its key order (ignoring case), and holds it with one value.
State ListedOnceInOrder(const Listing& listing, const std::string& where) {
    State state;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const std::string& word = listing[i].first;
        if (i > 0 && listing[i - 1].first.compare(0, 2, word, 0, 2) == 0) {
            EXPECT_LT(_mbsicmp(listing[i - 1].first.c_str() + 2, word.c_str() + 2), 0)
                << where << ": " << listing[i - 1].first << " listed before " << word;
        }
        state.insert(listing[i]);
    }
    return state;
}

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

    // The words of the stores in folder as they list them; nullopt when either cannot be opened.
    // rebuilt tells whether either index was made anew.
    std::optional<Listing> Read(const std::string& folder, bool& rebuilt) {
        std::unique_ptr<CUserDictFile> dict = OpenDict(folder);
        std::unique_ptr<CHistoryRegist> history = OpenHistory(folder);
        Listing listing;
        std::vector<CDictWordEntry> entries;
        if (!dict->Lock() || !dict->EnumerateEntries(entries)) {
            dict->UnlockAfterReading();
            return std::nullopt;
        }
        rebuilt = dict->IndexRebuilt().has_value();
        EXPECT_TRUE(dict->Unlock());
        for (const CDictWordEntry& entry : entries) {
            listing.emplace_back("d:" + entry.m_strWord.str(), entry.m_strExplanation.str());
        }
        if (!history->LoadWords()) {
            return std::nullopt;
        }
        rebuilt = rebuilt || history->IndexRebuilt().has_value();
        for (const auto& word : history->m_words) {
            listing.emplace_back("h:" + word->m_strWord.str(),
                                 CountsText(word->m_nTotal, word->m_nFiles));
        }
        return listing;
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

// Words added one per lock (leaf splits), batches under one lock that split the root's children
// until an inner node splits, updates in place and at the end, deletions, and counts of a
// history, old words and new.
Recording Record(std::unique_ptr<CUserDictFile> dict, std::unique_ptr<CHistoryRegist> history,
                 Files start) {
    std::vector<std::string> words;
    for (int i = 0; i < 1200; ++i) {
        words.push_back("w" + std::to_string(i * 7919 % 1200));
    }
    State state;
    std::vector<std::function<void()>> changes;
    // Words added one per lock, as a user adds them: the root leaf splits, then its halves.
    for (std::size_t i = 0; i < 80; ++i) {
        changes.push_back([&, i] {
            bool existed = false;
            ASSERT_TRUE(dict->Lock());
            ASSERT_TRUE(dict->AddWord(Entry(words[i], "x" + words[i]), existed));
            ASSERT_TRUE(dict->Unlock());
            state["d:" + words[i]] = "x" + words[i];
        });
    }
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
    for (std::size_t from = 80; from < words.size(); from += 280) {
        addWords(from, std::min(words.size(), from + 280));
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
    const std::optional<Listing> atEnd = Read(work, rebuiltAtEnd);
    ASSERT_TRUE(atEnd.has_value());
    ASSERT_EQ(ListedOnceInOrder(*atEnd, "at the end"), run.states.back());

    const std::string check = Folder("check");
    auto checkAt = [&](const Files& files, std::size_t cut, const std::string& what) {
        WriteFiles(check, files);
        const std::size_t change =
            std::lower_bound(run.ends.begin(), run.ends.end(), cut) - run.ends.begin();
        bool rebuilt = false;
        const std::optional<Listing> found = Read(check, rebuilt);
        const std::string where = what + " after " + std::to_string(cut) + " of " +
                                  std::to_string(run.ops.size()) + " operations";
        EXPECT_TRUE(found.has_value()) << where;
        if (!found) {
            return false;
        }
        ExpectBeforeOrAfter(ListedOnceInOrder(*found, where), run.states[change],
                            run.states[change + 1], where);
        // The index as the opening left it passes the check of the next opening.
        bool rebuiltAgain = false;
        EXPECT_EQ(Read(check, rebuiltAgain), found) << where;
        EXPECT_FALSE(rebuiltAgain) << where;
        return rebuilt;
    };
    int rebuilds = 0;
    for (std::size_t cut = 0; cut <= run.ops.size(); ++cut) {
        rebuilds += checkAt(AfterCrash(run.start, run.ops, cut), cut, "crash") ? 1 : 0;
    }
    // Some cuts fell between a split's parent and the node that gave keys away.
    EXPECT_GT(rebuilds, 0);
    const std::pair<PowerCut, const char*> models[] = {{PowerCut::InOrder, "in order"},
                                                       {PowerCut::Shuffled, "shuffled"},
                                                       {PowerCut::Sectors, "512-byte sectors"}};
    for (const auto& [model, name] : models) {
        for (const unsigned seed : {1u, 2u}) {
            std::mt19937 random(seed);
            for (std::size_t cut = 0; cut <= run.ops.size(); ++cut) {
                checkAt(AfterPowerCut(run.start, run.ops, cut, model, random), cut,
                        std::string("power cut, ") + name + " (seed " + std::to_string(seed) + ")");
            }
        }
    }
}

// A store syncs a file only after writing to it: counts of words counted before change only the
// data file, and a lock whose writes were made durable before it ends syncs nothing more.
TEST_F(StoreCrashTest, AFileIsSyncedOnlyAfterAWrite) {
    struct Case {
        const char* what;
        std::function<void(CHistoryRegist&)> change;
        int dataSyncs;
        int indexSyncs;
    };
    const Case cases[] = {
        {"counts of words counted before",
         [](CHistoryRegist& history) {
             ASSERT_TRUE(history.Lock());
             ASSERT_TRUE(history.AddCounts("pear", 1, 1));
             ASSERT_TRUE(history.Unlock());
         },
         1, 0},
        {"a new word written durably, then the lock given back",
         [](CHistoryRegist& history) {
             ASSERT_TRUE(history.Lock());
             ASSERT_TRUE(history.AddCounts("plum", 1, 1));
             ASSERT_TRUE(history.WriteDurably());
             ASSERT_TRUE(history.Unlock());
         },
         1, 1},
    };
    const std::string folder = Folder("syncs");
    std::unique_ptr<CHistoryRegist> history = OpenHistory(folder);
    ASSERT_TRUE(history->Lock());
    ASSERT_TRUE(history->AddCounts("pear", 1, 1));
    ASSERT_TRUE(history->Unlock());
    for (const Case& c : cases) {
        WriteLog log;
        c.change(*history);
        log.Stop();
        std::map<std::string, int> syncs;
        for (const WriteLog::Op& op : log.Ops()) {
            if (op.kind == WriteLog::Op::Kind::Sync) {
                ++syncs[fs::path(op.path).filename().string()];
            }
        }
        EXPECT_EQ(syncs["counts.dat"], c.dataSyncs) << c.what;
        EXPECT_EQ(syncs["counts.lst"], c.indexSyncs) << c.what;
    }
}

} // namespace
