// The sample installation that the build makes from data/: its dictionaries answer look-ups as the
// programs will ask them, and its configuration files are what the engine itself writes.
#include "analysis/core/AnalysisPipeline.h"
#include "engine/config/DictGroup.h"
#include "engine/config/RemarkSetting.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordLexicon.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/speech/Voices.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TextHelpers.h"
#include "tools/coverage/RemarkShare.h"
#include "tools/coverage/WordCoverage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace DictCodec;

CString SamplePath(const std::string& name) {
    return CString(std::string(QUORIN_SAMPLE_INSTALLATION "/") + name);
}

std::string ReadBytes(const CString& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes).IsOk()) << path.GetString();
    return bytes;
}

// The number of data lines of a text source: neither blank, nor comment, nor directive.
int SourceEntries(const std::string& path) {
    std::ifstream source(path);
    int count = 0;
    for (std::string line; std::getline(source, line);) {
        count += !line.empty() && line[0] != '#' && line[0] != '@';
    }
    return count;
}

// The dictionaries of the installation: file, source, name (UTF-8) and type.
struct SampleDict {
    const char* file;
    std::string source;
    const char* name;
    std::int32_t type;
};

const std::string kData = QUORIN_DATA_SOURCES "/";

const SampleDict kSampleDicts[] = {
    {"Dict/en-zh-basic.dic", kData + "en-zh-basic.tsv", "英汉基础词典", kEnglishChinese},
    {"Dict/zh-en-basic.dic", kData + "zh-en-basic.tsv", "汉英基础词典", kChineseEnglish},
    {"Dict/en-zh-cedict.dic", kData + "en-zh-cedict.tsv", "英汉词典 (CC-CEDICT 反查)",
     kEnglishChinese},
    {"Dict/zh-en-cedict.dic", kData + "zh-en-cedict.tsv", "汉英词典 (CC-CEDICT)", kChineseEnglish},
    {"Dict/en-en-wordnet.dic", QUORIN_ENGLISH_SOURCE, "英英词典 (WordNet)", kEnglishChinese},
};

// The words of each page that an analysis shows, by tab.
class PageRecorder : public AnalysisSink {
public:
    void SetTabCaption(int, const CString&) override {}
    void ShowPage(int tabIndex, const WordRows& rows) override {
        for (const CWordEntry* row : rows) {
            words[tabIndex].push_back(row->m_strWord.str());
        }
    }
    void SelectTab(int) override {}

    std::map<int, std::vector<std::string>> words;
};

class SampleInstallationTest : public ::testing::Test {
protected:
    // Loads a copy of the installation (loading opens the list of counted files in History/),
    // with silent voices, so that loading needs no sound device.
    // Loads a copy of the sample installation in the folder of that relative path (as on disk).
    void LoadCopy(const std::filesystem::path& relative = "installation") {
        const std::filesystem::path root = folder.Path() / relative;
        std::filesystem::create_directories(root.parent_path());
        std::filesystem::copy(QUORIN_SAMPLE_INSTALLATION, root,
                              std::filesystem::copy_options::recursive);
        const auto silent = [] {
            return std::unique_ptr<platform::SpeechVoice>(
                platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
        };
        manager.SetEnglishVoice(silent());
        manager.SetChineseVoice(silent());
        ASSERT_TRUE(
            manager.LoadEnvironment(platform::FromDiskPath(root.string()), "quorin.cfg", nullptr));
    }

    TestFolder folder; // first: it chooses the runtime folder of the manager's shared block
    CDictManager manager;
};

TEST_F(SampleInstallationTest, DictionariesHoldEveryEntryOfTheirSources) {
    for (const SampleDict& c : kSampleDicts) {
        SCOPED_TRACE(c.file);
        CDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Attach(SamplePath(c.file)));
        EXPECT_EQ(dict.GetName(), Cp936Text(c.name));
        EXPECT_EQ(dict.GetType(), c.type);
        EXPECT_EQ(dict.GetClass(), kSystemClass);
        EXPECT_EQ(dict.GetEntryCount(), SourceEntries(c.source));
    }
}

