/*
 * Builds phrase stores with the dictgen builder and checks how CPhraseFile and PhraseKeys find
 * them. The fixture writes a store into its own test folder, opens it through the manager's
 * context and checks Unlock, so each test then only probes lookups. A flag's bit 7 (0x80) marks a
 * whole phrase; its low bits give the word count of the longest phrase that a two-word beginning
 * starts. Later tests cover damaged or missing files, keys that outlive their store, keys prepared
 * on a worker thread, and lookups from several threads at once.
 */
#include "engine/stores/PhraseFile.h"

#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseKeys.h"
#include "engine/stores/StoreHeader.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/Commands.h"
#include "tools/dictgen/PhraseStoreBuilder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using Words = std::vector<CString>;

// A phrase store built by the builder in a folder of its own, opened as the manager opens it.
class PhraseFileTest : public ::testing::Test {
protected:
    // The index is expected as rgp.sdx beside this data file, as GetIndexPath shows.
    CString DataPath() const { return (folder_.Prefix() + "rgp.sdc").c_str(); }

    // Phrases are numbered 1, 2, … in the order given. A second call replaces store_ with a store
    // of the new build. A failed ASSERT here returns from Build only, so the calling test goes on.
    void Build(const std::vector<const char*>& phrases, std::int32_t type = 1) {
        StoreHeader header;
        header.name = "phrases";
        header.type = type;
        std::vector<dictgen::PhraseSourceEntry> entries;
        for (const char* phrase : phrases) {
            entries.push_back({phrase, static_cast<int>(entries.size()) + 1});
        }
        std::string error;
        ASSERT_TRUE(dictgen::BuildPhraseStore(header, entries, DataPath(), error)) << error;
        store_ = std::make_unique<CPhraseFile>(&manager_.Context());
        ASSERT_TRUE(store_->Open(DataPath()));
        // Unlock fails where the index cannot be read, as the missing-index test shows, so
        // asserting it here means lookups run against a loaded index.
        ASSERT_TRUE(store_->Unlock());
    }

    // Gives 0 for a phrase that is not stored; no stored flag in these tests is 0, so 0 always
    // means absent.
    unsigned char FlagOf(const char* phrase) {
        unsigned char flag = 0;
        return store_->ContainsPhrase(phrase, flag) ? flag : 0;
    }

    TestFolder folder_;
    CDictManager manager_;
    std::unique_ptr<CPhraseFile> store_;
};

TEST_F(PhraseFileTest, PhrasesAndTheirFirstTwoWordsAreFoundWhateverTheCase) {
    Build({"look up", "Look up to", "look forward to", "as a matter of fact"});
    EXPECT_EQ(store_->GetName(), "phrases");
    EXPECT_EQ(store_->GetIndexPath(), (folder_.Prefix() + "rgp.sdx").c_str());
    struct Case {
        const char* phrase;
        unsigned char flag; // 0: not stored
    };
    // "as a" is 5 because "as a matter of fact" has five words; "look up" is 0x80 | 3 because it
    // is whole and also begins "Look up to", found whatever the case.
    const Case cases[] = {
        {"look up", 0x80 | 3}, // a phrase, and the longest phrase it begins has three words
        {"LOOK UP", 0x80 | 3},
        {"look up to", 0x80},
        {"look forward", 3}, // only the beginning of a phrase
        {"look forward to", 0x80},
        {"as a", 5},
        {"as a matter", 0}, // longer beginnings are not stored
        {"as a matter of fact", 0x80},
        {"look", 0},
        {"look  up", 0},
    };
    for (const Case& c : cases) {
        // Seeded with a value no case expects, so a lookup that reports success without writing
        // the flag fails the check.
        unsigned char flag = 0xEE;
        EXPECT_EQ(store_->ContainsPhrase(c.phrase, flag), c.flag != 0) << c.phrase;
        if (c.flag != 0) {
            EXPECT_EQ(flag, c.flag) << c.phrase;
        }
    }
}

