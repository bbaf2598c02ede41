/*
 * Tests CUserDictFile, a user dictionary kept as a data file of records (.udic) behind a 288-byte
 * header, plus an index file (.udix). The fixture gives each test a fresh installation folder
 * whose manager creates and reopens dictionaries. Changes are made between Lock and Unlock, and
 * the writes of a lock reach the files only at Unlock or at WritePending. A model test drives
 * random adds, updates and deletes against a case-insensitive map. Other tests pin the record and
 * header bytes, all-or-nothing writes under a file-size limit, locking across threads and
 * processes, catching up with other managers' changes, compaction, base-form look-ups and text
 * export.
 */
#include "engine/stores/UserDictFile.h"

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/FileBTree.h"
#include "engine/stores/IndexedStore.h"
#include "engine/stores/StoreDataFile.h"
#include "engine/words/WordEntry.h"
#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/MultibyteString.h"
#include "tests/support/TestFolder.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A failed read is reported with its path and still returns what was read, possibly nothing.
std::string ReadFileBytes(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path.c_str(), bytes).IsOk()) << path;
    return bytes;
}

CDictWordEntry Entry(const CString& word, const CString& explanation) {
    CDictWordEntry entry;
    entry.m_strWord = word;
    entry.m_strExplanation = explanation;
    return entry;
}

// A manager over an installation folder of its own with an empty User folder.
class UserDictTest : public ::testing::Test {
protected:
    UserDictTest() {
        fs::create_directory(folder_.Path() / "User");
        // Dictionaries go in the User folder made here, which UserFolder() below also names.
        manager_.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
    }

    fs::path UserFolder() const { return folder_.Path() / "User"; }

    // A new dictionary, created as the dictionary list page does (version 1.0, value 2).
    std::unique_ptr<CUserDictFile> Create(const char* name,
                                          std::int32_t type = CUserDictFile::kEnglishChinese) {
        auto dict = std::make_unique<CUserDictFile>(&manager_.Context());
        EXPECT_TRUE(dict->Create(manager_.UserFolder(), name, 2, type, 1, 0, 2, ""));
        return dict;
    }

    // The dictionary as the manager's scan finds it.
    std::unique_ptr<CUserDictFile> Reopen(const char* name) {
        auto dict = std::make_unique<CUserDictFile>(&manager_.Context());
        EXPECT_TRUE(dict->Open(manager_.UserFolder() + name + ".udic"));
        return dict;
    }

    // Size on disk, which leaves out writes still pending in a lock; callers run WritePending
    // first.
    uint64_t DataLength(const char* name) const {
        return fs::file_size(UserFolder() / (std::string(name) + ".udic"));
    }

    TestFolder folder_;
    CDictManager manager_;
};

// One key of the model: the headword as the index holds it, and its record.
struct ModelEntry {
    std::string word;
    std::string explanation;
    // False after a delete: the key stays in the index and in GetWordCount, but ReadEntry refuses
    // it.
    bool live = true;
};
// Compares as the English-keyed index does, ignoring case, so a case variant finds the model entry
// of the key already stored.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return _mbsicmp(a.c_str(), b.c_str()) < 0;
    }
};
using Model = std::map<std::string, ModelEntry, NoCaseLess>;

// Walks the model in key order. GetWordAt and GetWordRank must agree with the ordinal, ReadEntry
// must succeed only for live keys, and EnumerateEntries must list just the live records in that
// order. GetWordCount is checked after Unlock, where it also answers, and it counts dead keys too.
void ExpectAgreesWithModel(CUserDictFile& dict, const Model& model) {
    ASSERT_TRUE(dict.Lock());
    int ordinal = 0;
    std::vector<CDictWordEntry> live;
    for (const auto& [key, entry] : model) {
        // A key reads as the headword of the record it points at: the latest spelling.
        EXPECT_EQ(dict.GetWordAt(ordinal), entry.word.c_str()) << ordinal;
        EXPECT_EQ(dict.GetWordRank(key.c_str()), ordinal) << key;
        CDictWordEntry read;
        EXPECT_EQ(dict.ReadEntry(key.c_str(), read), entry.live) << key;
        if (entry.live) {
            EXPECT_EQ(read.m_strWord, entry.word.c_str());
            EXPECT_EQ(read.m_strExplanation, entry.explanation.c_str()) << key;
            live.push_back(Entry(entry.word.c_str(), entry.explanation.c_str()));
        }
        ++ordinal;
    }
    // Past the last key GetWordAt gives an empty string.
    EXPECT_EQ(dict.GetWordAt(ordinal), "");
    EXPECT_EQ(dict.GetWordRank("zzzzzzzzzzzz"), ordinal); // after every key: the key count
    std::vector<CDictWordEntry> enumerated;
    EXPECT_TRUE(dict.EnumerateEntries(enumerated));
    ASSERT_EQ(enumerated.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(enumerated[i].m_strWord, live[i].m_strWord);
        EXPECT_EQ(enumerated[i].m_strExplanation, live[i].m_strExplanation);
    }
    EXPECT_TRUE(dict.Unlock());
    EXPECT_EQ(dict.GetWordCount(), static_cast<int>(model.size()));
}