TEST_F(SampleInstallationTest, EnglishWordsAreFoundExactlyAndThroughTheirBaseForms) {
    DictManagerTestAccess::SpecialBaseWords(manager) = std::make_unique<CSpecialBaseWordTable>();
    manager.SpecialBaseWords()->SetFolder(SamplePath(""));
    ASSERT_TRUE(manager.SpecialBaseWords()->Load());
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(SamplePath("Dict/en-zh-basic.dic")));
    ASSERT_TRUE(dict.Open(true));

    struct Case {
        const char* word;
        const char* matched;     // empty: not found
        const char* explanation; // UTF-8, a part of the plain-text explanation
    };
    const Case cases[] = {
        {"apple", "apple", "苹果"},
        {"APPLE", "apple", "苹果"},
        {"o'clock", "o'clock", "点钟"},
        {"Monday", "Monday", "星期一"},
        // The irregular-form table.
        {"went", "go", "去"},
        {"took", "take", "拿"},
        {"feet", "foot", "脚"},
        {"mice", "mouse", "老鼠"},
        {"bought", "buy", "买"},
        // The suffix rules.
        {"apples", "apple", "苹果"},
        {"cities", "city", "城市"},
        {"running", "run", "跑"},
        {"happier", "happy", "快乐"},
        {"qwertyuiop", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntry entry;
        entry.m_strWord = c.word;
        manager.FindBaseForms(&entry);
        const bool found = dict.LookupWithBase(entry, true);
        EXPECT_EQ(found, *c.matched != '\0');
        if (found) {
            EXPECT_EQ(entry.m_strMatchedWord, c.matched);
            EXPECT_GE(entry.m_strExplanation.Find(Cp936Text(c.explanation)), 0)
                << platform::Cp936ToUtf8(entry.m_strExplanation.view());
            EXPECT_FALSE(entry.m_strPhonetic.IsEmpty());
        }
    }
    dict.Release(true);
}