TEST_F(PhraseFileTest, MatchLongestPhraseTakesTheLongestWholePhrase) {
    Build({"look up", "look up to", "look forward to", "as a matter of fact"});
    CString matched;
    int count = 0;

    // Five words of which the first three form a phrase; the words keep their case.
    EXPECT_TRUE(store_->MatchLongestPhrase({"Look", "UP", "to", "the", "sky"}, matched, count,
                                           FlagOf("look up")));
    EXPECT_EQ(matched, "Look UP to");
    EXPECT_EQ(count, 3);

    // No longer phrase: the first two words when their flag marks a whole phrase.
    EXPECT_TRUE(store_->MatchLongestPhrase({"look", "up", "at"}, matched, count, 0x83));
    EXPECT_EQ(matched, "look up");
    EXPECT_EQ(count, 2);

    // A key whose flag lacks bit 7 is never a match, though ContainsPhrase finds it.
    EXPECT_FALSE(store_->MatchLongestPhrase({"look", "forward", "it"}, matched, count,
                                            FlagOf("look forward")));
    // The count is written even when no phrase matches; here it is the two words looked at.
    EXPECT_EQ(count, 2);
    // The flag promises five words but only three are given, so nothing matches.
    EXPECT_FALSE(store_->MatchLongestPhrase({"as", "a", "matter"}, matched, count, 5));
    EXPECT_TRUE(store_->MatchLongestPhrase({"as", "a", "matter", "of", "fact", "again"}, matched,
                                           count, 5));
    // The sixth word is left out of the match.
    EXPECT_EQ(count, 5);

    // Fewer than two words never match, whatever the flag says.
    EXPECT_FALSE(store_->MatchLongestPhrase({"look"}, matched, count, 0x80));
    // The count is 1 for the single word given.
    EXPECT_EQ(count, 1);
}

TEST_F(PhraseFileTest, SplitPhraseCutsAtEverySpaceOrIntoCharacters) {
    Build({"give up"});
    // Each space cuts: a doubled space yields an empty word, a leading space an empty first word,
    // a trailing one nothing. The vector is filled anew on each call, as the empty result for ""
    // proves.
    Words words;
    store_->SplitPhrase("give  up", words);
    EXPECT_EQ(words, (Words{"give", "", "up"}));
    store_->SplitPhrase(" give up ", words);
    EXPECT_EQ(words, (Words{"", "give", "up"}));
    store_->SplitPhrase("", words);
    EXPECT_TRUE(words.empty());

    // A Chinese store cuts into two-byte characters, and a lone byte left at the end becomes a
    // word of its own.
    Build({"\xD6\xD0\xCE\xC4"}, CPhraseFile::kChineseType);
    store_->SplitPhrase("\xD6\xD0\xCE\xC4\xD7", words);
    EXPECT_EQ(words, (Words{"\xD6\xD0", "\xCE\xC4", "\xD7"}));
}

TEST_F(PhraseFileTest, ChineseStoresJoinCharactersWithoutSeparator) {
    // Three characters, and two that begin them.
    Build({"\xD6\xD0\xB9\xFA\xC8\xCB", "\xD6\xD0\xB9\xFA"}, CPhraseFile::kChineseType);
    EXPECT_EQ(FlagOf("\xD6\xD0\xB9\xFA"), 0x80 | 3);
    CString matched;
    int count = 0;
    EXPECT_TRUE(store_->MatchLongestPhrase({"\xD6\xD0", "\xB9\xFA", "\xC8\xCB", "\xB0\xA1"},
                                           matched, count, FlagOf("\xD6\xD0\xB9\xFA")));
    // The characters are joined with no space between them.
    EXPECT_EQ(matched, "\xD6\xD0\xB9\xFA\xC8\xCB");
    EXPECT_EQ(count, 3);
}

