/*
 * Checks CDictFile against dictionaries written by the fixture helpers into a test folder. Attach
 * reads and checks the descrambled header, Open loads the index and may be nested, and each Open
 * is paired with a Release. The index is loaded whole for up to 1024 entries and otherwise becomes
 * a tree whose depth comes from the manager's options. Look-ups, base forms, Chinese sort keys and
 * damaged headers or indexes are covered, along with holds on the dictionary mutex across threads
 * and processes. Every CDictFile shares the manager's context, which carries the Chinese order,
 * the options and the mutex.
 */
#include "engine/dictionaries/DictFile.h"

#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/engine/DictionaryFixtures.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ProcessHelpers.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TextHelpers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace DictCodec;
using dictgen::DictSourceEntry;
using namespace dictionary_fixtures;

// The stored explanation of entry i: a phonetic header and an explanation block.
CString StoredExplanation(size_t i) {
    // The base-form look-up later reports "meaning i" as the explanation and "ph" as the phonetic,
    // so the surrounding bytes are the markers the reader splits the stored text on.
    return Bytes("{13}{89}ph{14}{02}") + CString("meaning " + std::to_string(i)) + Bytes("{06}");
}

// Each test gets a fresh folder and manager; a CDictFile built on manager.Context() sees whatever
// sort keys and options the test put there.
class DictFileTest : public ::testing::Test {
protected:
    // Writes the sort-key dictionary and builds the manager's Chinese order from it.
    void LoadReversingSortKeys() {
        // Written as an English-filter dictionary because LoadSortKeyDict refuses one of another
        // type (see SortKeyDictionaryMustBeThereAndEnglishKeyed).
        const CString path =
            WriteDictionary(folder, "scp.sdc", kEnglishFilter, kSystemClass, ReversingSortKeys());
        ASSERT_TRUE(manager.LoadSortKeyDict(path));
    }

    // Members are destroyed in reverse order, so the manager is gone before the folder is removed.
    TestFolder folder; // first: it chooses the runtime folder of the manager's shared block
    CDictManager manager;
};

// --- Dictionaries of every type and of the sizes around the index's thresholds ---

class DictionaryShapeTest : public DictFileTest,
                            public ::testing::WithParamInterface<std::tuple<int, size_t>> {};

