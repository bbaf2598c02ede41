#pragma once

#include "engine/config/DictGroup.h"
#include "engine/config/RemarkSetting.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/manager/DictManager.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestInstallation.h"
#include "tools/dictgen/DictBuilder.h"
#include "tools/dictgen/IrregularFormBuilder.h"
#include "tools/dictgen/PhraseStoreBuilder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A small installation for the annotation runs: one English dictionary "EN" in the group "四级",
// the phrase "take off" in the phrase store, "took" and "went" in the irregular forms, and an
// annotation style for the group (colour 0x030201, subscript, size 9, group and explanation;
// IncludePhone as the test sets it).
class RemarkInstallation : public ::testing::Test, public TestInstallation {
protected:
    RemarkInstallation() {
        WriteDictionary({{"take", "v.拿;取", "teIk"},
                         {"take off", "v.起飞", "teIk Qf"},
                         {"cat", "n.猫"},
                         {"dog", "n.狗"},
                         {"red", "a.红"},
                         {"big", "a.大"},
                         {"sun", "n.太阳"},
                         {"sea", "n.海"}});
        std::string error;
        StoreHeader phrases;
        phrases.name = "phrases";
        phrases.type = 1;
        EXPECT_TRUE(dictgen::BuildPhraseStore(phrases, {{"take off", 1}}, Path("rgp.sdc"), error))
            << error;
        std::string table;
        EXPECT_TRUE(dictgen::BuildIrregularFormTable({{"took", "take", 1}, {"went", "go", 2}},
                                                     table, error))
            << error;
        EXPECT_TRUE(platform::WriteWholeFile(Path("bwr.sdc"), table).IsOk());
        EXPECT_TRUE(Load());
        manager.EditOptions().Intelligentize = 1;
        manager.EditOptions().DictIntelligentize = 1;

        AddGroup(Cp936Text("四级"), {"EN"});
        auto setting = std::make_unique<CRemarkSetting>();
        setting->m_strName = Cp936Text("四级");
        setting->m_bRemark = 1;
        setting->m_crRemarkColor = 0x030201;
        setting->m_bIncludeGroup = 1;
        setting->m_bIncludeExplain = 1;
        setting->m_bIncludePhone = 0;
        setting->m_nFontSize = 9;
        setting->m_bSubScript = 1;
        setting->m_bItalic = 0;
        DictManagerTestAccess::RemarkSettings(manager).push_back(std::move(setting));
        manager.GetRemarkGroups(groups);
    }

    CRemarkSetting& Style() { return *manager.RemarkSettings().front(); }

    std::vector<CDictGroup*> groups;

private:
    struct Entry {
        const char* word;
        const char* explanation; // UTF-8
        const char* phonetic = "";
    };

    // The explanations are stored with the phonetic in their header when they have one.
    void WriteDictionary(const std::vector<Entry>& entries) {
        Entries stored;
        for (const Entry& entry : entries) {
            CString header;
            if (*entry.phonetic != '\0') {
                header = CString("\x13\x89") + entry.phonetic + "\x14";
            }
            stored.emplace_back(entry.word, header + Cp936Text(entry.explanation));
        }
        AddDict("Dict", "en.dic", "EN", DictCodec::kEnglishChinese, stored);
    }
};
