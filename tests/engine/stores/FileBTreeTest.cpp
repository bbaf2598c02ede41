/*
 * Tests a file-backed B-tree index whose keys are (offset, length) references to texts kept in a
 * separate data file. It compares the tree with std::map, with hand-worked file bytes, with
 * damaged or partly written files and with failed writes, and it also tests the data file's own
 * write-behind. BTreeFiles pairs a CStoreDataFile and a CFileBTree in a temporary folder: a test
 * appends a text to the data file to get its key, then inserts that key with the text into the
 * tree. The data file must be open before the tree opens, and the tree is destroyed before the
 * data file closes. The byte helpers read, write and patch little-endian 32-bit fields, so tests
 * can inspect or damage the index: a 16-byte header of root offset, key size, value size and
 * order, then fixed-size node slots holding a leaf flag, a subtree key count, a key count, the
 * keys and then the child offsets.
 */
#include "engine/stores/FileBTree.h"

#include "engine/stores/StoreDataFile.h"
#include "platform/base/text/MultibyteString.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector, because
// the stream iterator starts at its end.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so writing an empty vector leaves a zero-length file, whether it existed before
// or not.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytesAsString(const fs::path& path) {
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Little-endian: the bytes 41 00 00 00 read as 65, the root offset in the hand-worked header
// below.
uint32_t GetU32(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// Writes the low byte first, the inverse of GetU32; the four bytes from at on must already exist,
// since nothing is resized here.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Keeps only hex digits, so the spaces that group fields in the expected layouts are ignored; each
// pair then becomes one byte and an odd trailing digit is dropped. Example: "41000000 08" gives 41
// 00 00 00 08.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    std::string digits;
    for (char c : hex) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        }
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// A data file and its index in a folder of their own. Key texts are appended to the data file
// the way the stores append records.
class BTreeFiles {
public:
    // folder_ can be initialised from temporary_ because it is declared after it; the data file
    // only gets its path here and is opened by Open.
    explicit BTreeFiles(int order) : order_(order) {
        dataPath_ = folder_ / "store.dat";
        indexPath_ = folder_ / "store.idx";
        data_.SetPath(dataPath_.c_str());
    }
    ~BTreeFiles() {
        // The tree holds a pointer to data_, so it is destroyed before the data file is closed.
        tree_.reset();
        data_.Close();
    }

    CFileBTree& Tree() { return *tree_; }
    CStoreDataFile& Data() { return data_; }
    const fs::path& IndexPath() const { return indexPath_; }
    const fs::path& DataPath() const { return dataPath_; }

    // Opens the data file and a new tree object on the index, in the comparator's order
    // (without one, the default).
    bool Open(bool readOnly = false, FileBTreeComparator comparator = nullptr) {
        // Dropping the old tree first discards any index writes it still holds back, as the
        // write-behind tests show closing does.
        tree_.reset();
        data_.Close();
        if (!(readOnly ? data_.OpenReadOnly() : data_.Open())) {
            return false;
        }
        // Key size 8 is the two 32-bit fields, offset and length, that each stored key takes in a
        // node; the tree is given &data_ to reach the key texts.
        tree_ = std::make_unique<CFileBTree>(indexPath_.c_str(), 8, 8, order_, &data_, comparator);
        return readOnly ? tree_->OpenReadOnly() : tree_->Open();
    }
    void Close() {
        tree_.reset();
        data_.Close();
    }

    FileBTreeKey Append(const std::string& text) {
        // Appends at the current end of the file, so the returned offset is the old length; offset
        // and length are narrowed to 32 bits, and failures are only EXPECTed, so the test carries
        // on.
        uint64_t length = 0;
        EXPECT_TRUE(data_.File().GetLength(length).IsOk());
        EXPECT_TRUE(data_.File().WriteAt(length, text.data(), text.size()).IsOk());
        return {static_cast<uint32_t>(length), static_cast<uint32_t>(text.size())};
    }
    // The text is appended before the insert, so the key already points at bytes in the data file
    // when the tree compares it.
    bool Insert(const std::string& text) { return tree_->Insert(Append(text), text.c_str()); }

    std::string TextOf(const FileBTreeKey& key) {
        // A null from KeyText comes back as an empty string, so results can always be compared as
        // strings.
        const char* text = data_.KeyText(key);
        return text ? text : "";
    }

private:
    // Declared first so that the folder exists before folder_ and the paths are built from it.
    TemporaryFolder temporary_;
    fs::path folder_{temporary_.path()};
    int order_;
    fs::path dataPath_;
    fs::path indexPath_;
    CStoreDataFile data_;
    std::unique_ptr<CFileBTree> tree_;
};

// One call of the Enumerate callback: the key and its depth, with 0 at the root, as the
// hand-worked test shows.
struct Visit {
    FileBTreeKey key;
    int depth;
};

std::vector<Visit> EnumerateAll(CFileBTree& tree) {
    std::vector<Visit> visits;
    // The lambda has no captures, so it can serve as a plain callback; the vector travels through
    // context, and every call returns true.
    EXPECT_TRUE(tree.Enumerate(
        [](const FileBTreeKey& key, int depth, void* context) {
            static_cast<std::vector<Visit>*>(context)->push_back({key, depth});
            return true;
        },
        &visits));
    return visits;
}

// Sorts key texts from last byte to first, to show that any comparator can be plugged in.
int CompareReversed(const char* keyText, const char* storedText,
                    const CStoreDataFile* /*dataFile*/) {
    // Copies into strings so that both texts can be reversed. Example: "ab" against "ba" compares
    // "ba" with "ab" and gives a positive result. The data file parameter is not used.
    const std::string stored = storedText;
    const std::string key = keyText;
    return std::string(key.rbegin(), key.rend())
        .compare(std::string(stored.rbegin(), stored.rend()));
}