TEST_F(PhraseFileTest, KeysAreCutToTheirLookUpLength) {
    // A phrase of exactly 210 bytes; a longer text finds it by its first 210 bytes.
    const std::string longPhrase = "ab " + std::string(207, 'c');
    Build({longPhrase.c_str()});
    EXPECT_EQ(FlagOf(longPhrase.c_str()), 0x80 | 2);
    // The four bytes beyond 210 are ignored by the lookup.
    EXPECT_EQ(FlagOf((longPhrase + "dddd").c_str()), 0x80 | 2);
}

TEST_F(PhraseFileTest, DictgenBuildsTheStoreFromASource) {
    const CString source = (folder_.Prefix() + "phrases.txt").c_str();
    // The source has a '#' comment line, an "@name" line with a tab, then one phrase per line; the
    // doubled space of "Look  up to" is still found under "look up to".
    ASSERT_TRUE(platform::WriteWholeFile(source, "# phrases\n@name\tphrases\n"
                                                 "look up\nLook  up to\nrun out of\n")
                    .IsOk());
    std::string error;
    ASSERT_TRUE(dictgen::BuildPhraseFile(source, DataPath(), error)) << error;
    CPhraseFile store(&manager_.Context());
    ASSERT_TRUE(store.Open(DataPath()));
    ASSERT_TRUE(store.Unlock());
    EXPECT_EQ(store.GetName(), "phrases");
    unsigned char flag = 0;
    EXPECT_TRUE(store.ContainsPhrase("Run Out", flag));
    // "Run Out" is only the beginning of "run out of", so its flag has no bit 7 and counts three
    // words.
    EXPECT_EQ(flag, 3);
    EXPECT_TRUE(store.ContainsPhrase("look up to", flag));
    EXPECT_EQ(flag, 0x80);

    ASSERT_TRUE(platform::WriteWholeFile(source, "@name\tp\nlook\tup\n").IsOk());
    EXPECT_FALSE(dictgen::BuildPhraseFile(source, DataPath(), error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(PhraseStoreBuilder, RefusesPhrasesThatCouldNotBeFoundOrToldApart) {
    TestFolder folder;
    const CString path = (folder.Prefix() + "rgp.sdc").c_str();
    std::string many;
    // 128 words, one over the limit.
    for (int i = 0; i < 128; ++i) {
        many += "w ";
    }
    struct Case {
        std::vector<std::string> phrases;
        std::int32_t type;
        const char* message;
    };
    const Case cases[] = {
        {{"alone"}, 1, "at least two words"},
        {{"two words", "a\x01 b"}, 1, "line 2"},
        {{"less < more"}, 1, "into a space"},
        {{many}, 1, "at most 127 words"},
        {{"ab " + std::string(208, 'c')}, 1, "at most 210 bytes"},
        {{"\xD6\xD0x"}, 2, "not a two-byte character"},
        // Both scramble to a first character, a single byte and a lone lead byte at the end,
        // which the multibyte comparator reads as the end of the key.
        {{"\xD6\xD0\x9C\xA1", "\xD6\xD0\x9C\xA2"}, 2, "cannot be told apart"},
    };
    for (const Case& c : cases) {
        StoreHeader header;
        header.type = c.type;
        std::vector<dictgen::PhraseSourceEntry> entries;
        for (const std::string& phrase : c.phrases) {
            entries.push_back({phrase.c_str(), static_cast<int>(entries.size()) + 1});
        }
        std::string error;
        EXPECT_FALSE(dictgen::BuildPhraseStore(header, entries, path, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(PhraseFileTest, DamagedOrMissingFilesFailWithoutCreatingAnything) {
    CPhraseFile store(&manager_.Context());
    // Opening a missing data file fails and must not create it.
    EXPECT_FALSE(store.Open(DataPath()));
    EXPECT_FALSE(fs::exists(DataPath().GetString()));

    StoreHeader header;
    // A header from a default StoreHeader, encoded as Open reads it.
    unsigned char bytes[StoreHeader::kSize];
    header.Encode(bytes);
    const std::string valid(reinterpret_cast<const char*>(bytes), sizeof bytes);
    std::string format4 = valid;
    format4[0] = 4;
    // A header cut to 287 bytes, and one whose first byte is set to 4; Open refuses both.
    for (const std::string& content : {valid.substr(0, 287), format4}) {
        ASSERT_TRUE(platform::WriteWholeFile(DataPath(), content).IsOk());
        EXPECT_FALSE(store.Open(DataPath()));
    }

    // A header without its index: the store stays closed and no index is made.
    ASSERT_TRUE(platform::WriteWholeFile(DataPath(), valid).IsOk());
    // The header alone lets Open succeed, but Unlock fails without an index and makes none.
    EXPECT_TRUE(store.Open(DataPath()));
    EXPECT_FALSE(store.Unlock());
    EXPECT_FALSE(fs::exists(folder_.Path() / "rgp.sdx"));
    unsigned char flag = 0;
    EXPECT_FALSE(store.ContainsPhrase("look up", flag));
}

// The keys are found by hashing; a key must be found exactly when the index's case-sensitive
// multibyte comparator finds it: nothing after a zero byte, a lead byte at the end dropped, the
// bytes of two-byte characters compared as they are.
TEST(PhraseKeysTest, KeysAreFoundAsTheComparatorFindsThem) {
    using namespace std::string_view_literals;
    // "ab\xB0" ends in a lone lead byte and so is the key "ab"; its flag 0x82 is dropped for the
    // first. "cd\0ee" is cut at the zero byte to "cd". That leaves three keys.
    const PhraseKeys keys(1, {{"ab", 0x81},
                              {"ab\xB0", 0x82}, // the same key as "ab": the first stays
                              {"\xB0\x41x", 3},
                              {"cd\0ee"sv, 4}});
    EXPECT_EQ(keys.GetCount(), 3U);
    const struct {
        std::string_view probe;
        int flag; // -1: not found
    } cases[] = {
        {"ab", 0x81},      {"ab\xB0", 0x81}, {"ab\xB0\xB0", -1}, {"AB", -1}, {"\xB0\x41x", 3},
        {"\xB0\x61x", -1}, {"cd", 4},        {"cd\0zz"sv, 4},    {"c", -1},  {"", -1},
    };
    for (const auto& c : cases) {
        unsigned char flag = 0;
        EXPECT_EQ(keys.Find(c.probe, flag), c.flag >= 0) << c.probe;
        if (c.flag >= 0) {
            EXPECT_EQ(flag, c.flag) << c.probe;
        }
    }
}

// A phrase is looked up under the key MakeKey makes of it, whatever bytes it holds.
TEST(PhraseKeysTest, APhraseIsFoundUnderTheKeyMakeKeyMakesOfIt) {
    using namespace std::string_view_literals;
    const std::string longAscii = "ab " + std::string(207, 'c');
    const CString stored[] = {
        "look up", "Tab\tin", "x\x1Cy", CString(longAscii), "\xB0\x41 b", "caf\xA8\xA6 au lait",
    };
    std::vector<CString> scrambled;
    std::vector<PhraseKeys::Key> keys;
    for (const CString& phrase : stored) {
        scrambled.push_back(PhraseKeys::MakeKey(phrase));
    }
    for (const CString& key : scrambled) {
        // Each key gets its own flag, 0x80 to 0x85, so a matching flag shows which key was found.
        keys.push_back({key.view(), static_cast<unsigned char>(0x80 | keys.size())});
    }
    const PhraseKeys store(1, keys);
    const CString probes[] = {
        "look up",
        "LOOK Up",
        "look  up",
        "tab\tIN",
        "X\x1CY",
        "x\x1C",
        CString(longAscii + "dd"),
        CString(longAscii + "\xB0\x41"),
        CString("ab " + std::string(206, 'C') + "\xB0\x41"),
        "\xB0\x41 B",
        "\xB0\x61 b",
        "CAF\xA8\xA6 AU LAIT",
        CString("look\0up"sv),
        "",
    };
    int found = 0;
    for (const CString& probe : probes) {
        unsigned char byKey = 0;
        const bool held = store.Find(PhraseKeys::MakeKey(probe).view(), byKey);
        unsigned char flag = 0;
        // ContainsPhrase must agree with a Find of MakeKey's key both on whether the phrase is
        // held and on the flag. On a miss, both must leave the flag at 0.
        EXPECT_EQ(store.ContainsPhrase(probe, flag), held) << probe.str();
        EXPECT_EQ(flag, byKey) << probe.str();
        found += held ? 1 : 0;
    }
    // 9 of the 14 probes are held.
    EXPECT_EQ(found, 9);
}

TEST_F(PhraseFileTest, KeysTakenStayValidAfterTheStoreCloses) {
    Build({"look up", "give up"});
    const std::shared_ptr<const PhraseKeys> keys = store_->Keys();
    // Keys hands out one shared object, and it stays alive after store_ is reset.
    EXPECT_EQ(keys, store_->Keys());
    store_.reset();
    unsigned char flag = 0;
    EXPECT_TRUE(keys->ContainsPhrase("Give Up", flag));
    EXPECT_EQ(flag, 0x80 | 2);
    EXPECT_FALSE(keys->ContainsPhrase("give in", flag));
}

TEST_F(PhraseFileTest, KeysPreparedOnAWorkerAnswerLaterLookUpsWithoutReadingTheFiles) {
    // In the run with prepared keys, PreparePhraseKeys loads them on another thread before the
    // data file is emptied. Without it, the lookups read the emptied file and fail.
    for (const bool prepared : {true, false}) {
        SCOPED_TRACE(prepared);
        Build({"look up", "as a matter of fact"});
        CPhraseFile& store = *store_;
        // The manager now owns the store, so the reference stays valid; the next Build replaces
        // what the manager holds.
        DictManagerTestAccess::PhraseFile(manager_) = std::move(store_);
        if (prepared) {
            std::thread([this] { manager_.PreparePhraseKeys(); }).join();
        }
        // The open data file loses its records: only keys read before still answer.
        fs::resize_file(folder_.Prefix() + "rgp.sdc", 0);
        unsigned char flag = 0;
        EXPECT_EQ(store.ContainsPhrase("As a matter of fact", flag), prepared);
        EXPECT_EQ(store.ContainsPhrase("look up", flag), prepared);
    }
}

TEST_F(PhraseFileTest, ThreadsLookUpAtOnce) {
    std::vector<std::string> phrases;
    for (int i = 0; i < 500; ++i) {
        phrases.push_back("phrase " + std::to_string(i) + " word");
    }
    std::vector<const char*> texts;
    for (const std::string& phrase : phrases) {
        texts.push_back(phrase.c_str());
    }
    Build(texts);
    // The phrases share no two-word beginning with a longer phrase, so every flag must be exactly
    // 0x80. Each thread counts its misses in its own slot, so no counter is shared.
    auto lookUpAll = [&](int* misses) {
        for (int round = 0; round < 4; ++round) {
            for (const std::string& phrase : phrases) {
                unsigned char flag = 0;
                if (!store_->ContainsPhrase(phrase.c_str(), flag) || flag != 0x80) {
                    ++*misses;
                }
            }
        }
    };
    int misses[3] = {};
    std::thread first(lookUpAll, &misses[0]);
    std::thread second(lookUpAll, &misses[1]);
    lookUpAll(&misses[2]);
    first.join();
    second.join();
    EXPECT_EQ(misses[0] + misses[1] + misses[2], 0);
}

} // namespace
