/*
 * Tests CSpecialBaseWordTable, which maps irregular word forms to their base forms from bytes
 * XORed with kKey. Scramble applies that XOR, so each test writes plain records of base forms,
 * '#', word, '#' and hands the scrambled bytes to LoadFromBytes. The cases check lookups that
 * ignore case, the sorting behind FindIndex's binary search, agreement between Lookup and that
 * search, how loads fail or stop, the file path built from a folder, and lookups from several
 * threads.
 */
#include "engine/words/SpecialBaseWordTable.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// XOR with the same key is its own inverse, so this both scrambles and descrambles.
std::string Scramble(std::string text) {
    for (char& byte : text) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ CSpecialBaseWordTable::kKey);
    }
    return text;
}

std::vector<CString> LookUp(const CSpecialBaseWordTable& table, const char* word) {
    // Seeded with "untouched", so a result that still holds it shows that Lookup left the vector
    // alone on a miss instead of clearing it.
    std::vector<CString> forms = {"untouched"};
    table.Lookup(word, &forms);
    return forms;
}

TEST(SpecialBaseWordTableTest, FindsWordsWhateverTheirCase) {
    CSpecialBaseWordTable table;
    // "lie;lay" gives two base forms split at ';', returned in their file order.
    ASSERT_TRUE(table.LoadFromBytes(Scramble("##be#was#go#Went#lie;lay#lain##")));
    EXPECT_EQ(LookUp(table, "went"), (std::vector<CString>{"go"}));
    EXPECT_EQ(LookUp(table, "WAS"), (std::vector<CString>{"be"}));
    EXPECT_EQ(LookUp(table, "lain"), (std::vector<CString>{"lie", "lay"}));
    EXPECT_EQ(LookUp(table, "gone"), (std::vector<CString>{"untouched"}));
}

TEST(SpecialBaseWordTableTest, SplitsBaseFormsAndKeepsTokenBytes) {
    CSpecialBaseWordTable table;
    // Empty pieces between ";" are skipped; line breaks belong to the tokens.
    ASSERT_TRUE(table.LoadFromBytes(Scramble("a;;b#x#\nc#y")));
    EXPECT_EQ(LookUp(table, "x"), (std::vector<CString>{"a", "b"}));
    ASSERT_EQ(table.GetEntries().size(), 2u);
    // Entries are kept sorted by word, so x comes first and y, whose base forms keep the line
    // break, is at index 1.
    EXPECT_EQ(table.GetEntries()[1].m_strBaseForms, "\nc");
}