TEST_F(UserDictTest, AgreesWithAModelThroughAddsUpdatesDeletesAndReopening) {
    auto dict = Create("model");
    Model model;
    // Fixed seeds make each run repeat the same 3000 steps over 300 words: op 0–4 adds (half), 5–7
    // updates, 8–9 deletes.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 299);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> operation(0, 9);
    ASSERT_TRUE(dict->Lock());
    for (int step = 0; step < 3000; ++step) {
        // Words differ by number; every third spelled in capitals, so case variants meet.
        const int n = pick(random);
        std::string word = "word" + std::to_string(n);
        if (step % 3 == 0) {
            word[0] = 'W';
        }
        // Explanations of 0 to 40 copies of one letter, so their length alone decides whether an
        // update fits in place.
        const std::string explanation(static_cast<size_t>(length(random)), 'a' + n % 26);
        auto found = model.find(word);
        const int op = operation(random);
        if (op < 5) {
            bool existed = false;
            const bool added = dict->AddWord(Entry(word.c_str(), explanation.c_str()), existed);
            const bool wasLive = found != model.end() && found->second.live;
            // AddWord succeeds only for an absent or dead key; existed is true only when the key
            // was live.
            EXPECT_EQ(added, !wasLive) << word;
            EXPECT_EQ(existed, wasLive) << word;
            if (found == model.end()) {
                model[word] = {word, explanation, true};
            } else if (!wasLive) {
                // Revived: the record, and so the key's spelling, is the new one.
                found->second = {word, explanation, true};
            }
        } else if (op < 8) {
            // The file's length, with the writes that wait for the unlock written.
            ASSERT_TRUE(dict->WritePending());
            const uint64_t before = DataLength("model");
            EXPECT_TRUE(dict->UpdateWord(Entry(word.c_str(), explanation.c_str())));
            ASSERT_TRUE(dict->WritePending());
            // The update stays in place when the stored explanation is at least as long as the new
            // one; otherwise a record is appended. That record is the word, two 4-byte fields and
            // the explanation, e.g. "word7" with 12 letters adds 5 + 8 + 12 = 25 bytes. An update
            // of an absent key also appends.
            if (found != model.end() && found->second.explanation.size() >= explanation.size()) {
                EXPECT_EQ(DataLength("model"), before) << "in place: " << word;
            } else {
                EXPECT_EQ(DataLength("model"), before + word.size() + 8 + explanation.size());
            }
            // An update makes a dead or absent key live with the new spelling.
            if (found != model.end()) {
                found->second = {word, explanation, true};
            } else {
                model[word] = {word, explanation, true};
            }
        } else {
            // Deleting an absent word still succeeds; the model is left as it is.
            EXPECT_TRUE(dict->DeleteWord(word.c_str()));
            if (found != model.end()) {
                found->second.live = false;
            }
        }
    }
    EXPECT_TRUE(dict->Unlock());

    ExpectAgreesWithModel(*dict, model);
    dict.reset();
    // Checked again after reopening, so the files on disk agree as well as the store's memory.
    auto reopened = Reopen("model");
    ExpectAgreesWithModel(*reopened, model);
}

// The writes of one lock wait for its unlock: a dictionary changed in one lock holds the same
// records and index bytes as one changed in a lock per change, and nothing reaches the files
// before the unlock.
TEST_F(UserDictTest, OneLockWritesTheBytesOfALockPerChange) {
    auto batched = Create("batched");
    auto each = Create("each");
    // The index as created, to show later that nothing of the batched lock reached it before
    // Unlock.
    const std::string batchedIndex = ReadFileBytes(UserFolder() / "batched.udix");
    std::mt19937 random(17);
    ASSERT_TRUE(batched->Lock());
    for (int step = 0; step < 1500; ++step) {
        const int n = static_cast<int>(random() % 400);
        const std::string word = (n % 3 == 0 ? "Word" : "word") + std::to_string(n);
        const std::string explanation(random() % 30, static_cast<char>('a' + n % 26));
        const unsigned op = random() % 10;
        // The same step goes to both dictionaries: to batched inside its one long lock, to each in
        // a lock of its own.
        auto apply = [&](CUserDictFile& dict) {
            bool existed = false;
            if (op < 6) {
                // The result is ignored, since adding a live word or a case variant is refused by
                // design.
                static_cast<void>(dict.AddWord(Entry(word.c_str(), explanation.c_str()), existed));
            } else if (op < 8) {
                EXPECT_TRUE(dict.UpdateWord(Entry(word.c_str(), explanation.c_str())));
            } else {
                EXPECT_TRUE(dict.DeleteWord(word.c_str()));
            }
        };
        apply(*batched);
        ASSERT_TRUE(each->Lock());
        apply(*each);
        ASSERT_TRUE(each->Unlock());
    }
    // Both get the mark, so byte 4 of the two headers matches.
    ASSERT_TRUE(batched->SetCompactFlag(1));
    ASSERT_TRUE(each->Lock() && each->SetCompactFlag(1) && each->Unlock());
    // Before the unlock the data file is still just its 288-byte header.
    EXPECT_EQ(DataLength("batched"), 288U);
    EXPECT_EQ(ReadFileBytes(UserFolder() / "batched.udix"), batchedIndex);
    ASSERT_TRUE(batched->Unlock());

    const std::string batchedData = ReadFileBytes(UserFolder() / "batched.udic");
    const std::string eachData = ReadFileBytes(UserFolder() / "each.udic");
    // Byte 4 holds the compaction mark; bytes 0–3 hold the format.
    EXPECT_EQ(batchedData[4], 1);
    EXPECT_EQ(batchedData.substr(0, 5), eachData.substr(0, 5));
    EXPECT_EQ(batchedData.substr(70), eachData.substr(70)); // all but the names
    EXPECT_EQ(ReadFileBytes(UserFolder() / "batched.udix"),
              ReadFileBytes(UserFolder() / "each.udix"));
}