// For each type and size, every headword must be found with its exact stored explanation, near
// misses must fail, and index positions must map back and forth.
TEST_P(DictionaryShapeTest, FindsEveryHeadwordAndNothingElse) {
    const auto [type, count] = GetParam();
    // Chinese-keyed files are written with the same loaded order that the reader then compares
    // with; without it the stored order and the search order would differ.
    const bool chineseKeyed = IsChineseKeyed(type);
    if (chineseKeyed) {
        LoadReversingSortKeys();
    }
    // Type 2 holds Chinese words, types 0 and 1 English words, type 3 both.
    std::vector<DictSourceEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        // For type 3, even i gives English words and odd i gives Chinese ones, so both kinds
        // interleave in one index.
        const bool english = type == kEnglishFilter || type == kEnglishChinese ||
                             (type == kBothDirections && i % 2 == 0);
        entries.push_back({english ? EnglishWord(i) : ChineseWord(i), StoredExplanation(i), 0});
    }
    CDictFile dict(&manager.Context());
    // The manager's order is passed to the writer so the file is sorted the way the reader will
    // search it.
    ASSERT_TRUE(dict.Attach(WriteDictionary(folder, "shape.dic", type, kSystemClass, entries,
                                            manager.Context().chineseOrder.get())));
    ASSERT_TRUE(dict.Open(true));
    EXPECT_EQ(dict.GetEntryCount(), static_cast<std::int32_t>(count));
    // Up to 1024 entries the index is held whole. Above that a tree is built with the default
    // depth limit of 8 up to 2048 entries and 10 beyond: 1025 gives 8, 2049 gives 10.
    EXPECT_EQ(dict.IsFullyLoaded(), count <= 1024);
    if (count > 1024) {
        EXPECT_EQ(dict.GetDepthLimit(), count > 2048 ? 10 : 8);
        EXPECT_GT(dict.GetNodeCount(), 0u);
    }

    // Only types 1 and 3 resolve an inflected word through its base form; for types 0 and 2 the
    // same look-up must fail.
    const bool baseForms = type == kEnglishChinese || type == kBothDirections;
    for (size_t i = 0; i < count; ++i) {
        const DictSourceEntry& entry = entries[i];
        CDictWordEntry found;
        ASSERT_TRUE(dict.LookUpExact(entry.word, found)) << i;
        EXPECT_EQ(found.m_strWord, entry.word);
        EXPECT_EQ(found.m_strExplanation, entry.explanation);
        if (entry.word[0] == 'k') {
            CWordEntry inflected; // the word with "s": found through its base form, or not at all
            inflected.m_strWord = entry.word + "s";
            // FindBaseForms fills in the candidate base forms of word+"s", which LookupWithBase
            // then tries against this dictionary.
            manager.FindBaseForms(&inflected);
            ASSERT_EQ(dict.LookupWithBase(inflected, true), baseForms) << i;
            if (baseForms) {
                EXPECT_EQ(inflected.m_strMatchedWord, entry.word);
                EXPECT_EQ(inflected.m_strExplanation, CString("meaning " + std::to_string(i)));
                EXPECT_EQ(inflected.m_strPhonetic, "ph");
            }
        }
    }

    // Misses before every entry, after every entry, and just after the entries at the tree's
    // nodes and between them.
    std::vector<CString> misses = {chineseKeyed ? CString("\xA1\xA1") : CString("a"),
                                   chineseKeyed ? CString("\xF7\xFE\xF7\xFE") : CString("zzzzz")};
    // For 1024 entries the positions are 0, 256, 511, 512, 768 and 1023. Each word there gets a
    // suffix that sorts it just after itself, so the search must stop between two neighbours.
    for (std::int32_t position : {0, static_cast<int>(count) / 4, (static_cast<int>(count) - 1) / 2,
                                  static_cast<int>(count) / 2, 3 * static_cast<int>(count) / 4,
                                  static_cast<int>(count) - 1}) {
        const CString word = dict.GetIndexWord(position);
        // With no entries every position is out of range and yields an empty word, so only the two
        // outer misses are tried.
        if (!word.IsEmpty()) {
            misses.push_back(word + (word[0] == 'k' ? CString("b") : CString("\xB0\xA0")));
        }
    }
    for (const CString& miss : misses) {
        CDictWordEntry found;
        EXPECT_FALSE(dict.LookUpExact(miss, found));
    }
    if (count > 0) {
        CDictWordEntry found;
        // A run of failed searches must leave the loaded index intact.
        EXPECT_TRUE(dict.LookUpExact(entries[count / 3].word, found)); // still usable
    }

    // Index browsing: the words in index order, each at the position where it is found.
    for (std::int32_t position = 0; position < static_cast<std::int32_t>(count); ++position) {
        // Headwords are distinct, so FindIndexPosition must be the exact inverse of GetIndexWord
        // at every position.
        ASSERT_EQ(dict.FindIndexPosition(dict.GetIndexWord(position)), position);
    }
    EXPECT_TRUE(dict.GetIndexWord(static_cast<std::int32_t>(count)).IsEmpty());
    dict.Release(false);
}

// Four types times five sizes. 1024 is the largest whole index, 1025 the smallest tree, and 2049
// the first size with depth 10.
INSTANTIATE_TEST_SUITE_P(TypesAndSizes, DictionaryShapeTest,
                         ::testing::Combine(::testing::Values(kEnglishFilter, kEnglishChinese,
                                                              kChineseEnglish, kBothDirections),
                                            ::testing::Values(size_t{0}, size_t{1024}, size_t{1025},
                                                              size_t{2049}, size_t{5000})),
                         [](const ::testing::TestParamInfo<std::tuple<int, size_t>>& param) {
                             // Produces names such as Type1With1025Entries, so a failure names its
                             // type and size.
                             return "Type" + std::to_string(std::get<0>(param.param)) + "With" +
                                    std::to_string(std::get<1>(param.param)) + "Entries";
                         });

