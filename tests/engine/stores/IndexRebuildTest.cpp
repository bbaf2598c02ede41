// An index that opening refuses, or that is missing beside records, is made anew from the data
// file with every word; a data file without records leaves both files as they were.

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/LittleEndian.h"
#include "engine/stores/UserDictFile.h"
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
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using Words = std::map<std::string, std::string>;

std::string ReadBytes(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path.c_str(), bytes).IsOk()) << path;
    return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteWholeFile(path.c_str(), bytes).IsOk()) << path;
}

std::uint32_t U32(const std::string& bytes, std::size_t offset) {
    return LittleEndian::GetU32(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    LittleEndian::PutU32(reinterpret_cast<unsigned char*>(bytes.data()) + offset, value);
}

// Damages of an index of order 16 whose root is an inner node.
struct Damage {
    const char* what;
    bool refused; // opening refuses the index (else it is missing)
    std::function<void(const fs::path&)> apply;
};

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"a node reached twice", true,
         [](const fs::path& index) {
             std::string bytes = ReadBytes(index);
             const std::uint32_t root = U32(bytes, 0);
             ASSERT_EQ(bytes[root], 0) << "the root is an inner node";
             const std::size_t children = root + 9 + 8 * std::size_t{U32(bytes, root + 5)};
             PutU32(bytes, children + 4, U32(bytes, children));
             WriteBytes(index, bytes);
         }},
        {"an index cut short", true,
         [](const fs::path& index) { fs::resize_file(index, fs::file_size(index) / 2); }},
        {"an index file missing", false, [](const fs::path& index) { fs::remove(index); }},
        {"an empty index file", false, [](const fs::path& index) { fs::resize_file(index, 0); }},
    };
    return damages;
}

class IndexRebuildTest : public ::testing::Test {
protected:
    IndexRebuildTest() { manager_.SetInstallFolder(folder_.Prefix().c_str(), "quorin.cfg"); }

    fs::path File(const std::string& name) const { return folder_.Path() / name; }

    std::unique_ptr<CHistoryRegist> History() {
        auto history = std::make_unique<CHistoryRegist>();
        history->Open(File("counts.lst").c_str(), File("counts.dat").c_str(), &manager_.Context());
        return history;
    }

    // Counts 1,000 words into the history "counts", one text each; what it then lists.
    Words CountWords() {
        Words counted;
        std::unique_ptr<CHistoryRegist> history = History();
        EXPECT_TRUE(history->Lock());
        for (int i = 0; i < 1000; ++i) {
            const std::string word = "w" + std::to_string(i * 7919 % 1000);
            // Totals whose low bytes are letters and zero, as words would be.
            const std::uint32_t total = static_cast<std::uint32_t>(1 + i % 300);
            EXPECT_TRUE(history->AddCounts(word.c_str(), total, 1));
            counted[word] = std::to_string(total) + "/1";
        }
        EXPECT_TRUE(history->Unlock(true));
        return counted;
    }

    Words HistoryWords(CHistoryRegist& history) {
        Words words;
        EXPECT_TRUE(history.LoadWords());
        for (const auto& word : history.m_words) {
            words[word->m_strWord.str()] =
                std::to_string(word->m_nTotal) + "/" + std::to_string(word->m_nFiles);
        }
        return words;
    }

    TestFolder folder_;
    CDictManager manager_;
};

CDictWordEntry Entry(const std::string& word, const std::string& explanation) {
    CDictWordEntry entry;
    entry.m_strWord = word.c_str();
    entry.m_strExplanation = explanation.c_str();
    return entry;
}