// Whatever write of a lock's additions the disk refuses (a file-size limit at each size the
// files pass through), the dictionary reads back as before the lock or after it, never between.
TEST_F(UserDictTest, ALocksAdditionsLandWholeOrNotAtAllWhereverTheDiskFills) {
    auto dict = Create("u");
    bool existed = false;
    ASSERT_TRUE(dict->Lock());
    for (int i = 0; i < 40; i += 2) {
        EXPECT_TRUE(dict->AddWord(Entry(CString("word" + std::to_string(i)), "old"), existed));
    }
    ASSERT_TRUE(dict->Unlock());
    dict.reset();
    const fs::path dataPath = UserFolder() / "u.udic";
    const fs::path indexPath = UserFolder() / "u.udix";
    const std::vector<std::string> before{ReadFileBytes(dataPath), ReadFileBytes(indexPath)};
    // Words between and after the stored ones, and a dead word revived.
    const auto addWords = [&](std::optional<rlim_t> limit) {
        auto store = Reopen("u");
        EXPECT_TRUE(store->Lock());
        // A file-size limit makes writes past it fail. The SIGXFSZ that comes with them is ignored
        // so the process is not killed, and both the limit and the handler are put back before
        // returning.
        rlimit saved{};
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (limit) {
            rlimit limited = saved;
            limited.rlim_cur = *limit;
            EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        bool added = true;
        for (int i = 1; i < 60; i += 2) {
            bool wordExisted = false;
            // All words are still tried after a refusal; added turns false on any failure,
            // including Unlock, where the writes reach the files.
            added =
                store->AddWord(Entry(CString("word" + std::to_string(i)), "new"), wordExisted) &&
                added;
        }
        added = store->Unlock() && added;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        std::signal(SIGXFSZ, previousHandler);
        return added;
    };
    const auto restore = [&] {
        // Puts back the bytes from before the additions, so each limit starts from the same files.
        std::ofstream(dataPath, std::ios::binary | std::ios::trunc) << before[0];
        std::ofstream(indexPath, std::ios::binary | std::ios::trunc) << before[1];
    };
    ASSERT_TRUE(addWords(std::nullopt));
    const std::vector<std::string> after{ReadFileBytes(dataPath), ReadFileBytes(indexPath)};
    ASSERT_NE(after, before);

    int refused = 0;
    const std::size_t smallest = std::min(before[0].size(), before[1].size());
    const std::size_t largest = std::max(after[0].size(), after[1].size());
    // Limits run in 16-byte steps from the smaller original file's size up to the larger final
    // size, so writes are refused at many points of the files' growth.
    for (std::size_t limit = smallest; limit <= largest; limit += 16) {
        restore();
        const bool added = addWords(limit);
        const std::vector<std::string> bytes{ReadFileBytes(dataPath), ReadFileBytes(indexPath)};
        // A lock that reports success must have written everything; one that fails must leave both
        // files exactly as before.
        if (added) {
            EXPECT_EQ(bytes, after) << "limit " << limit;
            continue;
        }
        ++refused;
        EXPECT_EQ(bytes, before) << "limit " << limit;
    }
    // At least one limit must be refused, or the loop tested nothing.
    EXPECT_GT(refused, 0);
}

TEST_F(UserDictTest, AddingAnExistingWordOrACaseVariantWritesNothing) {
    auto dict = Create("words");
    ASSERT_TRUE(dict->Lock());
    bool existed = true;
    EXPECT_TRUE(dict->AddWord(Entry("Apple", "fruit"), existed));
    EXPECT_FALSE(existed);
    ASSERT_TRUE(dict->WritePending());
    const uint64_t length = DataLength("words");
    // "APPLE" matches "Apple" when case is ignored: refused, existed set, and the file length
    // unchanged.
    EXPECT_FALSE(dict->AddWord(Entry("APPLE", "other"), existed));
    EXPECT_TRUE(existed);
    ASSERT_TRUE(dict->WritePending());
    EXPECT_EQ(DataLength("words"), length);

    // A dead record is revived with the new explanation.
    EXPECT_TRUE(dict->DeleteWord("apple"));
    CDictWordEntry read;
    EXPECT_FALSE(dict->ReadEntry("apple", read));
    // The dead key keeps the old spelling until revived.
    EXPECT_EQ(dict->GetWordAt(0), "Apple");
    EXPECT_TRUE(dict->AddWord(Entry("apple", "tree"), existed));
    EXPECT_FALSE(existed);
    EXPECT_TRUE(dict->ReadEntry("APPLE", read));
    // The revived record carries the new spelling.
    EXPECT_EQ(read.m_strWord, "apple");
    EXPECT_EQ(read.m_strExplanation, "tree");
    EXPECT_TRUE(dict->DeleteWord("missing"));
    EXPECT_TRUE(dict->Unlock());
}

TEST_F(UserDictTest, RecordBytesFollowTheFormat) {
    auto dict = Create("bytes");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    ASSERT_TRUE(dict->AddWord(Entry("go", "move"), existed));
    ASSERT_TRUE(dict->UpdateWord(Entry("go", "run")));    // fits: in place
    ASSERT_TRUE(dict->UpdateWord(Entry("go", "travel"))); // longer: appended
    ASSERT_TRUE(dict->DeleteWord("go"));
    EXPECT_TRUE(dict->Unlock());
    const std::string data = ReadFileBytes(UserFolder() / "bytes.udic");
    // After the header: the in-place update left the length field at 3 and zeroed the unused byte
    // of "move". The appended "travel" record has its first 4-byte field cleared by the delete,
    // while the replaced record keeps its own; 14 + 16 = 30 bytes.
    EXPECT_EQ(data.substr(288), std::string("go\x01\0\0\0\x03\0\0\0run\0"
                                            "go\x00\0\0\0\x06\0\0\0travel",
                                            30));
}

TEST_F(UserDictTest, CreateWritesTheWholeHeaderAndNeverOverwrites) {
    auto dict = std::make_unique<CUserDictFile>(&manager_.Context());
    ASSERT_TRUE(dict->Create(manager_.UserFolder(), "Mine", 2, CUserDictFile::kBothDirections, 1, 2,
                             7, "my words"));
    // Format 3 at offset 0, the name from 5, the description from 70, and the numeric arguments
    // from 272 to 285, the header value 7 in the last two bytes.
    std::string expected(288, '\0');
    expected.replace(0, 4, "\x03\0\0\0", 4);
    expected.replace(5, 4, "Mine");
    expected.replace(70, 8, "my words");
    expected.replace(272, 4, "\x02\0\x01\0", 4);
    expected.replace(276, 4, "\x02\0\0\0", 4);
    expected.replace(280, 4, "\x03\0\0\0", 4);
    expected.replace(284, 2, "\x07\0", 2);
    EXPECT_EQ(ReadFileBytes(UserFolder() / "Mine.udic"), expected);
    // The root node starts at offset 16 of the index, as the damage test below relies on.
    EXPECT_EQ(fs::file_size(UserFolder() / "Mine.udix"), 16U + 385U);

    auto read = Reopen("Mine");
    EXPECT_EQ(read->GetName(), "Mine");
    EXPECT_EQ(read->GetDescription(), "my words");
    EXPECT_EQ(read->GetType(), CUserDictFile::kBothDirections);
    EXPECT_EQ(read->GetMajorVersion(), 1);
    EXPECT_EQ(read->GetMinorVersion(), 2);
    EXPECT_EQ(read->GetHeaderValue(), 7);
    EXPECT_EQ(read->GetTypeName(), "\xD3\xA2\xBA\xBA\xBA\xBA\xD3\xA2\xB4\xCA\xB5\xE4("
                                   "\xD3\xC3\xBB\xA7)"); // 英汉汉英词典(用户)

    // An existing dictionary (or a stray index) of the name is never overwritten.
    CUserDictFile again(&manager_.Context());
    EXPECT_FALSE(again.Create(manager_.UserFolder(), "Mine", 2, 1, 1, 0, 2, ""));
    EXPECT_EQ(ReadFileBytes(UserFolder() / "Mine.udic"), expected);
    ASSERT_TRUE(platform::WriteWholeFile((UserFolder() / "stray.udix").c_str(), "x").IsOk());
    // A stray index alone also blocks the name, and Create then makes no data file.
    EXPECT_FALSE(again.Create(manager_.UserFolder(), "stray", 2, 1, 1, 0, 2, ""));
    EXPECT_FALSE(fs::exists(UserFolder() / "stray.udic"));
    // Empty names, names with a path separator, parent references and names with a control byte
    // are refused.
    for (const char* name : {"", "a/b", "..", "../up", "bad\x01name"}) {
        EXPECT_FALSE(again.Create(manager_.UserFolder(), name, 2, 1, 1, 0, 2, "")) << name;
    }
}

TEST_F(UserDictTest, OpenRefusesWhatIsNotAWholeHeaderOfAKnownFormat) {
    Create("good");
    const std::string header = ReadFileBytes(UserFolder() / "good.udic");
    std::string format4 = header;
    format4[0] = 4;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A header one byte short, an unknown format and an empty file are all refused.
    const Case cases[] = {
        {"short header", header.substr(0, 287)},
        {"format 4", format4},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::WriteWholeFile((UserFolder() / "bad.udic").c_str(), c.bytes).IsOk());
        CUserDictFile dict(&manager_.Context());
        EXPECT_FALSE(dict.Open(manager_.UserFolder() + "bad.udic")) << c.what;
    }
    CUserDictFile missing(&manager_.Context());
    EXPECT_FALSE(missing.Open(manager_.UserFolder() + "none.udic"));
    // Open never creates a missing file.
    EXPECT_FALSE(fs::exists(UserFolder() / "none.udic"));
}