// ---------------------------------------------------------------------------------------------
// The tree against std::map: random inserts with repeats and case variants.

enum class Order { NoCase, Case, Reversed };

// order is the tree order handed to BTreeFiles; keyOrder picks both the model's less and the
// tree's comparator.
struct ModelCase {
    int order;
    Order keyOrder;
};

std::ostream& operator<<(std::ostream& out, const ModelCase& c) {
    // Indexed by the enum's value, so the names must stay in the enum's order; ModelCase{2,
    // Order::Case} prints as t2_Case, which becomes the test name.
    const char* names[] = {"NoCase", "Case", "Reversed"};
    return out << "t" << c.order << "_" << names[static_cast<int>(c.keyOrder)];
}

class FileBTreeModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(FileBTreeModelTest, AgreesWithAnOrderedMapBeforeAndAfterReopening) {
    const ModelCase param = GetParam();
    // less sorts the model the way the tree's comparator sorts it, so the map's iteration order is
    // the expected enumeration order; the Reversed lambda compares reversed copies just as
    // CompareReversed does.
    std::function<bool(const std::string&, const std::string&)> less;
    switch (param.keyOrder) {
    case Order::NoCase:
        less = [](const std::string& a, const std::string& b) {
            return _mbsicmp(a.c_str(), b.c_str()) < 0;
        };
        break;
    case Order::Case:
        less = [](const std::string& a, const std::string& b) {
            return _mbscmp(a.c_str(), b.c_str()) < 0;
        };
        break;
    case Order::Reversed:
        less = [](const std::string& a, const std::string& b) {
            return std::string(a.rbegin(), a.rend()) < std::string(b.rbegin(), b.rend());
        };
        break;
    }
    // The order is the tree's before it opens: the opening checks the keys in it.
    const FileBTreeComparator comparator = param.keyOrder == Order::Case       ? CompareKeyCase
                                           : param.keyOrder == Order::Reversed ? CompareReversed
                                                                               : nullptr;

    BTreeFiles files(param.order);
    ASSERT_TRUE(files.Open(false, comparator));
    std::map<std::string, FileBTreeKey, decltype(less)> model(less);

    // Short words over a small alphabet repeat often; random letter case makes case variants, and
    // two-byte characters (lead 0xB0..0xB1) mix in.
    std::mt19937 random(20240611);
    // Words of 1 to 4 characters. Each character is a two-byte pair with chance 1 in 8; otherwise
    // it is one of the letters a to e, upper case with chance 1 in 3.
    auto randomWord = [&] {
        std::string word;
        const int length = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 8;
            if (pick == 0) {
                word += static_cast<char>(0xB0 + random() % 2);
                word += static_cast<char>(0xA1 + random() % 3);
            } else {
                const char letter = static_cast<char>('a' + random() % 5);
                word += random() % 3 == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
            }
        }
        return word;
    };

    for (int i = 0; i < 3000; ++i) {
        const std::string word = randomWord();
        const FileBTreeKey key = files.Append(word);
        ASSERT_TRUE(files.Tree().Insert(key, word.c_str()));
        // An equal key keeps its place in the model and takes the new entry.
        auto [it, inserted] = model.try_emplace(word, key);
        if (!inserted) {
            it->second = key;
        }
        if (i % 97 == 0) {
            // Frees the node cache at i = 0, 97, 194 and so on, so inserts run both right after a
            // free and well after one.
            files.Tree().FreeNodeCache();
        }
    }
    // Guards the test itself: without repeats, the replacement of equal keys would go untested.
    ASSERT_LT(model.size(), 3000u); // repeats and case variants occurred

    // Checks the tree against the model in order: enumeration order, then Find, GetAt and
    // GetOrdinal for every key, then ordinals just out of range, then probes that may or may not
    // be present.
    auto check = [&](CFileBTree& tree) {
        std::vector<FileBTreeKey> expected;
        for (const auto& [word, key] : model) {
            expected.push_back(key);
        }
        std::vector<FileBTreeKey> enumerated;
        for (const Visit& visit : EnumerateAll(tree)) {
            enumerated.push_back(visit.key);
        }
        EXPECT_EQ(enumerated, expected);

        int ordinal = 0;
        for (const auto& [word, key] : model) {
            FileBTreeKey found;
            EXPECT_TRUE(tree.Find(word.c_str(), found));
            EXPECT_EQ(found, key);
            FileBTreeKey atOrdinal;
            EXPECT_TRUE(tree.GetAt(ordinal, atOrdinal));
            EXPECT_EQ(atOrdinal, key);
            EXPECT_EQ(tree.GetOrdinal(word.c_str()), ordinal);
            ++ordinal;
        }
        FileBTreeKey none;
        // ordinal now equals the key count, one past the last valid position; -1 is below the
        // first.
        EXPECT_FALSE(tree.GetAt(ordinal, none));
        EXPECT_FALSE(tree.GetAt(-1, none));

        for (const std::string probe : {"", "aaaaa", "eeeee", "cab", "\xB1\xA3\xB1\xA3z", "zz"}) {
            const auto at = model.find(probe);
            // For a probe present in the model this is its ordinal; for an absent one it is the
            // number of keys that sort before it, which a non-empty tree's GetOrdinal must return.
            // An empty tree answers -1, as another test shows.
            const int smaller =
                static_cast<int>(std::distance(model.begin(), model.lower_bound(probe)));
            EXPECT_EQ(tree.GetOrdinal(probe.c_str()), smaller) << probe;
            FileBTreeKey found;
            EXPECT_EQ(tree.Find(probe.c_str(), found), at != model.end()) << probe;
        }
    };
    // The first pass runs on the tree as the inserts built it.
    check(files.Tree());

    // Reopening replaces the tree object and reads the index from disk with the same comparator,
    // so the second pass checks what was written.
    ASSERT_TRUE(files.Open(false, comparator));
    check(files.Tree());
}