TEST(SpecialBaseWordTableTest, SortsAnUnsortedFileSoThatEveryWordIsFound) {
    CSpecialBaseWordTable table;
    // The words saw, went, am and brought are out of order in the file; the load sorts them so the
    // binary search finds each.
    ASSERT_TRUE(table.LoadFromBytes(Scramble("see#saw#go#went#be#am#bring#brought#")));
    for (const char* word : {"saw", "went", "am", "brought"}) {
        SCOPED_TRACE(word);
        int index = -1;
        EXPECT_TRUE(table.FindIndex(word, index));
    }
    int index = -1;
    // On a miss FindIndex sets index to the insertion point: "aardvark" sorts before "am", giving
    // 0, and "zoo" after all four words, giving 4.
    EXPECT_FALSE(table.FindIndex("aardvark", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(table.FindIndex("zoo", index));
    EXPECT_EQ(index, 4);
}

// Lookup hashes the words; it must find exactly the entry that the binary search over _mbsicmp
// finds: ASCII letters folded, two-byte characters (whose trail byte may be a letter) kept, a lead
// byte at the end dropped, nothing after a zero byte.
TEST(SpecialBaseWordTableTest, LookupFindsWhatTheBinarySearchFinds) {
    CSpecialBaseWordTable table;
    // The words mix ASCII case, a two-byte character whose trail byte 0x41 is the letter A, and a
    // word ending in a lone lead byte, so the probes reach each rule named above.
    ASSERT_TRUE(table.LoadFromBytes(Scramble("go#Went#b1#\xB0\x41z#b2#ab\xB0#b3#AB#")));
    for (const char* probe : {"went", "WENT", "wen", "\xB0\x41z", "\xB0\x41Z", "\xB0\x61z", "ab",
                              "AB", "Ab\xB0", "ab\xB0\xB0", "a"}) {
        SCOPED_TRACE(probe);
        int index = -1;
        const bool found = table.FindIndex(probe, index);
        std::vector<CString> forms;
        ASSERT_EQ(table.Lookup(probe, &forms), found);
        if (found) {
            EXPECT_EQ(forms, (std::vector<CString>{
                                 table.GetEntries()[static_cast<size_t>(index)].m_strBaseForms}));
        }
    }
    std::vector<CString> forms;
    // "went\0x" is 6 bytes, but the lookup stops at the zero byte and finds "went".
    EXPECT_TRUE(table.Lookup(CString(std::string("went\0x", 6)), &forms));
    EXPECT_EQ(forms, (std::vector<CString>{"go"}));
}

TEST(SpecialBaseWordTableTest, BaseFormsWithoutTheirWordFailTheLoadButKeepThePairs) {
    CSpecialBaseWordTable table;
    // The trailing "be" has no word after it, so the load returns false, yet the complete go/went
    // pair stays in the table.
    EXPECT_FALSE(table.LoadFromBytes(Scramble("go#went#be")));
    EXPECT_EQ(LookUp(table, "went"), (std::vector<CString>{"go"}));
    EXPECT_EQ(table.GetEntries().size(), 1u);
}

TEST(SpecialBaseWordTableTest, TheTextEndsAtItsFirstZeroByte) {
    CSpecialBaseWordTable table;
    // A zero byte before descrambling, and a zero byte after it (the key itself, scrambled).
    std::string text = Scramble("go#went#") + '\0' + Scramble("be#was#");
    EXPECT_TRUE(table.LoadFromBytes(text));
    EXPECT_EQ(table.GetEntries().size(), 1u);
    std::string keyed = Scramble("go#went#");
    keyed += static_cast<char>(CSpecialBaseWordTable::kKey);
    keyed += Scramble("be#was#");
    EXPECT_TRUE(table.LoadFromBytes(keyed));
    EXPECT_EQ(table.GetEntries().size(), 1u);
}

TEST(SpecialBaseWordTableTest, FolderGetsOneSeparator) {
    CSpecialBaseWordTable table;
    // SetFolder adds a separator only when the folder does not already end with '/' or '\', then
    // appends the fixed file name bwr.sdc.
    table.SetFolder("/data/quorin");
    EXPECT_EQ(table.GetPath(), "/data/quorin/bwr.sdc");
    table.SetFolder("/data/quorin/");
    EXPECT_EQ(table.GetPath(), "/data/quorin/bwr.sdc");
    table.SetFolder("C:\\Quorin\\");
    EXPECT_EQ(table.GetPath(), "C:\\Quorin\\bwr.sdc");
    // A two-byte character whose trail byte is 0x5C is not a separator.
    table.SetFolder("/data/\x81\x5C");
    EXPECT_EQ(table.GetPath(), "/data/\x81\x5C/bwr.sdc");
}

TEST(SpecialBaseWordTableTest, AMissingFileLeavesAnEmptyTable) {
    CSpecialBaseWordTable table;
    ASSERT_TRUE(table.LoadFromBytes(Scramble("go#went#")));
    // Load on a missing file returns false and clears what the earlier LoadFromBytes had loaded.
    table.SetFolder("/nonexistent-quorin-folder");
    EXPECT_FALSE(table.Load());
    EXPECT_TRUE(table.GetEntries().empty());
    EXPECT_EQ(LookUp(table, "went"), (std::vector<CString>{"untouched"}));
}

// Eight threads call the const Lookup at once and each must get "go"; a later LoadFromBytes then
// replaces the whole table rather than adding to it.
TEST(SpecialBaseWordTableTest, ThreadsLookUpAtOnceAndALoadReplacesWhatTheyFind) {
    CSpecialBaseWordTable table;
    ASSERT_TRUE(table.LoadFromBytes(Scramble("go#went#be#was#")));
    std::vector<std::vector<CString>> found(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < found.size(); ++i) {
        threads.emplace_back([&table, &found, i] { found[i] = LookUp(table, "WENT"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::vector<CString>& forms : found) {
        EXPECT_EQ(forms, (std::vector<CString>{"go"}));
    }

    ASSERT_TRUE(table.LoadFromBytes(Scramble("see#saw#")));
    EXPECT_EQ(LookUp(table, "went"), (std::vector<CString>{"untouched"}));
    EXPECT_EQ(LookUp(table, "saw"), (std::vector<CString>{"see"}));
}

} // namespace