TEST_F(UserDictTest, TheIndexIsFoundWhateverTheCaseOfItsExtension) {
    {
        auto dict = Create("Upper");
        ASSERT_TRUE(dict->Lock());
        bool existed = false;
        ASSERT_TRUE(dict->AddWord(Entry("kept", "yes"), existed));
        EXPECT_TRUE(dict->Unlock());
    }
    fs::rename(UserFolder() / "Upper.udic", UserFolder() / "Upper.UDIC");
    fs::rename(UserFolder() / "Upper.udix", UserFolder() / "Upper.UDIX");
    CUserDictFile dict(&manager_.Context());
    ASSERT_TRUE(dict.Open(manager_.UserFolder() + "Upper.UDIC"));
    // The index path follows the data path's case, so a case-sensitive file system finds
    // Upper.UDIX.
    EXPECT_EQ(dict.GetIndexPath(), manager_.UserFolder() + "Upper.UDIX");
    ASSERT_TRUE(dict.Lock());
    CDictWordEntry read;
    EXPECT_TRUE(dict.ReadEntry("kept", read));
    EXPECT_TRUE(dict.Unlock());
}

TEST_F(UserDictTest, DamagedRecordsAreNotReadPastTheFile) {
    auto dict = Create("damaged");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    ASSERT_TRUE(dict->AddWord(Entry("word", "text"), existed));
    EXPECT_TRUE(dict->Unlock());
    // The explanation length now claims more bytes than the file holds.
    std::string data = ReadFileBytes(UserFolder() / "damaged.udic");
    // 288 header bytes, 4 bytes of "word" and the 4-byte first field lead to the explanation
    // length; 127 claims far more than the 4 bytes of "text" the file holds.
    data[288 + 4 + 4] = '\x7F';
    ASSERT_TRUE(platform::WriteWholeFile((UserFolder() / "damaged.udic").c_str(), data).IsOk());
    ASSERT_TRUE(dict->Lock());
    CDictWordEntry read;
    EXPECT_FALSE(dict->ReadEntry("word", read));
    std::vector<CDictWordEntry> entries;
    EXPECT_FALSE(dict->EnumerateEntries(entries));
    // The headword still reads; only the explanation runs past the end.
    EXPECT_EQ(dict->GetWordAt(0), "word");
    EXPECT_TRUE(dict->Unlock());
}