std::string ModelCaseName(const ::testing::TestParamInfo<ModelCase>& test) {
    std::ostringstream name;
    name << test.param;
    return name.str();
}

// Orders 2 and 16 are the smallest and largest that the opening tests below see accepted; Reversed
// runs at order 3.
INSTANTIATE_TEST_SUITE_P(Orders, FileBTreeModelTest,
                         ::testing::Values(ModelCase{2, Order::NoCase},
                                           ModelCase{16, Order::NoCase}, ModelCase{2, Order::Case},
                                           ModelCase{16, Order::Case},
                                           ModelCase{3, Order::Reversed}),
                         ModelCaseName);

// ---------------------------------------------------------------------------------------------
// Bytes on disk.

TEST(FileBTreeBytes, SmallTreeMatchesHandWorkedBytes) {
    // At order 2 a node holds three keys and four children, so a slot is 1 + 4 + 4 + 3 * 8 + 4 * 4
    // = 49 bytes, and the slots sit at 16, 65 and 114.
    BTreeFiles files(2);
    ASSERT_TRUE(files.Open());
    // Key texts at offsets 0..4: d b f a c. The fourth key finds the root full (3 keys): a new
    // root at slot 65 takes the median d, the upper half f moves to slot 114, and a then c go
    // into the lower half at slot 16.
    for (const char* key : {"d", "b", "f", "a", "c"}) {
        ASSERT_TRUE(files.Insert(key));
    }
    files.Close();

    const Bytes expected = FromHex(
        // header: root 65, key size 8, value size 8, order 2
        "41000000 08000000 08000000 02000000"
        // slot 16: leaf, count 3, 3 keys: a(3,1) b(1,1) c(4,1); 16 unused bytes
        "01 03000000 03000000 0300000001000000 0100000001000000 0400000001000000"
        "00000000000000000000000000000000"
        // slot 65: inner, count 5, 1 key: d(0,1); children 16 and 114; 24 unused bytes
        "00 05000000 01000000 0000000001000000 10000000 72000000"
        "000000000000000000000000000000000000000000000000"
        // slot 114: leaf, count 1, 1 key: f(2,1); 32 unused bytes
        "01 01000000 01000000 0200000001000000"
        "0000000000000000000000000000000000000000000000000000000000000000");
    // The count fields hold the keys of a whole subtree: 5 at the root, 3 and 1 in the leaves.
    // Children follow the one stored key directly, as 10000000 (16) and 72000000 (114).
    EXPECT_EQ(ReadBytes(files.IndexPath()), expected);

    // After reopening, the enumeration comes in key order, with d alone at depth 0 and the leaf
    // keys at depth 1.
    ASSERT_TRUE(files.Open());
    std::string texts;
    std::vector<int> depths;
    for (const Visit& visit : EnumerateAll(files.Tree())) {
        texts += files.TextOf(visit.key);
        depths.push_back(visit.depth);
    }
    EXPECT_EQ(texts, "abcdf");
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 1, 0, 1}));
}