TEST_F(SampleInstallationTest, ChineseWordsAreFoundInTheOrderOfTheSortKeys) {
    ASSERT_TRUE(manager.LoadSortKeyDict(SamplePath("scp.sdc")));
    CDictFile dict(&manager.Context());
    ASSERT_TRUE(dict.Attach(SamplePath("Dict/zh-en-basic.dic")));
    ASSERT_TRUE(dict.Open(true));

    struct Case {
        const char* word; // UTF-8, as the pinyin and the gloss
        const char* pinyin;
        const char* gloss;
    };
    const Case cases[] = {
        {"中国", "Zhōngguó", "China"},
        {"苹果", "píngguǒ", "apple"},
        {"女儿", "nǚ'ér", "daughter"},
        // Characters with a lead byte of 0xD8 or more, placed by their sort keys.
        {"馄饨", "húntun", "wonton"},
        {"鹦鹉", "yīngwǔ", "parrot"},
        {"忐忑", "tǎntè", "uneasy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CDictWordEntry hit;
        ASSERT_TRUE(dict.LookUpExact(Cp936Text(c.word), hit));
        CDictResultEntry result;
        CDictManager::ParseExplanation(hit, result, kRenderPlainText);
        EXPECT_EQ(result.m_strWord, Cp936Text(c.word));
        EXPECT_EQ(result.m_strPhonetic, Cp936Text(c.pinyin)); // pinyin is stored as written
        EXPECT_GE(result.m_strExplanation.Find(c.gloss), 0);
    }
    // 鹌 (F0C8, read "an") sorts before 北 (B1B1, "bei") although its code is greater.
    EXPECT_LT(dict.FindIndexPosition(Cp936Text("鹌鹑")), dict.FindIndexPosition(Cp936Text("北京")));
    dict.Release(true);
}

TEST_F(SampleInstallationTest, GeneratedDictionariesExplainTheirWords) {
    DictManagerTestAccess::SpecialBaseWords(manager) = std::make_unique<CSpecialBaseWordTable>();
    manager.SpecialBaseWords()->SetFolder(SamplePath(""));
    ASSERT_TRUE(manager.SpecialBaseWords()->Load());
    ASSERT_TRUE(manager.LoadSortKeyDict(SamplePath("scp.sdc")));

    struct Case {
        const char* file;
        const char* word; // UTF-8, as the rest
        const char* matched;
        const char* explanation; // a part of the plain-text explanation
        const char* phonetic;    // as stored: phonetic codes or pinyin; empty: none
    };
    const Case cases[] = {
        // WordNet with the CMU pronunciation, converted through the IPA table: ˌɪnfɚˈmeɪʃən, the
        // primary stress before "-tion".
        {"Dict/en-en-wordnet.dic", "information", "information", "a message received",
         "!MnfR'meMFEn"},
        {"Dict/en-en-wordnet.dic", "serendipities", "serendipity", "good luck", "!sPrEn'dMpMti"},
        {"Dict/en-en-wordnet.dic", "aardwolf", "aardwolf", "hyena", ""}, // not in the CMU lexicon
        {"Dict/en-en-wordnet.dic", "Monday", "Monday", "the second day of the week", "'mKndi"},
        // The inverted CC-CEDICT with the CMU pronunciation: ˈsɔfˌtwɛr, kəmˈpjutɚ.
        {"Dict/en-zh-cedict.dic", "software", "software", "软件", "'sCf!twPr"},
        {"Dict/en-zh-cedict.dic", "computers", "computer", "计算机", "kEm'pjutR"},
        // A name, a British spelling, an adjective derived from its noun; ˌdʒæpəˈniz, the primary
        // stress on the final "-ese".
        {"Dict/en-zh-cedict.dic", "London", "London", "伦敦", "'lKndEn"},
        {"Dict/en-zh-cedict.dic", "colours", "colour", "颜色", "'kKlR"},
        {"Dict/en-zh-cedict.dic", "northern", "northern", "北方的", "'nCrDRn"},
        {"Dict/en-zh-cedict.dic", "Japanese", "Japanese", "日语", "!dHApE'niz"},
        // A participle whose own Chinese is of one narrow use (受刑, to be executed) is found
        // through its verb.
        {"Dict/en-zh-cedict.dic", "executed", "execute", "执行", "'PksE!kjut"},
        // The first sense judged by hand for licences and manuals before the others in their
        // order (函数 before 功能), also one that CC-CEDICT gives in no sense of the word
        // (守护进程; daemon is not in the CMU lexicon).
        {"Dict/en-zh-cedict.dic", "functions", "function", "函数；功能；职能", "'fKNkFEn"},
        {"Dict/en-zh-cedict.dic", "daemon", "daemon", "守护进程；妖魔", ""},
        // A noun that CC-CEDICT gives only in the plural (设施, "facilities").
        {"Dict/en-zh-cedict.dic", "facility", "facility", "设施", "fE'sMlMti"},
        // The computing sense first, labelled (编译, "(computing) to compile") or as the head of
        // a computing term (安装 of 安装包, "installation package"); a common character after the
        // word it is part of.
        {"Dict/en-zh-cedict.dic", "compiled", "compile", "编译；编辑", "kEm'paMl"},
        {"Dict/en-zh-cedict.dic", "installation", "installation", "安装；装置", "!MnstE'leMFEn"},
        {"Dict/en-zh-cedict.dic", "exists", "exist", "存在；在", "Mg'zMst"},
        {"Dict/zh-en-cedict.dic", "软件", "软件", "software", "ruǎnjiàn"},
        {"Dict/zh-en-cedict.dic", "鹦鹉", "鹦鹉", "parrot", "yīngwǔ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Attach(SamplePath(c.file)));
        ASSERT_TRUE(dict.Open(true));
        CWordEntry entry;
        entry.m_strWord = Cp936Text(c.word);
        manager.FindBaseForms(&entry);
        ASSERT_TRUE(dict.LookupWithBase(entry, true));
        EXPECT_EQ(entry.m_strMatchedWord, Cp936Text(c.matched));
        EXPECT_GE(entry.m_strExplanation.Find(Cp936Text(c.explanation)), 0)
            << platform::Cp936ToUtf8(entry.m_strExplanation.view());
        EXPECT_EQ(entry.m_strPhonetic, Cp936Text(c.phonetic));
        dict.Release(true);
    }
}

TEST_F(SampleInstallationTest, PhrasesOfWordNetAreInThePhraseStore) {
    CPhraseFile store(&manager.Context());
    ASSERT_TRUE(store.Open(SamplePath("rgp.sdc")));
    ASSERT_TRUE(store.Unlock());
    EXPECT_EQ(store.GetName(), Cp936Text("英语词组"));

    struct Case {
        const char* phrase;
        bool stored;
        unsigned char flag;
    };
    const Case cases[] = {
        {"look up", true, CPhraseFile::kWholePhrase | 3}, // "look up to" is longer
        {"look up to", true, CPhraseFile::kWholePhrase},
        {"Give Up", true, CPhraseFile::kWholePhrase | 2}, // looked up in lower case
        {"new york", false, 0},                           // a name
        {"look", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        unsigned char flag = 0;
        EXPECT_EQ(store.ContainsPhrase(c.phrase, flag), c.stored);
        if (c.stored) {
            EXPECT_EQ(flag, c.flag);
        }
    }
    CString matched;
    int count = 0;
    EXPECT_TRUE(store.MatchLongestPhrase({"Look", "up", "to", "them"}, matched, count,
                                         CPhraseFile::kWholePhrase | 3));
    EXPECT_EQ(matched, "Look up to");
    EXPECT_EQ(count, 3);
}

// Loads one configuration file of the sample and saves it into the test's folder.
struct ConfigCase {
    const char* file;
    std::function<void(CDictManager&)> load;
    std::function<platform::IoStatus(CDictManager&)> save;
};

TEST_F(SampleInstallationTest, ConfigurationFilesAreWhatTheEngineWritesByteForByte) {
    const ConfigCase cases[] = {
        {"quorin.cfg", [](CDictManager& m) { m.LoadConfig(); },
         [](CDictManager& m) { return m.SaveOptions(); }},
        {"tambel.cfg", [](CDictManager& m) { m.LoadConfig(); },
         [](CDictManager& m) { return m.SaveOptions(); }},
        {"group.cfg", [](CDictManager& m) { m.LoadGroups(); },
         [](CDictManager& m) { return m.SaveGroups(); }},
        {"remark.cfg", [](CDictManager& m) { m.LoadRemarkSettings(); },
         [](CDictManager& m) { return m.SaveRemarkSettings(); }},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.file);
        CDictManager fresh;
        fresh.SetInstallFolder(QUORIN_SAMPLE_INSTALLATION, c.file);
        c.load(fresh);
        fresh.SetInstallFolder(CString(folder.Prefix()), c.file);
        ASSERT_TRUE(c.save(fresh).IsOk());
        EXPECT_EQ(ReadBytes(CString(folder.Prefix() + c.file)), ReadBytes(SamplePath(c.file)));
    }
}

TEST_F(SampleInstallationTest, TheLookUpProgramNamesTheSampleSkin) {
    manager.SetInstallFolder(QUORIN_SAMPLE_INSTALLATION, "tambel.cfg");
    manager.LoadConfig();
    EXPECT_EQ(manager.Options().Skin, "Skins\\Default\\skin.xml");
    std::string skin;
    EXPECT_TRUE(platform::ReadWholeFile(
                    SamplePath(platform::NormalizeSeparators(manager.Options().Skin).str()), skin)
                    .IsOk());
}

TEST_F(SampleInstallationTest, ConfigurationNamesItsGroupsAndDictionaries) {
    // The names and types of the installation's dictionaries.
    std::vector<std::pair<CString, std::int32_t>> dictionaries;
    std::map<CString, std::int32_t> headwords;
    for (const SampleDict& sample : kSampleDicts) {
        CDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Attach(SamplePath(sample.file)));
        dictionaries.emplace_back(dict.GetName(), dict.GetType());
        headwords[dict.GetName()] = dict.GetEntryCount();
    }
    // The user's own dictionary, empty, that the added words go into.
    CUserDictFile words(&manager.Context());
    ASSERT_TRUE(words.Open(platform::FromDiskPath(QUORIN_SAMPLE_INSTALLATION "/User/生词本.udic")));
    EXPECT_EQ(words.GetName(), Cp936Text("生词本"));
    dictionaries.emplace_back(words.GetName(), words.GetType());
    auto typeOf = [&](const CString& name) {
        for (const auto& [dictName, type] : dictionaries) {
            if (dictName == name) {
                return type;
            }
        }
        return -1;
    };

    for (const char* config : {"quorin.cfg", "tambel.cfg"}) {
        SCOPED_TRACE(config);
        manager.SetInstallFolder(QUORIN_SAMPLE_INSTALLATION, config);
        std::vector<CString> warnings;
        const auto warn = [&warnings](const CString& message) { warnings.push_back(message); };
        manager.LoadConfig(warn);
        manager.LoadGroups(warn);
        manager.LoadRemarkSettings(warn);
        EXPECT_TRUE(warnings.empty());

        ASSERT_FALSE(manager.Groups().empty());
        for (const auto& group : manager.Groups()) {
            ASSERT_FALSE(group->m_dictNames.empty());
            for (const CString& name : group->m_dictNames) {
                EXPECT_NE(typeOf(name), -1) << platform::Cp936ToUtf8(name.view());
            }
        }
        for (const auto& setting : manager.RemarkSettings()) {
            EXPECT_NE(manager.FindGroup(setting->m_strName), nullptr);
        }
        const CDictOptions& options = manager.Options();
        for (const CString* list :
             {&options.LookUpGroup, &options.AnalyseGroup, &options.GetWordGroup}) {
            CDictGroupPtrArray groups;
            manager.ParseGroupList(*list, groups);
            EXPECT_FALSE(groups.empty());
            int names = 0; // every name of the list is a group
            for (int bar = list->Find('|'); bar >= 0; bar = list->Find('|', bar + 1)) {
                ++names;
            }
            EXPECT_EQ(static_cast<int>(groups.size()), names);
        }
        // The word analysis reads English texts with the English-Chinese dictionary.
        CDictGroupPtrArray analysis;
        manager.ParseGroupList(options.AnalyseGroup, analysis);
        ASSERT_FALSE(analysis.empty());
        EXPECT_EQ(typeOf(analysis[0]->m_dictNames[0]), kEnglishChinese);
        EXPECT_EQ(typeOf(options.GDEnIndex), kEnglishChinese);
        EXPECT_EQ(typeOf(options.GDChIndex), kChineseEnglish);
        // The index lists offer the large dictionaries, not the few hundred basic words.
        EXPECT_GE(headwords[options.GDEnIndex], 10000);
        EXPECT_GE(headwords[options.GDChIndex], 10000);
    }
}

TEST_F(SampleInstallationTest, LoadsAndLooksWordsUpAcrossItsGroups) {
    LoadCopy();
    EXPECT_EQ(manager.SystemDicts().size(), std::size(kSampleDicts));
    ASSERT_EQ(manager.UserDicts().size(), 1U);
    EXPECT_EQ(manager.UserDicts()[0]->GetName(), Cp936Text("生词本"));
    EXPECT_EQ(manager.Groups().size(), 3U);
    EXPECT_EQ(manager.RemarkSettings().size(), 3U);
    EXPECT_NE(manager.Context().chineseOrder.get(), nullptr);
    unsigned char flag = 0;
    EXPECT_TRUE(manager.PhraseFile()->ContainsPhrase("look up", flag));

    struct Case {
        const char* word; // UTF-8, as the rest
        std::int32_t direction;
        const char* matched; // empty: not found
        const char* group;
        const char* dict;
        const char* explanation;
    };
    const std::int32_t english = CDictManager::kDirectionEnglish;
    const std::int32_t chinese = CDictManager::kDirectionChinese;
    const Case cases[] = {
        {"apple", english, "apple", "基础词汇", "英汉基础词典", "苹果"},
        {"apples", english, "apple", "基础词汇", "英汉基础词典", "苹果"},
        {"went", english, "go", "基础词汇", "英汉基础词典", "去"},
        {"algorithms", english, "algorithm", "英语", "英汉词典 (CC-CEDICT 反查)", "算法"},
        {"aardwolves", english, "aardwolf", "英语", "英英词典 (WordNet)", "hyena"},
        // Words that the suffix rules would take to an unrelated word of the first dictionary
        // (use, man) have entries of their own there.
        {"user", english, "user", "基础词汇", "英汉基础词典", "用户"},
        {"manner", english, "manner", "基础词汇", "英汉基础词典", "方式"},
        {"latest", english, "latest", "基础词汇", "英汉基础词典", "最新"},
        {"苹果", chinese, "苹果", "汉语", "汉英基础词典", "apple"},
        {"鹦鹉", chinese, "鹦鹉", "汉语", "汉英基础词典", "parrot"},
        {"软件", chinese, "软件", "汉语", "汉英词典 (CC-CEDICT)", "software"},
        {"苹果", english, "", "", "", ""}, // the Chinese-English dictionary is filtered out
        {"qwertyuiop", english, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntryEx entry;
        entry.m_strWord = Cp936Text(c.word);
        const bool found =
            manager.LookUpWord(entry, true, nullptr, c.direction, 0, kRenderPlainText);
        EXPECT_EQ(found, *c.matched != '\0');
        if (found) {
            EXPECT_EQ(entry.m_strMatchedWord, Cp936Text(c.matched));
            EXPECT_EQ(entry.m_strGroupName, Cp936Text(c.group));
            EXPECT_EQ(entry.m_strDictName, Cp936Text(c.dict));
            EXPECT_GE(entry.m_strExplanation.Find(Cp936Text(c.explanation)), 0);
        }
    }

    // Across every group and dictionary: the basic vocabulary first, then the derived
    // English-Chinese dictionary, the English-English one last.
    CWordEntry apple;
    apple.m_strWord = "apple";
    CWordEntryExArray results;
    ASSERT_TRUE(manager.LookUpInGroups(apple, results, true, nullptr, CDictManager::kDirectionAny,
                                       true, 0, kRenderPlainText));
    ASSERT_EQ(results.size(), 3U);
    const std::pair<const char*, const char*> order[] = {{"基础词汇", "英汉基础词典"},
                                                         {"英语", "英汉词典 (CC-CEDICT 反查)"},
                                                         {"英语", "英英词典 (WordNet)"}};
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i]->m_strGroupName, Cp936Text(order[i].first));
        EXPECT_EQ(results[i]->m_strDictName, Cp936Text(order[i].second));
    }
}