TEST_F(DictFileTest, EnglishKeysIgnoreCaseAndReportTheDictionarysSpelling) {
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(WriteDictionary(folder, "case.dic", kEnglishChinese, kNormalClass,
                                            {{"Paris", "city", 0}, {"apple", "fruit", 0}})));
    ASSERT_TRUE(dict.Open(true));
    CWordEntry entry;
    entry.m_strWord = "PARIS";
    // English keys match without regard to case; the matched word reports the dictionary's own
    // spelling, not the one asked for.
    EXPECT_TRUE(dict.LookupWithBase(entry, false));
    EXPECT_EQ(entry.m_strMatchedWord, "Paris");
    EXPECT_EQ(entry.m_strExplanation, "city");
    // A phrase is looked up by its matched word.
    CWordEntry phrase;
    phrase.m_strWord = "the apple";
    phrase.m_strMatchedWord = "Apple";
    // With m_bPhrase set, the look-up uses m_strMatchedWord rather than m_strWord and replaces it
    // with the stored spelling.
    phrase.m_bPhrase = 1;
    EXPECT_TRUE(dict.LookupWithBase(phrase, false));
    EXPECT_EQ(phrase.m_strMatchedWord, "apple");
    dict.Release(false);
}

TEST_F(DictFileTest, TreeDepthFollowsTheOptionsWhenTheIndexIsBuilt) {
    struct Case {
        size_t entries;
        std::int32_t level1;
        std::int32_t level2;
        std::int32_t depth;
    };
    // With default options, 1025 gives 8 and 2049 gives 10. DictLevel1 10 or 1 replaces the 8 of a
    // 1025-entry index, but 11 leaves it at 8. For 2049 entries, DictLevel2 12 gives 12, but 13
    // leaves 10.
    const std::vector<Case> cases = {
        {1025, 0, 0, 8},  {1025, 11, 0, 8},  {1025, 10, 0, 10}, {1025, 1, 12, 1},
        {2049, 0, 0, 10}, {2049, 0, 13, 10}, {2049, 5, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries, DictLevel1 " +
                     std::to_string(c.level1) + ", DictLevel2 " + std::to_string(c.level2));
        std::vector<DictSourceEntry> entries;
        for (size_t i = 0; i < c.entries; ++i) {
            entries.push_back({EnglishWord(i), "x", 0});
        }
        const CString path =
            WriteDictionary(folder, "levels.dic", kEnglishChinese, kNormalClass, entries);
        CDictFile dict(
            &manager.Context()); // constructed before the options are set, as at start-up
        ASSERT_TRUE(dict.Attach(path));
        manager.EditOptions().DictLevel1 = c.level1;
        manager.EditOptions().DictLevel2 = c.level2;
        ASSERT_TRUE(dict.Open(true));
        EXPECT_EQ(dict.GetDepthLimit(), c.depth);
        // The tree holds at most 2^depth − 1 nodes, capped by the entry count: depth 8 gives 255,
        // depth 10 gives 1023, depth 1 gives 1, and 2049 entries at depth 12 give min(2049, 4095)
        // = 2049.
        EXPECT_EQ(dict.GetNodeCount(), std::min(c.entries, (size_t{1} << c.depth) - 1));
        CDictWordEntry found;
        // Even a one-node tree must reach the last headword.
        EXPECT_TRUE(dict.LookUpExact(EnglishWord(c.entries - 1), found));
        // Each case rewrites levels.dic, so this copy lets go of the file before the next write.
        dict.Release(true);
    }
}

// --- Headers and damaged files ---

// Rewrites the file at path after changing its descrambled header.
void PatchHeader(const CString& path, const std::function<void(HeaderBytes&)>& change) {
    // The header is stored scrambled, so it is descrambled before the change and scrambled again
    // after it. Only the header-sized prefix of the file is rewritten.
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes).IsOk());
    HeaderBytes header{};
    std::memcpy(header.data(), bytes.data(), header.size());
    DescrambleHeader(header);
    change(header);
    ScrambleHeader(header);
    std::memcpy(bytes.data(), header.data(), header.size());
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes).IsOk());
}

// Writes in the machine's byte order, as memcpy copies the value's bytes as they lie in memory.
void PutU32(HeaderBytes& header, size_t offset, std::uint32_t value) {
    std::memcpy(header.data() + offset, &value, sizeof value);
}