TEST_F(IndexRebuildTest, AUserDictionaryGetsEveryWordBack) {
    // Enough words for inner nodes; updates at the end of the file and deletions among them.
    Words expected;
    {
        CUserDictFile dict(&manager_.Context());
        ASSERT_TRUE(dict.Create(folder_.Prefix().c_str(), "words", 2,
                                CUserDictFile::kEnglishChinese, 1, 0, 2, ""));
        ASSERT_TRUE(dict.Lock());
        for (int i = 0; i < 1000; ++i) {
            const std::string word = "w" + std::to_string(i * 7919 % 1000);
            bool existed = false;
            ASSERT_TRUE(dict.AddWord(Entry(word, "x" + word), existed));
            expected[word] = "x" + word;
        }
        for (int i = 0; i < 1000; i += 9) {
            const std::string word = "w" + std::to_string(i);
            ASSERT_TRUE(dict.UpdateWord(Entry(word, "a longer explanation of " + word)));
            expected[word] = "a longer explanation of " + word;
        }
        for (int i = 4; i < 1000; i += 13) {
            const std::string word = "w" + std::to_string(i);
            ASSERT_TRUE(dict.DeleteWord(word.c_str()));
            expected.erase(word);
        }
        ASSERT_TRUE(dict.Unlock(true));
    }
    const fs::path data = File("words.udic");
    const fs::path index = File("words.udix");
    const std::string dataBytes = ReadBytes(data);
    const std::string indexBytes = ReadBytes(index);
    for (const Damage& damage : Damages()) {
        WriteBytes(index, indexBytes);
        damage.apply(index);
        CUserDictFile dict(&manager_.Context());
        ASSERT_TRUE(dict.Open(data.c_str()));
        ASSERT_TRUE(dict.Lock()) << damage.what;
        std::vector<CDictWordEntry> entries;
        EXPECT_TRUE(dict.EnumerateEntries(entries));
        EXPECT_TRUE(dict.Unlock(true));
        Words found;
        for (const CDictWordEntry& entry : entries) {
            found[entry.m_strWord.str()] = entry.m_strExplanation.str();
        }
        EXPECT_EQ(found, expected) << damage.what;
        ASSERT_TRUE(dict.IndexRebuilt().has_value()) << damage.what;
        EXPECT_EQ(dict.IndexRebuilt()->Error(),
                  damage.refused ? platform::IoError::Damaged : platform::IoError::System)
            << damage.what;
        EXPECT_EQ(ReadBytes(data), dataBytes) << damage.what;
        EXPECT_FALSE(fs::exists(File("words.udix.rebuild"))) << damage.what;
    }
}

TEST_F(IndexRebuildTest, AHistoryGetsEveryWordAndItsCountsBack) {
    const Words expected = CountWords();
    ASSERT_FALSE(HasFatalFailure());
    const std::string indexBytes = ReadBytes(File("counts.lst"));
    for (const Damage& damage : Damages()) {
        WriteBytes(File("counts.lst"), indexBytes);
        damage.apply(File("counts.lst"));
        std::unique_ptr<CHistoryRegist> history = History();
        EXPECT_EQ(HistoryWords(*history), expected) << damage.what;
        EXPECT_TRUE(history->IndexRebuilt().has_value()) << damage.what;
    }
}

// The words of a history told from the data file alone, whatever bytes their counts hold.
TEST_F(IndexRebuildTest, HistoryWordsAreToldFromTheirCounts) {
    struct Record {
        std::string word;
        std::uint32_t total;
        std::uint32_t files;
    };
    const std::vector<Record> records = {
        {"pear", 2, 2},        {"Apple", 'A', 2}, {"kiwi", 0x4142, 3},  {"fig", 256, 1},
        {"plum", 0x7A7A7A, 9}, {"lime", 1, 1},    {"date", 0x20, 0x20},
    };
    std::string data;
    Words expected;
    for (const Record& record : records) {
        std::string counts(8, '\0');
        PutU32(counts, 0, record.total);
        PutU32(counts, 4, record.files);
        data += record.word + counts;
        expected[record.word] = std::to_string(record.total) + "/" + std::to_string(record.files);
    }
    WriteBytes(File("counts.dat"), data);
    std::unique_ptr<CHistoryRegist> history = History();
    EXPECT_EQ(HistoryWords(*history), expected);
}

// A history whose data file ends inside its last record: cut one to three bytes into its counts,
// it holds bytes that read as a shorter word whose record fits the file exactly. Only whole
// records come back; the old index tells a last record cut short or never indexed.
TEST_F(IndexRebuildTest, AHistoryCutShortNeverShowsAShorterWord) {
    {
        std::unique_ptr<CHistoryRegist> history = History();
        ASSERT_TRUE(history->Lock());
        ASSERT_TRUE(history->AddCounts("pear", 2, 2));
        // A total whose first byte is a letter: were "plum" last, a longer word would read on
        // into its counts.
        ASSERT_TRUE(history->AddCounts("plum", 'd', 3));
        ASSERT_TRUE(history->AddCounts("apple", 3, 2));
        ASSERT_TRUE(history->Unlock(true));
    }
    const Words all = {{"pear", "2/2"}, {"plum", "100/3"}, {"apple", "3/2"}};
    const Words beforeLast = {{"pear", "2/2"}, {"plum", "100/3"}};
    const std::string dataBytes = ReadBytes(File("counts.dat"));
    const std::string indexBytes = ReadBytes(File("counts.lst"));
    // The index with the first two keys of its root leaf swapped: refused, its tree still whole.
    std::string disordered = indexBytes;
    const std::size_t keys = U32(disordered, 0) + 9;
    ASSERT_EQ(disordered[keys - 9], 1) << "the root is a leaf";
    std::swap_ranges(disordered.begin() + keys, disordered.begin() + keys + 8,
                     disordered.begin() + keys + 8);
    std::string kiwi = "kiwi" + std::string(8, '\0');
    PutU32(kiwi, 4, 3);
    PutU32(kiwi, 8, 2);
    kiwi.pop_back();
    struct Case {
        std::string what;
        std::string data;
        std::string index;
        const Words* expected;
    };
    std::vector<Case> cases;
    // Up to "apple"'s whole record: "plum" is then last, and the index names it as it reads.
    for (std::size_t cut = 1; cut <= 13; ++cut) {
        cases.push_back({"the data file cut by " + std::to_string(cut) + " bytes",
                         dataBytes.substr(0, dataBytes.size() - cut), indexBytes, &beforeLast});
    }
    cases.push_back({"an append cut inside its counts that no index names, the index refused",
                     dataBytes + kiwi, disordered, &all});
    for (const Case& c : cases) {
        WriteBytes(File("counts.dat"), c.data);
        WriteBytes(File("counts.lst"), c.index);
        std::unique_ptr<CHistoryRegist> history = History();
        EXPECT_EQ(HistoryWords(*history), *c.expected) << c.what;
        EXPECT_TRUE(history->IndexRebuilt().has_value()) << c.what;
    }
}