// No dictionary explains a word by a term that the source marks derogatory, vulgar or slang for
// it, unless the word is itself such a word (Jap); a word left without Chinese is the English
// dictionary's (gumshoe had only 鸡巴, through dick).
TEST_F(SampleInstallationTest, ExplainsNoWordByADerogatoryVulgarOrSlangTerm) {
    LoadCopy();
    struct Case {
        const char* word; // UTF-8, as the rest
        const char* dict; // of the first hit
        const char* explanation;
        std::vector<const char*> absent; // from every hit
    };
    const char* cedict = "英汉词典 (CC-CEDICT 反查)";
    const Case cases[] = {
        {"Korea", cedict, "韩国；高丽；丽", {"棒国", "棒子国"}},
        {"USA", cedict, "美国", {"丑国"}},
        {"UK", cedict, "英国", {"腐国"}},
        {"Japan", "英汉基础词典", "日本", {"11区"}}, // and not in the hit of CC-CEDICT after it
        {"gumshoe", "英英词典 (WordNet)", "detective", {"鸡巴"}},
        {"Jap", cedict, "小日本", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntry entry;
        entry.m_strWord = Cp936Text(c.word);
        CWordEntryExArray results;
        ASSERT_TRUE(manager.LookUpInGroups(entry, results, true, nullptr,
                                           CDictManager::kDirectionEnglish, true, 0,
                                           kRenderPlainText));
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results[0]->m_strDictName, Cp936Text(c.dict));
        EXPECT_GE(results[0]->m_strExplanation.Find(Cp936Text(c.explanation)), 0)
            << platform::Cp936ToUtf8(results[0]->m_strExplanation.view());
        for (const auto& result : results) {
            for (const char* term : c.absent) {
                EXPECT_LT(result->m_strExplanation.Find(Cp936Text(term)), 0)
                    << platform::Cp936ToUtf8(result->m_strDictName.view()) << ": " << term;
            }
        }
    }
}