TEST_F(DictFileTest, RefusesHeadersThatAreNotOurs) {
    struct Case {
        const char* what;
        std::function<void(HeaderBytes&)> change;
    };
    // 0xFFFFFFFF is meant as −1 in a signed count. 1000 entries and an offset of 0x7FFFFFF0 both
    // place the index beyond the one-entry file.
    const std::vector<Case> cases = {
        {"another signature", [](HeaderBytes& h) { h[kSignatureOffset] ^= 0x40; }},
        {"a word at 292 that is not 0", [](HeaderBytes& h) { PutU32(h, kZeroWordOffset, 1); }},
        {"an index past the end of the file",
         [](HeaderBytes& h) { PutU32(h, kEntryCountOffset, 1000); }},
        {"a negative entry count",
         [](HeaderBytes& h) { PutU32(h, kEntryCountOffset, 0xFFFFFFFF); }},
        {"an index offset past the end",
         [](HeaderBytes& h) { PutU32(h, kIndexOffsetOffset, 0x7FFFFFF0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path =
            WriteDictionary(folder, "bad.dic", kEnglishChinese, kSystemClass, {{"word", "x", 0}});
        PatchHeader(path, c.change);
        CDictFile dict(&manager.Context());
        // Attach rejects the header, and an Open that follows must also fail; Release is still
        // called after a failed open.
        EXPECT_FALSE(dict.Attach(path));
        EXPECT_FALSE(dict.Open(true));
        dict.Release(true);
    }
}

TEST_F(DictFileTest, ReadsANameOfSixtyFourBytesWhole) {
    const CString path =
        WriteDictionary(folder, std::string(64, 'n'), kEnglishChinese, kSystemClass, {});
    // Puts a non-zero byte right after a name that fills 64 bytes; the name must still read as
    // exactly the 64 'n's.
    PatchHeader(path, [](HeaderBytes& h) { h[kNameOffset + 64] = 'X'; });
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(path));
    EXPECT_EQ(dict.GetName(), CString(std::string(64, 'n')));
    EXPECT_EQ(dict.GetDescription(), "test dictionary");
    EXPECT_EQ(dict.GetVersionMajor(), 2);
    EXPECT_EQ(dict.GetVersionMinor(), 5);
    EXPECT_EQ(dict.GetHeaderValue(), 7);
}

// Rewrites index entries of the dictionary at path: change gives the new plain entry of each
// ordinal of a file of fileSize bytes, or leaves it alone.
void PatchIndex(const CString& path,
                const std::function<void(std::uint32_t ordinal, std::uint64_t fileSize,
                                         IndexEntry& entry)>& change) {
    // Reads the entry count and index offset from the descrambled header. Each entry is
    // descrambled and scrambled again with its own offset and ordinal, because the stored bytes
    // depend on both.
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes).IsOk());
    HeaderBytes header{};
    std::memcpy(header.data(), bytes.data(), header.size());
    DescrambleHeader(header);
    DictHeader fields;
    ASSERT_TRUE(DecodeHeader(header, fields));
    for (std::uint32_t ordinal = 0; ordinal < static_cast<std::uint32_t>(fields.entryCount);
         ++ordinal) {
        const std::uint64_t offset = fields.indexOffset + kIndexEntrySize * ordinal;
        IndexEntryBytes stored{};
        std::memcpy(stored.data(), bytes.data() + offset, stored.size());
        IndexEntry entry = DescrambleIndexEntry(stored, offset, ordinal);
        change(ordinal, bytes.size(), entry);
        stored = ScrambleIndexEntry(entry, offset, ordinal);
        std::memcpy(bytes.data() + offset, stored.data(), stored.size());
    }
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes).IsOk());
}