TEST(FileBTreeBytes, ThirtySecondKeySplitsTheFullRootOfOrderSixteen) {
    BTreeFiles files(16);
    ASSERT_TRUE(files.Open());
    // A new order-16 index is the header plus one slot of 9 + 31 * 8 + 32 * 4 = 385 bytes.
    EXPECT_EQ(fs::file_size(files.IndexPath()), 16u + 385u);
    std::vector<FileBTreeKey> keys;
    for (int i = 0; i < 32; ++i) {
        // The texts Aa..Az and then Ba..Bf arrive in ascending order, so each one goes at the end
        // of the root leaf.
        char text[3] = {static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26), 0};
        keys.push_back(files.Append(text));
        ASSERT_TRUE(files.Tree().Insert(keys.back(), text));
        // After 31 inserts (i == 30) the root leaf holds 31 keys, the most an order-16 node holds,
        // and the file has not grown yet.
        if (i == 30) {
            const Bytes full = ReadBytes(files.IndexPath());
            EXPECT_EQ(full.size(), 16u + 385u);
            EXPECT_EQ(GetU32(full, 16 + 5), 31u);
        }
    }
    files.Close();

    const Bytes bytes = ReadBytes(files.IndexPath());
    // The split adds two slots: 401 (16 + 385) for the new root and 786 (16 + 2 * 385) for the
    // upper half.
    ASSERT_EQ(bytes.size(), 16u + 3 * 385u);
    EXPECT_EQ(GetU32(bytes, 0), 401u); // the new root took the first new slot
    // Root: inner, 32 keys below it, one key (the 16th), children at 16 and 786.
    EXPECT_EQ(bytes[401], 0);
    EXPECT_EQ(GetU32(bytes, 401 + 1), 32u);
    EXPECT_EQ(GetU32(bytes, 401 + 5), 1u);
    // Offsets +9 and +13 are the first key's offset and length; +17 and +21 are the two children
    // that follow the single key.
    EXPECT_EQ(GetU32(bytes, 401 + 9), keys[15].offset);
    EXPECT_EQ(GetU32(bytes, 401 + 13), keys[15].length);
    EXPECT_EQ(GetU32(bytes, 401 + 17), 16u);
    EXPECT_EQ(GetU32(bytes, 401 + 21), 786u);
    // Halves: the first 15 keys stay at 16; the last 15 and the 32nd key are at 786.
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(GetU32(bytes, 16 + 5), 15u);
    // The fifteenth key, index 14, is the last one of the lower half; its field starts 14 * 8
    // bytes after the first key's field.
    EXPECT_EQ(GetU32(bytes, 16 + 9 + 14 * 8), keys[14].offset);
    EXPECT_EQ(bytes[786], 1);
    EXPECT_EQ(GetU32(bytes, 786 + 1), 16u);
    EXPECT_EQ(GetU32(bytes, 786 + 5), 16u);
    EXPECT_EQ(GetU32(bytes, 786 + 9), keys[16].offset);
    EXPECT_EQ(GetU32(bytes, 786 + 9 + 15 * 8), keys[31].offset);
    // What the keys leave of a slot is zero.
    for (size_t i = 16 + 9 + 15 * 8; i < 401; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

TEST(FileBTreeBytes, NewIndexIsHeaderAndEmptyRoot) {
    BTreeFiles files(16);
    ASSERT_TRUE(files.Open());
    FileBTreeKey key;
    // An empty tree finds nothing and has no position 0, and GetOrdinal answers -1 rather than 0.
    EXPECT_FALSE(files.Tree().Find("a", key));
    EXPECT_FALSE(files.Tree().GetAt(0, key));
    EXPECT_EQ(files.Tree().GetOrdinal("a"), -1);
    EXPECT_TRUE(EnumerateAll(files.Tree()).empty());
    files.Close();

    // Root at 16, key size 8, value size 8, order 16, then the root slot: leaf flag 1 and zero
    // counts, padded with zeros to 385 bytes.
    Bytes expected = FromHex("10000000 08000000 08000000 10000000 01");
    expected.resize(16 + 385, 0);
    EXPECT_EQ(ReadBytes(files.IndexPath()), expected);
}

TEST(FileBTreeBytes, ResetAfterTheRootMovedLeavesHeaderAndOneEmptySlot) {
    BTreeFiles files(2);
    ASSERT_TRUE(files.Open());
    // Seven ascending keys at order 2 split more than once, so the root moves to a later slot; the
    // ASSERT_NE makes sure of this before Reset.
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g"}) {
        ASSERT_TRUE(files.Insert(key));
    }
    ASSERT_NE(GetU32(ReadBytes(files.IndexPath()), 0), 16u);

    // Reset reaches the file at once: the file shrinks to the header plus one empty leaf slot at
    // 16 (16 + 49 bytes), and the tree answers -1 right away.
    ASSERT_TRUE(files.Tree().Reset());
    Bytes expected = FromHex("10000000 08000000 08000000 02000000 01");
    expected.resize(16 + 49, 0);
    EXPECT_EQ(ReadBytes(files.IndexPath()), expected);
    EXPECT_EQ(files.Tree().GetOrdinal("a"), -1);

    // The reset file opens again as a valid empty index and takes new keys.
    ASSERT_TRUE(files.Open());
    EXPECT_TRUE(EnumerateAll(files.Tree()).empty());
    ASSERT_TRUE(files.Insert("x"));
    FileBTreeKey key;
    EXPECT_TRUE(files.Tree().GetAt(0, key));
    EXPECT_EQ(files.TextOf(key), "x");
}

// ---------------------------------------------------------------------------------------------
// Comparators.

TEST(FileBTreeCompare, LongKeyTextsCompareInFull) {
    // At order 2 the six texts split the root, so lookups pass through inner and leaf nodes. The
    // texts of a pair share up to 249 leading x bytes, so only a comparison that reaches the last
    // byte separates them.
    BTreeFiles files(2);
    ASSERT_TRUE(files.Open());
    // Texts of 199, 200 and 250 bytes that differ only in their last byte.
    std::vector<std::string> words;
    for (size_t length : {199u, 200u, 250u}) {
        for (char last : {'b', 'a'}) {
            words.push_back(std::string(length - 1, 'x') + last);
            ASSERT_TRUE(files.Insert(words.back()));
        }
    }
    for (const std::string& word : words) {
        FileBTreeKey key;
        ASSERT_TRUE(files.Tree().Find(word.c_str(), key));
        EXPECT_EQ(files.TextOf(key), word);
    }
    std::vector<std::string> texts;
    for (const Visit& visit : EnumerateAll(files.Tree())) {
        texts.push_back(files.TextOf(visit.key));
    }
    // Plain byte order agrees with the default case-blind order here, because every byte is lower
    // case.
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(texts, sorted);
}

TEST(FileBTreeCompare, CaseVariantsAreOneKeyUnlessCaseSensitive) {
    BTreeFiles files(16);
    ASSERT_TRUE(files.Open());
    // Both texts are appended once and their keys reused after the Reset, so the data file is not
    // touched again.
    const FileBTreeKey lower = files.Append("word");
    const FileBTreeKey upper = files.Append("WORD");
    ASSERT_TRUE(files.Tree().Insert(lower, "word"));
    ASSERT_TRUE(files.Tree().Insert(upper, "WORD"));
    FileBTreeKey found;
    // Under the default order the second insert replaced the first: a lookup in another case finds
    // the WORD entry, and only one key is enumerated.
    ASSERT_TRUE(files.Tree().Find("Word", found));
    EXPECT_EQ(found, upper);
    EXPECT_EQ(EnumerateAll(files.Tree()).size(), 1u);

    // Reset empties the tree, so both entries can go in again under the case-sensitive mode.
    ASSERT_TRUE(files.Tree().Reset());
    files.Tree().SetCompareMode(CFileBTree::kCompareCase);
    ASSERT_TRUE(files.Tree().Insert(lower, "word"));
    ASSERT_TRUE(files.Tree().Insert(upper, "WORD"));
    EXPECT_EQ(EnumerateAll(files.Tree()).size(), 2u);
    // "Word" now matches neither spelling.
    EXPECT_FALSE(files.Tree().Find("Word", found));
    files.Tree().SetCompareMode(7); // unknown modes change nothing
    EXPECT_FALSE(files.Tree().Find("Word", found));
}

// ---------------------------------------------------------------------------------------------
// Opening.