// The lexicon of the installation: a suffix is cut only where English allows it, and a form the
// pronouncing lexicon holds is said as itself, not as its base.
TEST_F(SampleInstallationTest, CutsOnlyPlausibleSuffixesAndSaysFormsAsThemselves) {
    LoadCopy();
    ASSERT_FALSE(manager.WordLexicon()->IsEmpty());
    struct Case {
        const char* word;
        const char* matched;  // empty: not found
        const char* phonetic; // the phonetic codes of the first hit; null: not checked
    };
    const Case cases[] = {
        {"rivest", "", nullptr}, // a surname: "rive" takes no "-est"
        {"Minier", "", nullptr}, // a surname: no comparative is of "mini"
        {"biggest", "big", nullptr},     {"happier", "happy", nullptr},
        {"running", "run", nullptr},     {"sought", "seek", "sCt"},
        {"sworn", "swear", "swCrn"},     {"glued", "glue", "glud"},
        {"seek", "seek", "sik"},         {"agencies", "agency", "'eMdHEnsiz"},
        {"studies", "study", "'stKdiz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntryEx entry;
        entry.m_strWord = c.word;
        const bool found = manager.LookUpWord(entry, true, nullptr, CDictManager::kDirectionEnglish,
                                              0, kRenderPlainText);
        EXPECT_EQ(found, *c.matched != '\0');
        if (found) {
            EXPECT_EQ(entry.m_strMatchedWord, c.matched);
        }
        if (c.phonetic != nullptr) {
            EXPECT_EQ(entry.m_strPhonetic, c.phonetic);
        }
    }
}

TEST(EnglishWordsTest, CutsWordsAsTheWordAnalysisDoes) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"A well-known dog's toy, mp3", {"A", "well-known", "dog", "toy", "mp"}},
        {"It's don't you'll o'clock dogs'", {"It", "don't", "you", "o'clock", "dogs'"}},
        {"-start 'quoted' end-", {"start", "quoted'", "end-"}},
        // A remark stands right behind a word or another remark; other brackets hold text.
        {"keep[drop [nested] drop][drop] keep", {"keep", "keep"}},
        {"two [OPTIONS] [a[drop]] end", {"two", "OPTIONS", "a", "end"}},
        // A "[" that never closes drops itself only; the remarks after it still go.
        {"used with[[, the < and[drop] operators", {"used", "with", "the", "and", "operators"}},
        {"a ] b [c", {"a", "b", "c"}},
        // A remark's brackets lie on one line; a bracket of none keeps the words around it apart.
        {"array[i\n] = 0; done", {"array", "i", "done"}},
        {"keep [over\nlines] keep", {"keep", "over", "lines", "keep"}},
        {"caf\xC3\xA9 na\xC3\xAFve", {"caf", "nave"}}, // non-ASCII bytes are dropped
        // The typographic apostrophe between letters is the word's; a closing quote is not.
        {"I don\u2019t, rock\u2019n\u2019roll", {"I", "don't", "rock'n'roll"}},
        {"users\u2019 \u2018quoted\u2019 it\u2019s", {"users", "quoted", "it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(coverage::EnglishWords(c.text), c.words);
    }
}