TEST_F(DictFileTest, ADamagedIndexFailsAtOpen) {
    struct Case {
        const char* what;
        std::function<void(std::uint32_t, std::uint64_t, IndexEntry&)> change;
    };
    // The first case points entry 0 at the file's end, so its 5 bytes lie wholly outside. The
    // second gives every entry a word of half the file at offset 0; each fits alone, but together
    // they exceed the file.
    const std::vector<Case> cases = {
        {"a record past the end of the file",
         [](std::uint32_t ordinal, std::uint64_t fileSize, IndexEntry& entry) {
             if (ordinal == 0) {
                 entry = IndexEntry{1, 4, static_cast<std::uint32_t>(fileSize)};
             }
         }},
        {"every headword over one long stretch of the file, together longer than the file",
         [](std::uint32_t, std::uint64_t fileSize, IndexEntry& entry) {
             entry = IndexEntry{0, static_cast<std::uint16_t>(fileSize / 2), 0};
         }},
    };
    // 10 entries load as a whole list and 1500 build a tree, so both load paths must catch the
    // damage.
    for (size_t count : {size_t{10}, size_t{1500}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(count) + " entries, " + c.what);
            std::vector<DictSourceEntry> entries;
            for (size_t i = 0; i < count; ++i) {
                entries.push_back({EnglishWord(i), "x", 0});
            }
            const CString path =
                WriteDictionary(folder, "records.dic", kEnglishChinese, kSystemClass, entries);
            PatchIndex(path, c.change);
            CDictFile dict(&manager.Context());
            ASSERT_TRUE(dict.Attach(path)); // the header alone is sound
            EXPECT_FALSE(dict.Open(true));
            CDictWordEntry found;
            // After a failed Open nothing is loaded, so look-ups fail and index browsing yields
            // empty words.
            EXPECT_FALSE(dict.LookUpExact(EnglishWord(count / 2), found));
            EXPECT_TRUE(dict.GetIndexWord(0).IsEmpty());
            dict.Release(true);
        }
    }
}

// Writes the entries in the order given, as no builder would: equal keys side by side, or a key
// out of place.
CString WriteUnsortedDictionary(const TestFolder& folder, const std::string& fileName,
                                const std::vector<DictSourceEntry>& entries) {
    // Lays out the entries in the given order, setting only name, type and class in the header, so
    // the file can hold what a sorted build would not.
    DictHeader header;
    header.name = CString(fileName);
    header.type = kEnglishChinese;
    header.dictClass = kSystemClass;
    std::string bytes;
    std::string error;
    EXPECT_TRUE(dictgen::LayOutDictionary(header, entries, bytes, error)) << error;
    const CString path(folder.Prefix() + fileName);
    EXPECT_TRUE(platform::WriteWholeFile(path, bytes).IsOk());
    return path;
}

