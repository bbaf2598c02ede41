// An index that opening refuses, or that is missing beside records, is made anew from the data
// file with every word; a data file without records leaves both files as they were.

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/LittleEndian.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
    Words expected;
    {
        std::unique_ptr<CHistoryRegist> history = History();
        ASSERT_TRUE(history->Lock());
        for (int i = 0; i < 1000; ++i) {
            const std::string word = "w" + std::to_string(i * 7919 % 1000);
            // Totals whose low bytes are letters and zero, as words would be.
            const std::uint32_t total = static_cast<std::uint32_t>(1 + i % 300);
            ASSERT_TRUE(history->AddCounts(word.c_str(), total, 1));
            expected[word] = std::to_string(total) + "/1";
        }
        ASSERT_TRUE(history->Unlock(true));
    }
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

} // namespace