// The words inside remarks are those that EnglishWords leaves out, also of nested remarks.
TEST(EnglishWordsTest, WordsInRemarksAreThoseLeftOut) {
    EXPECT_EQ(coverage::WordsInRemarks("keep[drop [nested]drop] keep [x\ny] [no] x[it's]"),
              (std::vector<std::string>{"drop", "nested", "drop", "it"}));
}

// A text nobody here wrote: the analysis groups explain at least 95 % of its words.
TEST_F(SampleInstallationTest, ExplainsNearlyEveryWordOfALicenceText) {
    const std::string text = ReadBytes(CString("/usr/share/common-licenses/GPL-3"));
    ASSERT_FALSE(text.empty());
    LoadCopy();
    CDictGroupPtrArray groups;
    manager.ParseGroupList(manager.Options().AnalyseGroup, groups);
    const coverage::Coverage counted =
        coverage::MeasureCoverage(manager, groups, coverage::EnglishWords(text));
    EXPECT_GT(counted.words, 5000U);
    EXPECT_GE(counted.Share(), 0.95) << counted.found << " of " << counted.words;
    // What a Chinese reader sees first: Chinese, with the word's phonetic.
    EXPECT_GE(counted.ChineseShare(), 0.97)
        << counted.firstInChinese << " of " << counted.found << " in Chinese";
    EXPECT_GE(counted.PhoneticShare(), 0.95)
        << counted.firstWithPhonetic << " of " << counted.phoneticKnown << " with a phonetic";
}