TEST_F(DictFileTest, ALookUpFindsWhatTheSearchFindsAmongEqualOrMisplacedHeadwords) {
    struct Case {
        const char* what;
        size_t count;                      // sorted headwords
        std::vector<size_t> respelt;       // headwords given two more spellings just before them
        std::pair<size_t, size_t> swapped; // positions exchanged afterwards (equal: none)
    };
    // "Respelt" positions get an all-upper and a capitalised copy inserted before them. "Swapped"
    // exchanges two headwords, and an equal pair means no exchange.
    const std::vector<Case> cases = {
        {"a list with three spellings of a word", 300, {0, 150, 299}, {0, 0}},
        {"a tree with three spellings of a word", 3000, {0, 1, 1500, 2999}, {0, 0}},
        {"a list with two headwords exchanged", 300, {}, {10, 250}},
        {"a tree with two headwords exchanged", 3000, {}, {10, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DictSourceEntry> entries;
        for (size_t i = 0; i < c.count; ++i) {
            entries.push_back({EnglishWord(i), "x" + std::to_string(i), 0});
        }
        // Sorted without regard to case, as the dictionary compares English keys.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.word.CompareNoCase(b.word) < 0; });
        // Inserting from the highest position down keeps the lower positions pointing at their
        // original words.
        for (auto position = c.respelt.rbegin(); position != c.respelt.rend(); ++position) {
            CString upper = entries[*position].word;
            upper.MakeUpper();
            const CString capitalised = upper.Left(1) + entries[*position].word.Mid(1);
            const auto at = entries.begin() + static_cast<std::ptrdiff_t>(*position);
            entries.insert(at, {{upper, "upper", 0}, {capitalised, "capitalised", 0}});
        }
        std::swap(entries[c.swapped.first], entries[c.swapped.second]);
        CDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Attach(WriteUnsortedDictionary(folder, "unsorted.dic", entries)));
        ASSERT_TRUE(dict.Open(true));
        size_t missed = 0;
        for (const DictSourceEntry& entry : entries) {
            CString upper = entry.word;
            upper.MakeUpper();
            for (const CString& word : {entry.word, upper}) {
                // The word the index search lands on decides the expected result: the look-up must
                // succeed exactly when that word equals the query without regard to case, and must
                // return that word's spelling.
                const CString searched = dict.GetIndexWord(dict.FindIndexPosition(word));
                const bool searchFinds = searched.CompareNoCase(word) == 0;
                CDictWordEntry found;
                ASSERT_EQ(dict.LookUpExact(word, found), searchFinds) << word.GetString();
                if (searchFinds) {
                    EXPECT_EQ(found.m_strWord, searched) << word.GetString();
                }
                missed += searchFinds ? 0 : 1;
            }
        }
        // Equal spellings side by side never cost a hit; only a misplaced headword hides words
        // from the search.
        EXPECT_EQ(missed > 0, c.swapped.first != c.swapped.second);
        dict.Release(false);
    }
}

TEST_F(DictFileTest, AReopenedDictionaryFindsTheHeadwordsOfItsNewFile) {
    const CString path = WriteDictionary(folder, "changed.dic", kEnglishChinese, kSystemClass,
                                         {{"alpha", "old", 0}, {"beta", "old", 0}});
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(path));
    ASSERT_TRUE(dict.Open(true));
    CDictWordEntry found;
    EXPECT_TRUE(dict.LookUpExact("alpha", found));
    dict.Release(true);
    // Rewritten while released, so the next Open reads the new file's index rather than any
    // earlier one.
    WriteDictionary(folder, "changed.dic", kEnglishChinese, kSystemClass,
                    {{"beta", "new", 0}, {"gamma", "new", 0}});
    ASSERT_TRUE(dict.Open(true));
    EXPECT_FALSE(dict.LookUpExact("alpha", found));
    ASSERT_TRUE(dict.LookUpExact("GAMMA", found));
    EXPECT_EQ(found.m_strWord, "gamma");
    EXPECT_EQ(found.m_strExplanation, "new");
    dict.Release(false);
}

TEST_F(DictFileTest, AFileWhoseHeaderChangedSinceTheScanDoesNotOpen) {
    const CString path =
        WriteDictionary(folder, "moved.dic", kEnglishChinese, kSystemClass, {{"word", "x", 0}});
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(path));
    // Changes the type in the header after Attach; Open compares against what Attach read and
    // refuses the file.
    WriteDictionary(folder, "moved.dic", kChineseEnglish, kSystemClass, {{"word", "x", 0}});
    EXPECT_FALSE(dict.Open(true));
    dict.Release(true);
    EXPECT_EQ(dict.GetType(), kEnglishChinese); // what the scan listed stays as it was
}