TEST(FileBTreeOpen, NeedsAnOpenDataFile) {
    BTreeFiles files(16);
    // The data file has been given its path but never opened; the tree's Open fails without
    // creating the index file.
    CFileBTree tree(files.IndexPath().c_str(), 8, 8, 16, &files.Data());
    EXPECT_FALSE(tree.Open());
    EXPECT_FALSE(fs::exists(files.IndexPath()));
}

TEST(FileBTreeOpen, ReadOnlyNeverCreates) {
    BTreeFiles files(16);
    EXPECT_FALSE(files.Open(/*readOnly=*/true));
    EXPECT_FALSE(fs::exists(files.IndexPath()));
    EXPECT_FALSE(fs::exists(files.DataPath()));
}

TEST(FileBTreeOpen, RefusesToCreateAnIndexOfAnotherShape) {
    // Shapes the opening refuses for a new index: key size 4 where keys take 8 bytes, and orders 1
    // and 17, just outside the 2 and 16 that are accepted elsewhere.
    for (auto [keySize, order] : {std::pair{4, 16}, {8, 1}, {8, 17}}) {
        BTreeFiles files(16);
        // A fresh BTreeFiles in each round gives an empty folder, so each refusal concerns
        // creating an index, not reading an old one.
        ASSERT_TRUE(files.Data().Open());
        CFileBTree tree(files.IndexPath().c_str(), keySize, 8, order, &files.Data());
        EXPECT_FALSE(tree.Open()) << keySize << " " << order;
    }
}

TEST(FileBTreeOpen, DataFileOpenKeepsExistingBytes) {
    BTreeFiles files(16);
    // The data file's Open must not truncate bytes that are already there.
    WriteBytes(files.DataPath(), {'a', 'b', 'c'});
    ASSERT_TRUE(files.Data().Open());
    files.Data().Close();
    EXPECT_EQ(ReadBytes(files.DataPath()), (Bytes{'a', 'b', 'c'}));
}

TEST(FileBTreeOpen, EmptyIndexFileIsInitialised) {
    BTreeFiles files(16);
    // A zero-length index counts as new: it gets the header and an empty root, 401 bytes at order
    // 16.
    WriteBytes(files.IndexPath(), {});
    ASSERT_TRUE(files.Open());
    EXPECT_EQ(fs::file_size(files.IndexPath()), 16u + 385u);
}

// A tree of order 2 with three levels: keys "a".."o" at data offsets 0..14.
class DamagedIndexTest : public ::testing::Test {
protected:
    // Fifteen ascending keys at order 2 give three levels, which SetUp asserts; the index bytes
    // are taken after Close, for the tests to damage.
    void SetUp() override {
        ASSERT_TRUE(files_.Open());
        for (char c = 'a'; c <= 'o'; ++c) {
            ASSERT_TRUE(files_.Insert(std::string(1, c)));
        }
        files_.Close();
        good_ = ReadBytes(files_.IndexPath());
        root_ = GetU32(good_, 0);
        ASSERT_EQ(good_[root_], 0); // the root is an inner node
        // Children follow the keys actually stored, so the first child field lies 9 + 8 * key
        // count bytes into the slot; for a root with one key that is root_ + 17.
        child_ = GetU32(good_, root_ + 9 + 8 * GetU32(good_, root_ + 5));
        ASSERT_EQ(good_[child_], 0); // and so is its first child
        leaf_ = GetU32(good_, child_ + 9 + 8 * GetU32(good_, child_ + 5));
        ASSERT_EQ(good_[leaf_], 1);
    }

    // Offset of the first child offset in the node at slot.
    size_t FirstChildField(uint32_t slot) const { return slot + 9 + 8 * GetU32(good_, slot + 5); }

    BTreeFiles files_{2};
    Bytes good_;
    uint32_t root_ = 0;
    uint32_t child_ = 0; // an inner node below the root
    uint32_t leaf_ = 0;  // a leaf below child_
};

TEST_F(DamagedIndexTest, DamagedFilesFailToOpenAndStayAsTheyWere) {
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
    };
    // Each damage is a single change to the good bytes. Header fields: 0 root, 4 key size, 12
    // order; node fields: +0 flag, +5 key count. The data file holds 15 bytes, so a length of 16
    // written at leaf_ + 13, the first key's length, ends past it.
    const std::vector<Damage> damages = {
        {"short header", [](Bytes& b) { b.resize(10); }},
        {"key size 4", [](Bytes& b) { PutU32(b, 4, 4); }},
        {"order 1", [](Bytes& b) { PutU32(b, 12, 1); }},
        {"order 17", [](Bytes& b) { PutU32(b, 12, 17); }},
        {"root off the grid", [&](Bytes& b) { PutU32(b, 0, root_ + 1); }},
        {"root past the end", [&](Bytes& b) { PutU32(b, 0, static_cast<uint32_t>(b.size())); }},
        {"leaf flag 2", [&](Bytes& b) { b[leaf_] = 2; }},
        {"four keys at order 2", [&](Bytes& b) { PutU32(b, leaf_ + 5, 4); }},
        {"inner node without keys", [&](Bytes& b) { PutU32(b, child_ + 5, 0); }},
        {"child off the grid", [&](Bytes& b) { PutU32(b, FirstChildField(child_), leaf_ + 3); }},
        {"child before the first slot", [&](Bytes& b) { PutU32(b, FirstChildField(root_), 0); }},
        {"child past the end",
         [&](Bytes& b) { PutU32(b, FirstChildField(child_), static_cast<uint32_t>(b.size())); }},
        {"child is the root", [&](Bytes& b) { PutU32(b, FirstChildField(child_), root_); }},
        {"two parents share a child",
         [&](Bytes& b) {
             // child_'s second child field gets the offset of its first child, so one leaf is
             // linked twice.
             PutU32(b, FirstChildField(child_) + 4, GetU32(b, FirstChildField(child_)));
         }},
        {"key text past the data file", [&](Bytes& b) { PutU32(b, leaf_ + 9 + 4, 16); }},
    };
    // Every damage starts from a fresh copy of the good bytes.
    for (const Damage& damage : damages) {
        Bytes bytes = good_;
        damage.apply(bytes);
        WriteBytes(files_.IndexPath(), bytes);
        // Both the writable and the read-only open must refuse, and the file must stay exactly as
        // damaged: a refused writable open neither repairs nor reinitialises it.
        EXPECT_FALSE(files_.Open()) << damage.what;
        EXPECT_FALSE(files_.Open(/*readOnly=*/true)) << damage.what;
        EXPECT_EQ(ReadBytes(files_.IndexPath()), bytes) << damage.what;
    }
}