// Where no record can be found, the store stays closed and both files as they were.
TEST_F(IndexRebuildTest, ADataFileWithoutRecordsLeavesBothFilesAlone) {
    {
        CUserDictFile dict(&manager_.Context());
        ASSERT_TRUE(dict.Create(folder_.Prefix().c_str(), "words", 2,
                                CUserDictFile::kEnglishChinese, 1, 0, 2, ""));
    }
    std::string data = ReadBytes(File("words.udic"));
    data += std::string(200, '\0');
    WriteBytes(File("words.udic"), data);
    const std::string index(600, '\x55');
    WriteBytes(File("words.udix"), index);
    CUserDictFile dict(&manager_.Context());
    ASSERT_TRUE(dict.Open(File("words.udic").c_str()));
    EXPECT_FALSE(dict.Lock());
    EXPECT_TRUE(dict.Unlock());
    EXPECT_FALSE(dict.IndexRebuilt().has_value());
    EXPECT_EQ(ReadBytes(File("words.udic")), data);
    EXPECT_EQ(ReadBytes(File("words.udix")), index);
}

// A listing of a store, in its order: each word with its explanation or counts.
using Listing = std::vector<std::pair<std::string, std::string>>;

// Builds a user dictionary "name" of the words, each explained at length, then some explained
// shorter in place (which leaves the rest of the old record behind the new one) and some deleted;
// returns what it lists.
Listing MakeDictionary(const fs::path& folder, const std::string& name, int count,
                       const std::string& prefix, CDictManager& manager) {
    CUserDictFile dict(&manager.Context());
    EXPECT_TRUE(dict.Create((folder.string() + "/").c_str(), name.c_str(), 2,
                            CUserDictFile::kEnglishChinese, 1, 0, 2, ""));
    EXPECT_TRUE(dict.Lock());
    for (int i = 0; i < count; ++i) {
        const std::string word = prefix + std::to_string(i * 7919 % count);
        bool existed = false;
        EXPECT_TRUE(dict.AddWord(Entry(word, "the explanation of " + word), existed));
    }
    for (int i = 0; i < count; i += 7) {
        EXPECT_TRUE(dict.UpdateWord(Entry(prefix + std::to_string(i), "short")));
    }
    for (int i = 3; i < count; i += 11) {
        EXPECT_TRUE(dict.DeleteWord((prefix + std::to_string(i)).c_str()));
    }
    std::vector<CDictWordEntry> entries;
    EXPECT_TRUE(dict.EnumerateEntries(entries));
    EXPECT_TRUE(dict.Unlock(true));
    Listing listing;
    for (const CDictWordEntry& entry : entries) {
        listing.emplace_back(entry.m_strWord.str(), entry.m_strExplanation.str());
    }
    return listing;
}

Listing WithoutWord(Listing listing, const std::string& word) {
    std::erase_if(listing, [&](const auto& entry) { return entry.first == word; });
    return listing;
}

// Flips count bits of the file, chosen by seed.
void FlipBits(const fs::path& path, unsigned seed, int count) {
    std::string bytes = ReadBytes(path);
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const std::size_t bit = random() % (bytes.size() * 8);
        bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
    }
    WriteBytes(path, bytes);
}