TEST_F(DictFileTest, TypeNamesCarryTheClassSuffix) {
    struct Case {
        std::uint32_t type;
        std::uint32_t dictClass;
        CString name;
    };
    // A known type with class 0, 1 or 2 gets a class suffix in parentheses. Class 5 adds none, and
    // type 7 yields the suffix alone.
    const std::vector<Case> cases = {
        {1, 1, Cp936Text("英汉词典(系统)")}, {0, 0, Cp936Text("英语过滤(普通)")},
        {2, 2, Cp936Text("汉英词典(用户)")}, {3, 5, Cp936Text("英汉汉英词典")},
        {7, 1, Cp936Text("(系统)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.GetString());
        const CString path =
            WriteDictionary(folder, "names.dic", kEnglishChinese, kSystemClass, {});
        PatchHeader(path, [&](HeaderBytes& h) {
            PutU32(h, kTypeOffset, c.type);
            PutU32(h, kClassOffset, c.dictClass);
        });
        CDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Attach(path));
        EXPECT_EQ(dict.GetTypeName(), c.name);
    }
}

// --- Look-ups ---

TEST_F(DictFileTest, CollectsTheWordAndItsBaseForms) {
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(WriteDictionary(
        folder, "forms.dic", kEnglishChinese, kNormalClass,
        {{"running", Bytes("{02}<a>{06}"), 0}, {"run", "go", 0}, {"runn", "typo", 0}})));
    ASSERT_TRUE(dict.Open(true));
    struct Case {
        const char* word;
        bool collectAll;
        std::vector<CString> hits;
    };
    // With collectAll, every base form found after the word itself is added; without it the first
    // hit ends the search. "walks" has no stored form, so nothing is collected and the call
    // returns false.
    const std::vector<Case> cases = {
        {"running", true, {"running", "run", "runn"}},
        {"running", false, {"running"}},
        {"runs", false, {"run"}},
        {"walks", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.collectAll ? " (all)" : ""));
        CWordEntry entry;
        entry.m_strWord = c.word;
        manager.FindBaseForms(&entry);
        CDictResultArray results;
        EXPECT_EQ(dict.CollectMatches(entry, results, kRenderHtml, c.collectAll, true),
                  !c.hits.empty());
        std::vector<CString> words;
        for (const auto& result : results) {
            words.push_back(result->m_strWord);
        }
        EXPECT_EQ(words, c.hits);
    }
    CWordEntry entry;
    entry.m_strWord = "running";
    CDictResultArray results;
    ASSERT_TRUE(dict.CollectMatches(entry, results, kRenderHtml, false, false));
    // With kRenderHtml the explanation is wrapped in a div and its angle brackets are escaped; the
    // markers around it do not appear in the result.
    EXPECT_EQ(results[0]->m_strExplanation, "<div class=qn-explain>&lt;a&gt;</div>");
    dict.Release(false);
}

TEST_F(DictFileTest, SortKeysDecideTheOrderOfChineseKeyedDictionaries) {
    LoadReversingSortKeys();
    std::vector<DictSourceEntry> entries;
    // 3000 entries make a tree, so the search depends on the order that the keys give.
    for (size_t i = 0; i < 3000; ++i) {
        entries.push_back({ChineseWord(i), "x", 0});
    }
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(WriteDictionary(folder, "keyed.dic", kChineseEnglish, kSystemClass,
                                            entries, manager.Context().chineseOrder.get())));
    ASSERT_TRUE(dict.Open(true));
    auto countFound = [&] {
        size_t found = 0;
        for (const DictSourceEntry& entry : entries) {
            CDictWordEntry hit;
            found += dict.LookUpExact(entry.word, hit) ? 1 : 0;
        }
        return found;
    };
    EXPECT_EQ(countFound(), entries.size());
    // Clearing the order makes the reader compare by code while the file stays in key order, so
    // the search misses some headwords.
    DictManagerTestAccess::Context(manager)
        .chineseOrder.reset(); // as without "scp.sdc": the codes alone cannot find them all
    EXPECT_LT(countFound(), entries.size());
    dict.Release(false);
}

TEST_F(DictFileTest, SortKeyDictionaryMustBeThereAndEnglishKeyed) {
    // A missing file leaves no order, and CompareChinese falls back to the byte codes.
    EXPECT_FALSE(manager.LoadSortKeyDict(CString(folder.Prefix() + "missing.sdc")));
    EXPECT_EQ(manager.Context().chineseOrder.get(), nullptr);
    EXPECT_LT(manager.CompareChinese("\xB0\xA1", "\xD8\xA1"), 0); // by code

    // A both-directions dictionary is refused as a sort-key source and leaves both the order and
    // SortKeyDict empty.
    const CString chinese = WriteDictionary(folder, "chinese.sdc", kBothDirections, kSystemClass,
                                            {{"\xD8\xA1", "1", 0}});
    EXPECT_FALSE(manager.LoadSortKeyDict(chinese));
    EXPECT_EQ(manager.Context().chineseOrder.get(), nullptr);
    EXPECT_EQ(manager.SortKeyDict(), nullptr);

    LoadReversingSortKeys();
    ASSERT_NE(manager.Context().chineseOrder.get(), nullptr);
    // With the keys loaded the code order of these two characters is reversed, and the sort-key
    // dictionary is kept open.
    EXPECT_GT(manager.CompareChinese("\xD8\xA1", "\xD8\xA2"), 0); // reversed by the keys
    ASSERT_NE(manager.SortKeyDict(), nullptr);
    EXPECT_TRUE(manager.SortKeyDict()->IsOpen());
}