TEST_F(UserDictTest, ClearAndTheCompactionMark) {
    auto dict = Create("marks");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    ASSERT_TRUE(dict->AddWord(Entry("one", "1"), existed));
    EXPECT_EQ(dict->NeedsCompact(), 0);
    EXPECT_TRUE(dict->SetCompactFlag(1));
    EXPECT_EQ(dict->NeedsCompact(), 1);
    EXPECT_TRUE(dict->Unlock());

    // Setting the value already stored writes nothing: no change is announced.
    std::atomic<std::uint32_t>& counter = manager_.Context().sharedBlock->DictChangeCount;
    const std::uint32_t before = counter.load();
    ASSERT_TRUE(dict->Lock());
    EXPECT_TRUE(dict->SetCompactFlag(1));
    EXPECT_TRUE(dict->Unlock());
    EXPECT_EQ(counter.load(), before);

    ASSERT_TRUE(dict->Lock());
    CDictWordEntry read;
    EXPECT_TRUE(dict->ReadEntry("one", read));
    // Clear empties the index, clears the mark and cuts the data file back to its header.
    EXPECT_TRUE(dict->Clear());
    EXPECT_EQ(dict->NeedsCompact(), 0);
    EXPECT_EQ(dict->GetWordRank("one"), -1);
    EXPECT_TRUE(dict->Unlock());
    // Exactly one change for the lock that cleared.
    EXPECT_EQ(counter.load(), before + 1);
    EXPECT_EQ(DataLength("marks"), 288U);
    EXPECT_EQ(dict->GetWordCount(), 0);

    // A word of the same length takes the first word's place in the file.
    ASSERT_TRUE(dict->Lock());
    ASSERT_TRUE(dict->AddWord(Entry("two", "2"), existed));
    EXPECT_FALSE(dict->ReadEntry("one", read));
    EXPECT_TRUE(dict->ReadEntry("two", read));
    EXPECT_TRUE(dict->Unlock());
}

TEST_F(UserDictTest, WithoutTheLockEveryOperationButTheReadsByOrdinalFails) {
    auto dict = Create("locked");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    ASSERT_TRUE(dict->AddWord(Entry("kept", "1"), existed));
    EXPECT_TRUE(dict->Unlock());
    CDictWordEntry read;
    EXPECT_FALSE(dict->AddWord(Entry("a", "b"), existed));
    EXPECT_FALSE(dict->UpdateWord(Entry("a", "b")));
    EXPECT_FALSE(dict->DeleteWord("kept"));
    EXPECT_FALSE(dict->ReadEntry("kept", read));
    EXPECT_FALSE(dict->Clear());
    // Without the lock NeedsCompact answers 0 and GetWordCount still gives the count held.
    EXPECT_EQ(dict->NeedsCompact(), 0);
    EXPECT_EQ(dict->GetWordCount(), 1);
}