// Damage that opening must not take for a whole store: the index is made anew from the data file
// alone, with no word made up and none of the data file's whole records lost; where the data file
// holds no readable record, both files stay as they were and the store does not open.
TEST_F(IndexRebuildTest, DamageIsMendedFromTheDataFileAlone) {
    const fs::path others = File("others");
    fs::create_directory(others);
    static_cast<void>(MakeDictionary(others, "small", 100, "s", manager_));
    static_cast<void>(MakeDictionary(others, "large", 2000, "l", manager_));
    const Listing words = MakeDictionary(folder_.Path(), "words", 1000, "w", manager_);
    const fs::path data = File("words.udic");
    const fs::path index = File("words.udix");
    const std::string dataBytes = ReadBytes(data);
    const std::string indexBytes = ReadBytes(index);
    // The word whose record was appended last: "w" + 999 * 7919 % 1000.
    const std::string last = "w" + std::to_string(999 * 7919 % 1000);

    struct Case {
        std::string what;
        std::function<void()> damage;
        std::optional<Listing> expected; // nullopt: the store cannot be read
    };
    std::vector<Case> cases = {
        {"the index of a smaller dictionary copied over",
         [&] { fs::copy_file(others / "small.udix", index, fs::copy_options::overwrite_existing); },
         words},
        {"the index of a larger dictionary copied over",
         [&] { fs::copy_file(others / "large.udix", index, fs::copy_options::overwrite_existing); },
         words},
        {"the data file cut inside its last record",
         [&] { fs::resize_file(data, dataBytes.size() - 3); }, WithoutWord(words, last)},
        {"every record zeroed, the index cut",
         [&] {
             std::string zeroed = dataBytes;
             std::fill(zeroed.begin() + 288, zeroed.end(), '\0');
             WriteBytes(data, zeroed);
             fs::resize_file(index, indexBytes.size() / 2);
         },
         std::nullopt},
    };
    for (unsigned seed = 1; seed <= 35; ++seed) {
        cases.push_back({"10 bits of the index flipped (seed " + std::to_string(seed) + ")",
                         [&, seed] { FlipBits(index, seed, 10); }, words});
    }
    for (const Case& c : cases) {
        WriteBytes(data, dataBytes);
        WriteBytes(index, indexBytes);
        c.damage();
        const std::string damagedData = ReadBytes(data);
        const std::string damagedIndex = ReadBytes(index);
        CUserDictFile dict(&manager_.Context());
        ASSERT_TRUE(dict.Open(data.c_str())) << c.what;
        const bool opened = dict.Lock();
        std::vector<CDictWordEntry> entries;
        EXPECT_EQ(opened && dict.EnumerateEntries(entries), c.expected.has_value()) << c.what;
        EXPECT_TRUE(dict.Unlock(true));
        if (!c.expected) {
            EXPECT_FALSE(dict.IndexRebuilt().has_value()) << c.what;
            EXPECT_EQ(ReadBytes(data), damagedData) << c.what;
            EXPECT_EQ(ReadBytes(index), damagedIndex) << c.what;
            continue;
        }
        Listing listing;
        for (const CDictWordEntry& entry : entries) {
            listing.emplace_back(entry.m_strWord.str(), entry.m_strExplanation.str());
        }
        EXPECT_EQ(listing, *c.expected) << c.what;
        // The index that stands passes the check: it is trusted as it is or it was made anew.
        EXPECT_EQ(dict.IndexRebuilt().has_value(), ReadBytes(index) != damagedIndex) << c.what;
        EXPECT_EQ(ReadBytes(data), damagedData) << c.what;
    }
}

// A history whose data file was cut inside its last record, or whose index has flipped bits,
// lists every whole record with its counts and nothing else.
TEST_F(IndexRebuildTest, AHistoryKeepsItsWholeRecordsOnly) {
    const Words all = CountWords();
    const std::string dataBytes = ReadBytes(File("counts.dat"));
    const std::string indexBytes = ReadBytes(File("counts.lst"));
    Words withoutLast = all;
    withoutLast.erase("w" + std::to_string(999 * 7919 % 1000));
    struct Case {
        std::string what;
        std::function<void()> damage;
        const Words* expected;
    };
    std::vector<Case> cases = {{"the data file cut by 5 bytes",
                                [&] { fs::resize_file(File("counts.dat"), dataBytes.size() - 5); },
                                &withoutLast}};
    for (unsigned seed = 1; seed <= 35; ++seed) {
        cases.push_back({"10 bits of the index flipped (seed " + std::to_string(seed) + ")",
                         [&, seed] { FlipBits(File("counts.lst"), seed, 10); }, &all});
    }
    for (const Case& c : cases) {
        WriteBytes(File("counts.dat"), dataBytes);
        WriteBytes(File("counts.lst"), indexBytes);
        c.damage();
        std::unique_ptr<CHistoryRegist> history = History();
        EXPECT_EQ(HistoryWords(*history), *c.expected) << c.what;
    }
}

} // namespace