// --- Locks ---

TEST_F(DictFileTest, OpensOfOneThreadNestAndOtherThreadsWait) {
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(
        WriteDictionary(folder, "nest.dic", kEnglishChinese, kNormalClass, {{"word", "x", 0}})));
    // Opens by the same thread nest: after two Opens and one Release, this thread still holds one.
    ASSERT_TRUE(dict.Open(true));
    ASSERT_TRUE(dict.Open(true));
    dict.Release(false);
    std::atomic<bool> opened{false};
    std::thread other([&] {
        dict.Release(false); // holds nothing: gives nothing back
        opened = dict.Open(true);
        dict.Release(false);
    });
    // The sleep gives the other thread time to block in Open; it must not succeed until this
    // thread's last Release.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(opened); // this thread still holds one open
    dict.Release(false);
    other.join();
    EXPECT_TRUE(opened);
}

TEST_F(DictFileTest, UserClassHoldsBelongToTheThreadThatTookThem) {
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(
        WriteDictionary(folder, "user.dic", kEnglishChinese, kUserClass, {{"word", "x", 0}})));
    // A user-class dictionary held open by this thread keeps dictMutex taken, so another thread's
    // zero-wait attempt times out.
    ASSERT_TRUE(dict.Open(true));
    auto waitOnOtherThread = [&] {
        platform::WaitResult result = platform::WaitResult::Failed;
        std::thread other([&] {
            dict.Release(false); // another thread's release leaves this thread's hold alone
            result = manager.Context().dictMutex.Wait(0);
            if (result == platform::WaitResult::Signaled) {
                // The mutex taken on the other thread is handed back there, so the fixture's state
                // is restored.
                manager.Context().dictMutex.Release();
            }
        });
        other.join();
        return result;
    };
    EXPECT_EQ(waitOnOtherThread(), platform::WaitResult::Timeout);
    dict.Release(false);
    EXPECT_EQ(waitOnOtherThread(), platform::WaitResult::Signaled);
}

TEST_F(DictFileTest, AUserClassDictionaryHeldByAnotherProcessTimesOut) {
    // Message codes exchanged with the child process over its channel.
    constexpr std::uint32_t kHolding = 0xD1C70001;
    constexpr std::uint32_t kLetGo = 0xD1C70002;
    const CString path =
        WriteDictionary(folder, "shared.dic", kEnglishChinese, kUserClass, {{"word", "x", 0}});
    // The child attaches through its own manager and holds the user-class dictionary open. Exit
    // code 1 means it could not open or report, and 2 means it never got the let-go message.
    testing_support::ChildProcess holder([&](const testing_support::Channel& channel) {
        CDictManager own;
        CDictFile dict(&own.Context());
        if (!dict.Attach(path) || !dict.Open(true) || !channel.Send(kHolding)) {
            return 1;
        }
        // The other side waits 10 s before it answers; each Receive gives up after 5 s.
        std::uint32_t message = 0;
        // Four tries of 5 s each cover the parent's 10 s wait plus its reply.
        for (int attempt = 0; attempt < 4 && message != kLetGo; ++attempt) {
            channel.Receive(message);
        }
        if (message != kLetGo) {
            return 2;
        }
        dict.Release(false);
        return 0;
    });
    ASSERT_TRUE(holder.channel().Expect(kHolding));

    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(path));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(dict.Open(true)); // waits its 10 s for the dictionary mutex
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9000));
    dict.Release(false);

    ASSERT_TRUE(holder.channel().Send(kLetGo));
    EXPECT_EQ(holder.Wait(), 0);
    // After the child has released the dictionary and exited, the same dictionary object opens and
    // finds its headword.
    ASSERT_TRUE(dict.Open(true));
    CDictWordEntry found;
    EXPECT_TRUE(dict.LookUpExact("word", found));
    dict.Release(false);
}

} // namespace