// The look-up program's word list: another thread catches up, counts and reads rows by ordinal
// without holding the lock.
TEST_F(UserDictTest, ReadsByOrdinalTakeTheLockForAThreadThatDoesNotHoldIt) {
    auto dict = Create("rows");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    for (const char* word : {"beta", "alpha", "gamma"}) {
        ASSERT_TRUE(dict->AddWord(Entry(word, word), existed));
    }
    EXPECT_TRUE(dict->Unlock());
    std::vector<CString> rows;
    int rank = -2;
    std::thread reader([&] {
        EXPECT_TRUE(dict->CatchUp());
        const int count = dict->GetWordCount();
        for (int i = 0; i < count; ++i) {
            rows.push_back(dict->GetWordAt(i));
        }
        rank = dict->GetWordRank("beta");
    });
    reader.join();
    // Rows come back in key order, whatever order the words were added in.
    EXPECT_EQ(rows, (std::vector<CString>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(rank, 1);
    // The holder's own reads nest in its lock and leave it held.
    ASSERT_TRUE(dict->Lock());
    EXPECT_EQ(dict->GetWordAt(2), "gamma");
    EXPECT_TRUE(dict->AddWord(Entry("delta", "d"), existed));
    EXPECT_TRUE(dict->Unlock());
}

// A page of rows under one lock: the rows that exist, never past the last key, with the count.
TEST_F(UserDictTest, APageReadGivesTheRowsThatExistAndTheCount) {
    auto dict = Create("pages");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    for (const char* word : {"delta", "alpha", "gamma", "beta"}) {
        ASSERT_TRUE(dict->AddWord(Entry(word, word), existed));
    }
    // The dead "gamma" is still listed below.
    ASSERT_TRUE(dict->DeleteWord("gamma")); // a dead record keeps its row
    EXPECT_TRUE(dict->Unlock());
    struct Case {
        int first;
        int count;
        std::vector<CString> words;
    };
    // A page stops at the last key, and a start past the end or below zero, or a count of 0, gives
    // no rows; the return value is always the key count, 4.
    const Case cases[] = {
        {0, 4, {"alpha", "beta", "delta", "gamma"}},
        {1, 2, {"beta", "delta"}},
        {2, 256, {"delta", "gamma"}},
        {4, 10, {}},
        {-1, 3, {}},
        {0, 0, {}},
    };
    for (const Case& test : cases) {
        // The vector is replaced, not appended to, so "stale" must be gone in every case.
        std::vector<CString> words{"stale"};
        EXPECT_EQ(dict->GetWordsAt(test.first, test.count, words, 50), 4);
        EXPECT_EQ(words, test.words) << test.first << " " << test.count;
    }
}

// A short wait runs out while another thread holds the mutex: nothing is read, and the next read
// after the holder let go sees what it wrote.
TEST_F(UserDictTest, APageReadWithAShortWaitGivesUpWhileTheLockIsHeld) {
    auto dict = Create("held");
    std::atomic<int> step = 0;
    std::thread holder([&] {
        ASSERT_TRUE(dict->Lock());
        step = 1;
        while (step != 2) {
            std::this_thread::yield();
        }
        bool existed = false;
        EXPECT_TRUE(dict->AddWord(Entry("late", "1"), existed));
        EXPECT_TRUE(dict->Unlock());
    });
    while (step != 1) {
        std::this_thread::yield();
    }
    std::vector<CString> words{"stale"};
    // Running out of time gives -1 and an emptied vector.
    EXPECT_EQ(dict->GetWordsAt(0, 10, words, 20), -1);
    EXPECT_TRUE(words.empty());
    step = 2;
    holder.join();
    // Once the holder has unlocked, the word it added is there.
    EXPECT_EQ(dict->GetWordsAt(0, 10, words, 20), 1);
    EXPECT_EQ(words, std::vector<CString>{"late"});
}

// The dictionary mutex is held elsewhere for longer than Create waits: nothing is made, and a
// later try is not blocked by files of the first.
TEST_F(UserDictTest, ACreateWhoseLockTimesOutLeavesNoFiles) {
    auto holder = Create("holder");
    std::atomic<bool> held = false;
    std::atomic<bool> done = false;
    std::thread thread([&] {
        ASSERT_TRUE(holder->Lock());
        held = true;
        while (!done) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(holder->Unlock());
    });
    while (!held) {
        std::this_thread::yield();
    }
    CUserDictFile dict(&manager_.Context());
    // Fails while the other thread holds the dictionary mutex.
    EXPECT_FALSE(dict.Create(manager_.UserFolder(), "late", 2, 1, 1, 0, 2, ""));
    done = true;
    thread.join();
    EXPECT_FALSE(fs::exists(UserFolder() / "late.udic"));
    EXPECT_FALSE(fs::exists(UserFolder() / "late.udix"));
    // Nothing was left behind, so the same name can be made now.
    EXPECT_TRUE(dict.Create(manager_.UserFolder(), "late", 2, 1, 1, 0, 2, ""));
}

TEST_F(UserDictTest, CatchingUpFindsAnotherManagersWords) {
    auto mine = Create("shared");
    EXPECT_EQ(mine->GetWordCount(), 0);
    // Another process's manager adds a word...
    CDictManager other;
    other.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
    CUserDictFile theirs(&other.Context());
    ASSERT_TRUE(theirs.Open(other.UserFolder() + "shared.udic"));
    ASSERT_TRUE(theirs.Lock());
    bool existed = false;
    ASSERT_TRUE(theirs.AddWord(Entry("new", "word"), existed));
    EXPECT_TRUE(theirs.Unlock());
    // ...which the next lock here sees.
    EXPECT_TRUE(mine->CatchUp());
    EXPECT_EQ(mine->GetWordCount(), 1);
    ASSERT_TRUE(mine->Lock());
    EXPECT_EQ(mine->GetWordAt(0), "new");
    EXPECT_TRUE(mine->Unlock());
}

// Only a store whose own files changed reads them again. The index of "mine" is damaged behind
// the stores' backs (in place, as no store writes): a store that reopened it would refuse it.
TEST_F(UserDictTest, AStoreReopensOnlyWhenItsOwnFilesChanged) {
    auto mine = Create("mine");
    // The other dictionary's files count their changes apart from those of "mine": files that
    // share a generation slot reopen on each other's changes, as they should.
    const auto slotOf = [this](const std::string& file) {
        platform::RandomAccessFile opened;
        EXPECT_TRUE(
            opened
                .Open(manager_.UserFolder() + file.c_str(), platform::RandomAccessFile::Mode::Read)
                .IsOk());
        // The generation slot that the file's identity maps to; files in one slot see each other's
        // changes as their own.
        return StoreGenerationSlot(opened.GetIdentity());
    };
    const std::set<std::uint32_t> mineSlots{slotOf("mine.udic"), slotOf("mine.udix")};
    std::string otherName;
    // Tries names until both files of a new dictionary fall in slots apart from those of mine's
    // two files.
    for (int attempt = 0; otherName.empty(); ++attempt) {
        const std::string name = "other" + std::to_string(attempt);
        Create(name.c_str());
        if (!mineSlots.contains(slotOf(name + ".udic")) &&
            !mineSlots.contains(slotOf(name + ".udix"))) {
            otherName = name;
        }
    }
    // Made after the candidates: one passed over for sharing a slot with "mine" has raised it.
    ASSERT_TRUE(mine->Lock());
    bool existed = false;
    ASSERT_TRUE(mine->AddWord(Entry("kept", "1"), existed));
    EXPECT_TRUE(mine->Unlock());
    CDictManager other;
    other.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg");
    CUserDictFile theirs(&other.Context());
    ASSERT_TRUE(theirs.Open(other.UserFolder() + (otherName + ".udic").c_str()));
    CUserDictFile theirMine(&other.Context());
    ASSERT_TRUE(theirMine.Open(other.UserFolder() + "mine.udic"));
    // Brings theirMine up to date now, so that its later SetCompactFlag does not first read the
    // damaged index.
    ASSERT_TRUE(theirMine.CatchUp());
    {
        platform::RandomAccessFile index;
        ASSERT_TRUE(index
                        .Open(manager_.UserFolder() + "mine.udix",
                              platform::RandomAccessFile::Mode::ReadWrite)
                        .IsOk());
        const unsigned char badFlag = 7; // the root's leaf flag
        ASSERT_TRUE(index.WriteAt(16, &badFlag, 1).IsOk());
    }

    // Another dictionary changes, also by its compaction mark alone: "mine" keeps what it holds.
    ASSERT_TRUE(theirs.Lock());
    ASSERT_TRUE(theirs.AddWord(Entry("word", "2"), existed));
    EXPECT_TRUE(theirs.Unlock());
    ASSERT_TRUE(theirs.Lock());
    ASSERT_TRUE(theirs.SetCompactFlag(1));
    EXPECT_TRUE(theirs.Unlock());
    ASSERT_TRUE(mine->Lock());
    CDictWordEntry read;
    EXPECT_TRUE(mine->ReadEntry("kept", read));
    EXPECT_TRUE(mine->Unlock());
    // No rebuild: the other dictionary's changes did not make mine read its index again.
    EXPECT_FALSE(mine->IndexRebuilt().has_value());

    // Another store object writes to the files of "mine" (its compaction mark, in place): "mine"
    // reads them again, finds the damage and makes its index anew.
    ASSERT_TRUE(theirMine.Lock());
    ASSERT_TRUE(theirMine.SetCompactFlag(1));
    EXPECT_TRUE(theirMine.Unlock());
    EXPECT_TRUE(mine->Lock());
    EXPECT_TRUE(mine->ReadEntry("kept", read));
    EXPECT_TRUE(mine->Unlock());
    // mine read its files again, found the damaged root and rebuilt the index, yet kept "kept".
    EXPECT_TRUE(mine->IndexRebuilt().has_value());
}

TEST_F(UserDictTest, CompactionCopiesTheLiveRecords) {
    auto dict = Create("full");
    auto fresh = Create("fresh");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    for (const char* word : {"alpha", "beta", "gamma"}) {
        ASSERT_TRUE(dict->AddWord(Entry(word, word), existed));
    }
    ASSERT_TRUE(dict->DeleteWord("beta"));
    ASSERT_TRUE(dict->SetCompactFlag(1));
    ASSERT_TRUE(fresh->Lock());
    // CopyAllTo needs both stores locked, copies only live records and clears the source's mark.
    EXPECT_TRUE(dict->CopyAllTo(*fresh));
    EXPECT_EQ(dict->NeedsCompact(), 0);
    EXPECT_EQ(fresh->GetWordAt(0), "alpha");
    EXPECT_EQ(fresh->GetWordAt(1), "gamma");
    EXPECT_EQ(fresh->GetWordAt(2), "");
    EXPECT_TRUE(fresh->Unlock());
    EXPECT_TRUE(dict->Unlock());
}

TEST_F(UserDictTest, LookUpsFallBackToBaseFormsForEnglishKeyedTypes) {
    for (std::int32_t type : {CUserDictFile::kEnglishFilter, CUserDictFile::kEnglishChinese}) {
        auto dict = Create(type == 0 ? "filter" : "english", type);
        ASSERT_TRUE(dict->Lock());
        bool existed = false;
        ASSERT_TRUE(dict->AddWord(Entry("Run", "move fast"), existed));
        ASSERT_TRUE(dict->AddWord(Entry("runner", "one who runs"), existed));
        CWordEntry entry;
        entry.m_strWord = "running";
        entry.m_baseForms = {"run", "runne"};
        // Only the English-to-Chinese type falls back to the base form "run", found ignoring case
        // as "Run"; the filter type finds nothing.
        EXPECT_EQ(dict->LookupWithBase(entry, true), type == CUserDictFile::kEnglishChinese);
        if (type == CUserDictFile::kEnglishChinese) {
            EXPECT_EQ(entry.m_strMatchedWord, "Run");
            EXPECT_EQ(entry.m_strExplanation, "move fast");
        }
        // With the second argument false there is no base-form fallback, and "running" itself is
        // absent.
        EXPECT_FALSE(dict->LookupWithBase(entry, false));

        // A phrase is looked up by its matched form.
        CWordEntry phrase;
        phrase.m_strWord = "RUNNER";
        phrase.m_bPhrase = 1;
        phrase.m_strMatchedWord = "run";
        // The phrase is found by its matched form "run", not by "RUNNER".
        EXPECT_TRUE(dict->LookupWithBase(phrase, false));
        EXPECT_EQ(phrase.m_strExplanation, "move fast");

        CDictResultArray results;
        entry.m_strWord = "runner";
        entry.m_baseForms = {"run"};
        EXPECT_TRUE(dict->CollectMatches(entry, results, kRenderPlainText, true, true));
        // With base forms on, the English-to-Chinese type finds "runner" and "Run"; the filter
        // type only the exact word, as does either type with them off.
        EXPECT_EQ(results.size(), type == CUserDictFile::kEnglishChinese ? 2U : 1U);
        results.clear();
        EXPECT_TRUE(dict->CollectMatches(entry, results, kRenderPlainText, false, true));
        EXPECT_EQ(results.size(), 1U);
        EXPECT_TRUE(dict->Unlock());
    }
}

TEST_F(UserDictTest, ExportModesAsText) {
    auto dict = Create("export");
    ASSERT_TRUE(dict->Lock());
    bool existed = false;
    CDictResultEntry editable;
    editable.m_strExplanation = "first|line#\nsecond line";
    editable.m_strPhonetic = "BA'x";
    ASSERT_TRUE(dict->AddWord(Entry("word", CDictManager::EncodeExplanation(editable)), existed));
    ASSERT_TRUE(dict->AddWord(Entry("alone", "plain"), existed));
    ASSERT_TRUE(dict->AddWord(Entry("dead", "gone"), existed));
    ASSERT_TRUE(dict->DeleteWord("dead"));
    CString text;
    // Mode 1 writes "#word", a "|" line with the explanation and one with the phonetic; "|" and
    // "#" are dropped from the explanation.
    EXPECT_TRUE(dict->ExportText(1, text));
    EXPECT_EQ(text, "#alone\r\n|plain\r\n|\r\n"
                    "#word\r\n|firstline\nsecond line\r\n|BA'x\r\n");
    EXPECT_TRUE(dict->ExportText(2, text));
    // Mode 2 writes "+word", a "\\" line per explanation line and "&" with the phonetic passed
    // through ConvertPhonetic; "BA'x" becomes "145x". Mode 3 lists headwords only, mode 4 writes
    // nothing, and the dead "dead" never appears.
    EXPECT_EQ(text, "+alone\r\n\\plain\r\n&\r\n"
                    "+word\r\n\\first|line#\r\n\\second line\r\n&145x\r\n");
    EXPECT_TRUE(dict->ExportText(3, text));
    EXPECT_EQ(text, "alone\r\nword\r\n");
    EXPECT_TRUE(dict->ExportText(4, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(dict->Unlock());
}

TEST(UserDictPhonetic, ConvertPhoneticMapsEachCodeByItsFirstOccurrence) {
    EXPECT_EQ(CUserDictFile::ConvertPhonetic("BA'!<?>RTUDKFWHVYLMNOPZSQuJXCE\\=g~"),
              "1456789ABCDEFGHJKLMNOPQSTUVXYZ\\]^_");
    // "U" stands twice; its first position decides. Other bytes stay.
    EXPECT_EQ(CUserDictFile::ConvertPhonetic("Uab\xB0\xA1"), "Cab\xB0\xA1");
}

TEST_F(UserDictTest, AChineseKeyedIndexOutOfOrderIsPutBackInOrder) {
    // An index written in the order that ignores case ("a" before "B"), which the Chinese order
    // (plain byte order here, without sort keys) reverses.
    auto dict = Create("chinese", CUserDictFile::kChineseEnglish);
    dict.reset();
    {
        CStoreDataFile data;
        data.SetPath(manager_.UserFolder() + "chinese.udic");
        ASSERT_TRUE(data.Open());
        // Three 10-byte records (one-letter word, two 4-byte fields, one-letter explanation) at
        // offsets 288, 298 and 308.
        const std::string records = std::string("a\x01\0\0\0\x01\0\0\0x", 10) +
                                    std::string("B\x01\0\0\0\x01\0\0\0y", 10) +
                                    std::string("c\x01\0\0\0\x01\0\0\0z", 10);
        ASSERT_TRUE(data.File().WriteAt(288, records.data(), records.size()).IsOk());
        CFileBTree index(manager_.UserFolder() + "chinese.udix", 8, 8, 16, &data);
        ASSERT_TRUE(index.Open());
        // Inserted in case-ignoring order a, B, c, the order the Chinese type does not use.
        ASSERT_TRUE(index.Insert({288, 1}, "a"));
        ASSERT_TRUE(index.Insert({298, 1}, "B"));
        ASSERT_TRUE(index.Insert({308, 1}, "c"));
    }
    auto reopened = Reopen("chinese");
    ASSERT_TRUE(reopened->Lock());
    // Reopening sorts the keys by byte order, so "B" (0x42) comes before "a" and "c".
    EXPECT_EQ(reopened->GetWordAt(0), "B");
    EXPECT_EQ(reopened->GetWordAt(1), "a");
    EXPECT_EQ(reopened->GetWordAt(2), "c");
    CDictWordEntry read;
    EXPECT_TRUE(reopened->ReadEntry("B", read));
    EXPECT_EQ(read.m_strExplanation, "y");
    EXPECT_FALSE(reopened->ReadEntry("b", read)); // the Chinese order keeps case
    EXPECT_TRUE(reopened->Unlock());
}

} // namespace