TEST_F(DamagedIndexTest, WrongSubtreeCountsAreRewrittenWhenWritable) {
    Bytes bytes = good_;
    // Only the count fields at +1 are wrong; keys and children stay intact.
    PutU32(bytes, root_ + 1, 3);
    PutU32(bytes, child_ + 1, 99);
    WriteBytes(files_.IndexPath(), bytes);

    // A read-only open accepts the file and writes nothing.
    ASSERT_TRUE(files_.Open(/*readOnly=*/true));
    EXPECT_EQ(ReadBytes(files_.IndexPath()), bytes);

    // A writable open rewrites both counts to the true subtree sizes, which gives back the good
    // bytes.
    ASSERT_TRUE(files_.Open());
    EXPECT_EQ(ReadBytes(files_.IndexPath()), good_);
    FileBTreeKey key;
    // Position 14 is the last of the 15 keys, "o".
    ASSERT_TRUE(files_.Tree().GetAt(14, key));
    EXPECT_EQ(files_.TextOf(key), "o");
}

// Builds by hand a chain of inner nodes, each with a leaf on its right, down to a last leaf at
// the given depth; every key points at the single data byte.
Bytes ChainOfDepth(int depth) {
    // Slots of 49 bytes, as at order 2, and 2 * depth + 1 of them: an inner node and a side leaf
    // for each level, plus the last leaf. Example: at depth 1 the inner node sits at 16, the side
    // leaf at 65 and the last leaf at 114.
    const uint32_t nodeSize = 49;
    Bytes bytes(16 + static_cast<size_t>(2 * depth + 1) * nodeSize, 0);
    PutU32(bytes, 0, 16);
    PutU32(bytes, 4, 8);
    PutU32(bytes, 8, 8);
    PutU32(bytes, 12, 2);
    auto slot = [&](int i) { return 16 + static_cast<uint32_t>(i) * nodeSize; };
    for (int level = 0; level < depth; ++level) {
        const uint32_t inner = slot(2 * level);
        bytes[inner] = 0;
        // The count covers every key below: one per inner node and one per leaf down the chain. At
        // depth 1 that is the inner node, its side leaf and the last leaf, 3; at level 0 of depth
        // 2 it is 5.
        PutU32(bytes, inner + 1, static_cast<uint32_t>(2 * (depth - level) + 1));
        PutU32(bytes, inner + 5, 1);
        PutU32(bytes, inner + 13, 1);                   // key (0, 1)
        PutU32(bytes, inner + 17, slot(2 * level + 2)); // the chain goes on on the left
        PutU32(bytes, inner + 21, slot(2 * level + 1)); // a leaf on the right
        const uint32_t side = slot(2 * level + 1);
        bytes[side] = 1;
        PutU32(bytes, side + 1, 1);
        PutU32(bytes, side + 5, 1);
        PutU32(bytes, side + 13, 1);
    }
    // The last leaf lies at depth `depth`, counting the root as depth 0.
    const uint32_t last = slot(2 * depth);
    bytes[last] = 1;
    PutU32(bytes, last + 1, 1);
    PutU32(bytes, last + 5, 1);
    PutU32(bytes, last + 13, 1);
    return bytes;
}

TEST(FileBTreeOpen, DepthIsBounded) {
    // A chain whose last leaf lies at depth kMaxDepth opens; one level deeper is refused.
    for (auto [depth, opens] :
         {std::pair{CFileBTree::kMaxDepth, true}, {CFileBTree::kMaxDepth + 1, false}}) {
        BTreeFiles files(2);
        // The data file holds one byte, so every key (0, 1) lies inside it.
        WriteBytes(files.DataPath(), {'k'});
        WriteBytes(files.IndexPath(), ChainOfDepth(depth));
        EXPECT_EQ(files.Open(/*readOnly=*/true), opens) << depth;
    }
}

// ---------------------------------------------------------------------------------------------
// Failed writes.

TEST(FileBTreeWrite, InsertIntoAReadOnlyIndexFailsAndChangesNothing) {
    BTreeFiles files(2);
    ASSERT_TRUE(files.Open());
    for (const char* key : {"b", "f"}) {
        ASSERT_TRUE(files.Insert(key));
    }
    // Appended while the files are writable. "F" is a case variant of "f", so under the default
    // case-blind order its insert would replace f's entry.
    const FileBTreeKey extra = files.Append("c");
    const FileBTreeKey replacement = files.Append("F");
    files.Close();
    const Bytes before = ReadBytes(files.IndexPath());

    // The root leaf has room: each change is made in memory and then fails to be written.
    ASSERT_TRUE(files.Open(/*readOnly=*/true));
    EXPECT_FALSE(files.Tree().Insert(extra, "c"));
    EXPECT_FALSE(files.Tree().Insert(replacement, "F"));

    // The tree in memory still says what the file says.
    FileBTreeKey key;
    // The failed insert left no c behind, and f keeps its old entry at position 1.
    EXPECT_FALSE(files.Tree().Find("c", key));
    ASSERT_TRUE(files.Tree().Find("f", key));
    EXPECT_EQ(files.TextOf(key), "f");
    EXPECT_EQ(files.Tree().GetOrdinal("f"), 1);

    // Reset fails as well, and both keys remain.
    EXPECT_FALSE(files.Tree().Reset());
    EXPECT_EQ(EnumerateAll(files.Tree()).size(), 2u);
    EXPECT_EQ(ReadBytes(files.IndexPath()), before);
}