// What a Chinese reader sees beside the harder words of two licences and a manual: Chinese, but for
// a few names (Apache, Williams) and program names (pip) that no dictionary translates.
TEST_F(SampleInstallationTest, RemarksOfLicencesAndAManualAreInChinese) {
    LoadCopy();
    for (const char* path : {"/usr/share/common-licenses/GPL-3",
                             "/usr/share/common-licenses/Apache-2.0", QUORIN_PYTHON_POLICY}) {
        SCOPED_TRACE(path);
        const coverage::RemarkShare share = coverage::AnnotationRemarks(
            manager, ReadBytes(CString(path)), platform::TextEncoding::Utf8);
        EXPECT_GT(share.remarks.size(), 150U);
        EXPECT_GE(share.Share(), 0.98) << share.InChinese() << " of " << share.remarks.size();
    }
}

// A remark's word runs back over a typographic apostrophe between letters, not over a quote.
TEST_F(SampleInstallationTest, ARemarksWordTakesItsTypographicApostrophe) {
    LoadCopy();
    const coverage::RemarkShare share =
        coverage::AnnotationRemarks(manager, "They jettison\u2019d it; \u2018jettison\u2019 them.",
                                    platform::TextEncoding::Utf8);
    std::vector<std::string> words;
    for (const coverage::TextRemark& remark : share.remarks) {
        words.push_back(remark.word);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"jettison\u2019d", "jettison"}));
}