TEST(FileBTreeWrite, InsertThatCannotGrowTheFileFailsAndLosesNothing) {
    BTreeFiles files(2);
    ASSERT_TRUE(files.Open());
    for (const char* key : {"b", "d", "f"}) {
        ASSERT_TRUE(files.Insert(key));
    }
    const FileBTreeKey extra = files.Append("a");
    const Bytes before = ReadBytes(files.IndexPath());

    // The root is full: the split needs new slots, which a file size limit refuses.
    rlimit saved{};
    // The current limit is saved so it can be put back.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // The limit is the current index size: existing bytes may be rewritten, but any growth of a
    // file is refused.
    limited.rlim_cur = before.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool inserted = files.Tree().Insert(extra, "a");
    // Limit and handler are restored right after the one insert, before any check runs.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    // The failed split leaves both the file and the tree as they were: three keys and no a.
    EXPECT_FALSE(inserted);
    EXPECT_EQ(ReadBytes(files.IndexPath()), before);
    EXPECT_EQ(EnumerateAll(files.Tree()).size(), 3u);
    FileBTreeKey key;
    EXPECT_FALSE(files.Tree().Find("a", key));

    // Without the limit the same key goes in, and after reopening a sorts first.
    ASSERT_TRUE(files.Tree().Insert(extra, "a"));
    ASSERT_TRUE(files.Open());
    EXPECT_EQ(files.Tree().GetOrdinal("a"), 0);
    EXPECT_EQ(EnumerateAll(files.Tree()).size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// Write-behind.

// Distinct words in a fixed random order.
std::vector<std::string> ShuffledWords(int count, unsigned seed) {
    // Each word is "w" plus four digits (for counts up to 9000), so byte order is numeric order;
    // the seed fixes the shuffle.
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        words.push_back("w" + std::to_string(1000 + i));
    }
    std::mt19937 random(seed);
    std::shuffle(words.begin(), words.end(), random);
    return words;
}

TEST(FileBTreeWriteBehind, WritesTheSameBytesAsAWriteAfterEveryInsert) {
    // Both trees get the same appends in the same order, so their data offsets and keys agree and
    // the index files can be compared byte for byte.
    for (int order : {2, 16}) {
        const std::vector<std::string> words = ShuffledWords(700, 5);
        BTreeFiles each(order);
        BTreeFiles batched(order);
        ASSERT_TRUE(each.Open());
        ASSERT_TRUE(batched.Open());
        batched.Tree().SetWriteBehind(true);
        for (size_t i = 0; i < words.size(); ++i) {
            ASSERT_TRUE(each.Insert(words[i]));
            ASSERT_TRUE(batched.Insert(words[i]));
            // Replacing an entry, and writing halfway, change nothing either.
            if (i % 50 == 7) {
                // words[i / 2] is already in the tree, so this insert replaces its entry with the
                // key of the newly appended copy.
                ASSERT_TRUE(each.Insert(words[i / 2]));
                ASSERT_TRUE(batched.Insert(words[i / 2]));
            }
            if (i == words.size() / 2) {
                // A partial write halfway through; the batch carries on afterwards.
                ASSERT_TRUE(batched.Tree().WritePending());
            }
        }
        // Flushed before Close, because closing drops waiting writes, as the next test shows.
        ASSERT_TRUE(batched.Tree().Flush());
        each.Close();
        batched.Close();
        EXPECT_EQ(ReadBytes(batched.IndexPath()), ReadBytes(each.IndexPath())) << order;
    }
}

TEST(FileBTreeWriteBehind, NothingReachesTheFileBeforeItIsWritten) {
    BTreeFiles files(2);
    ASSERT_TRUE(files.Open());
    // The bytes of a new, empty index: the header and one empty slot.
    const Bytes empty = ReadBytes(files.IndexPath());
    files.Tree().SetWriteBehind(true);
    for (const char* key : {"d", "b", "f", "a", "c"}) {
        ASSERT_TRUE(files.Insert(key));
    }
    EXPECT_EQ(ReadBytes(files.IndexPath()), empty);
    FileBTreeKey key;
    // Lookups see the waiting changes: a is found, and f, the largest of the five keys, is at
    // position 4.
    EXPECT_TRUE(files.Tree().Find("a", key));
    EXPECT_EQ(files.Tree().GetOrdinal("f"), 4);
    // Closing drops what waited.
    files.Close();
    EXPECT_EQ(ReadBytes(files.IndexPath()), empty);
}

// A process that dies while a batch is written: the file as any prefix of the batch's writes
// leaves it. Every key the file held before the batch is still found, unless the cut falls
// between the parent and the shortened node of a split (keys in two leaves, children reached
// twice): opening then refuses the index.
TEST(FileBTreeWriteBehind, ABatchCutShortKeepsEveryKeyTheFileHeld) {
    struct Case {
        const char* what;
        int order;
        int before; // keys in the file before the batch
        int batch;  // keys the batch adds
    };
    // At order 16, forty more keys split only leaves; at order 2 the batch splits inner nodes too.
    for (const Case& c : {Case{"leaf splits", 16, 40, 40}, Case{"inner splits", 2, 30, 40}}) {
        const std::vector<std::string> words = ShuffledWords(c.before + c.batch, 9);
        BTreeFiles files(c.order);
        ASSERT_TRUE(files.Open());
        for (int i = 0; i < c.before; ++i) {
            ASSERT_TRUE(files.Insert(words[i]));
        }
        // committed is the index as written before write-behind starts; each cut is replayed on
        // top of it.
        const Bytes committed = ReadBytes(files.IndexPath());
        files.Tree().SetWriteBehind(true);
        // Key texts go straight to the data file, so only the index writes wait.
        for (size_t i = c.before; i < words.size(); ++i) {
            ASSERT_TRUE(files.Insert(words[i]));
        }
        // Taken before Close, which drops the waiting writes; each entry gives a file offset and
        // the bytes to put there.
        const std::vector<CFileBTree::IndexWrite> writes = files.Tree().PendingWrites();
        ASSERT_GT(writes.size(), 2u) << c.what;
        files.Close();

        int refused = 0;
        // Cut 0 is the committed file and cut writes.size() is the whole batch.
        for (size_t cut = 0; cut <= writes.size(); ++cut) {
            Bytes bytes = committed;
            for (size_t i = 0; i < cut; ++i) {
                const CFileBTree::IndexWrite& write = writes[i];
                // Writes that add slots reach past the end, so the file is first extended with
                // zeros.
                if (bytes.size() < write.offset + write.bytes.size()) {
                    bytes.resize(write.offset + write.bytes.size(), 0);
                }
                std::copy(write.bytes.begin(), write.bytes.end(), bytes.begin() + write.offset);
            }
            WriteBytes(files.IndexPath(), bytes);
            // A refused opening is an allowed outcome; an accepted one must hold every committed
            // key.
            if (!files.Open()) {
                ++refused;
                continue;
            }
            for (int i = 0; i < c.before; ++i) {
                FileBTreeKey key;
                EXPECT_TRUE(files.Tree().Find(words[i].c_str(), key))
                    << c.what << ", cut after " << cut << " writes: " << words[i];
            }
            // Only the full batch must hold every key.
            if (cut == writes.size()) {
                EXPECT_EQ(files.Tree().GetCount(), c.before + c.batch) << c.what;
            }
        }
        // A cut between a split's parent and the node that gave keys away leaves those keys in
        // two nodes (or, above leaves, nodes reached twice): the opening refuses the file.
        EXPECT_GT(refused, 0) << c.what;
    }
}

// The data file with write-behind against a string: appends (some longer than the pieces that
// go out early), writes over bytes in the file, in the waiting appends and across both, and
// reads, with the waiting writes written now and then.
TEST(StoreDataFileWriteBehind, AgreesWithAStringBeforeAndAfterEveryWrite) {
    TemporaryFolder folder;
    const fs::path path = folder / "data.dat";
    // 100 bytes are already on disk, so writes and reads land on file bytes as well as on waiting
    // appends.
    WriteBytes(path, Bytes(100, 'x'));
    CStoreDataFile data;
    data.SetPath(path.c_str());
    ASSERT_TRUE(data.Open());
    data.SetWriteBehind(true);
    // model is what reads must see; written is the content as of the last WritePending.
    std::string model(100, 'x');
    std::string written = model;
    std::mt19937 random(3);
    auto randomBytes = [&](size_t size) {
        std::string bytes(size, '\0');
        for (char& c : bytes) {
            c = static_cast<char>('a' + random() % 26);
        }
        return bytes;
    };
    for (int step = 0; step < 2000; ++step) {
        const unsigned pick = random() % 10;
        if (pick < 3) {
            // Every 400th step, step 0 included, appends 70000 bytes; the other appends are 1 to
            // 300 bytes.
            const size_t size = step % 400 == 0 ? 70000 : 1 + random() % 300;
            const std::string bytes = randomBytes(size);
            uint32_t offset = 0;
            ASSERT_TRUE(data.Append(bytes.data(), bytes.size(), offset));
            // Append reports where its bytes start: the length including the waiting appends.
            EXPECT_EQ(offset, model.size());
            model += bytes;
        } else if (pick < 6) {
            // Offset and size keep each write inside the current length, so it may touch file
            // bytes, waiting bytes or both.
            const size_t offset = random() % model.size();
            const std::string bytes =
                randomBytes(1 + random() % std::min<size_t>(500, model.size() - offset));
            ASSERT_TRUE(data.WriteAt(offset, bytes.data(), bytes.size()));
            model.replace(offset, bytes.size(), bytes);
        } else if (pick < 9) {
            // Reads stay inside the length too, and must match the model whether their bytes wait
            // or are on disk.
            const size_t offset = random() % model.size();
            const size_t size = 1 + random() % std::min<size_t>(800, model.size() - offset);
            std::string read(size, '\0');
            ASSERT_TRUE(data.ReadAt(offset, read.data(), size));
            ASSERT_EQ(read, model.substr(offset, size)) << step;
        } else {
            ASSERT_TRUE(data.WritePending());
            written = model;
        }
        // GetLength counts the waiting appends.
        EXPECT_EQ(data.GetLength(), model.size());
    }
    char beyond = 0;
    // At the length itself a one-byte write or read fails: WriteAt does not extend the file.
    EXPECT_FALSE(data.WriteAt(model.size(), "y", 1));
    EXPECT_FALSE(data.ReadAt(model.size(), &beyond, 1));
    // Closing drops what waits; writing it makes the file the string.
    const std::string before = ReadBytesAsString(path);
    // The file starts with the content as of the last WritePending; it may be longer, because
    // parts of later long appends can already have gone out.
    EXPECT_TRUE(written.size() <= before.size() && before.compare(0, written.size(), written) == 0);
    ASSERT_TRUE(data.WritePending());
    EXPECT_EQ(ReadBytesAsString(path), model);
    // This overwrite waits and is dropped by Close, so the file still equals the model.
    ASSERT_TRUE(data.WriteAt(0, "z", 1));
    data.Close();
    EXPECT_EQ(ReadBytesAsString(path), model);
}

} // namespace