// The annotation goes by the groups of the annotation settings, in their order: the basic
// vocabulary is listed but not annotated, the harder words are annotated.
TEST_F(SampleInstallationTest, AnnotationPassesOverTheBasicVocabularyAndMarksHarderWords) {
    LoadCopy();
    CDictGroupPtrArray groups;
    manager.GetRemarkGroups(groups);
    const struct {
        const char* word;
        bool annotated;
    } cases[] = {{"the", false},     {"and", false},      {"of", false},
                 {"is", false},      {"to", false},       {"scrutinised", true},
                 {"jettison", true}, {"ephemeral", true}, {"licensee", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntryEx entry;
        entry.m_strWord = c.word;
        ASSERT_TRUE(manager.LookUpWordEx(entry, true, nullptr, groups,
                                         CDictManager::kDirectionEnglish, kRenderPlainTextMain));
        const CRemarkSetting* style =
            FindNamedRecord(entry.m_strGroupName, manager.RemarkSettings());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->m_bRemark != 0, c.annotated)
            << platform::Cp936ToUtf8(entry.m_strGroupName.view());
    }
}

// Contractions and hyphenated compounds: the whole form where a dictionary has it, else the words
// in it, for the annotation (LookUpWord) and for the analysis alike.
TEST_F(SampleInstallationTest, LooksContractionsAndCompoundsUpByTheirWords) {
    LoadCopy();
    struct Case {
        const char* word;
        const char* matched;
        const char* explanation; // UTF-8, part of the first hit's
        const char* analysed;    // the word as the analysis lists it among the explained ones
    };
    const Case cases[] = {
        {"doesn't", "doesn't", "不", "doesn't"},
        {"couldn't", "couldn't", "不能", "couldn't"},
        {"Isn't", "isn't", "不是", "Isn't"},
        {"I'm", "I", "我", "I"},
        {"you're", "you", "你", "you"},
        {"we'll", "we", "我们", "we"},
        {"they've", "they", "他们", "they"},
        {"e-mail", "email", "电子邮件", "e-mail"},
        {"command-line", "line", "线", "command-line"},
        {"build-times", "time", "时间", "build-times"},
    };
    std::string text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWordEntryEx entry;
        entry.m_strWord = c.word;
        ASSERT_TRUE(manager.LookUpWord(entry, true, nullptr, CDictManager::kDirectionEnglish, 0,
                                       kRenderPlainTextMain));
        EXPECT_EQ(entry.m_strMatchedWord, c.matched);
        EXPECT_GE(entry.m_strExplanation.Find(Cp936Text(c.explanation)), 0)
            << platform::Cp936ToUtf8(entry.m_strExplanation.view());
        text += std::string(c.word) + " ";
    }

    AnalysisInput input;
    input.options.intelligentize = input.options.checkHyphen = input.options.checkSingleQuote =
        true;
    CDictGroupPtrArray groups;
    manager.ParseGroupList(manager.Options().AnalyseGroup, groups);
    ASSERT_EQ(groups.size(), 2U);
    for (size_t i = 0; i < groups.size(); ++i) {
        input.groups.push_back({groups[i]->m_strName, groups[i]->m_dictNames, static_cast<int>(i)});
    }
    input.unknownTabIndex = 2;
    PageRecorder pages;
    const CancelFlag stop{0};
    AnalysisPipeline(manager, input, pages, stop).AnalyseText(CString(text));
    // Explained on the page of the basic vocabulary or on the one of the other words.
    std::vector<std::string> explained;
    for (const Case& c : cases) {
        explained.emplace_back(c.analysed);
    }
    std::vector<std::string> listed = pages.words[0];
    listed.insert(listed.end(), pages.words[1].begin(), pages.words[1].end());
    std::sort(explained.begin(), explained.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, explained);
    EXPECT_TRUE(pages.words[2].empty());
}

// A home folder named in Hangul, with a Latin-1 byte and an emoji: the installation under it
// loads, answers look-ups and takes a new user dictionary.
TEST_F(SampleInstallationTest, LoadsFromAFolderWhoseNameIsOutsideTheCodePage) {
    const std::filesystem::path home = "\xED\x95\x9C caf\xE9 \xF0\x9F\x98\x80";
    LoadCopy(home / "quorin");
    EXPECT_EQ(manager.SystemDicts().size(), std::size(kSampleDicts));
    CWordEntryEx entry;
    entry.m_strWord = "apples";
    EXPECT_TRUE(manager.LookUpWord(entry, true, nullptr, CDictManager::kDirectionEnglish, 0,
                                   kRenderPlainText));
    EXPECT_EQ(entry.m_strMatchedWord, "apple");
    ASSERT_NE(manager.CreateUserDict("Mine", 0, kEnglishChinese, 1, 0, 0, ""), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / home / "quorin/User/Mine.udic"));
}

} // namespace
