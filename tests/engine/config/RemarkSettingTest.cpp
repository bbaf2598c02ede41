/*
 * Tests how CDictManager saves and loads its list of remark settings, and how that list is matched
 * to dictionary groups. Settings are put straight into the manager's list through
 * DictManagerTestAccess and then written with SaveRemarkSettings and compared with a fixed file.
 * Otherwise a document is placed at the remark path and read with LoadRemarkSettings.
 * GetRemarkGroups and CopyRemarkSettings are checked against the list without any file.
 */
#include "engine/config/RemarkSetting.h"

#include "engine/config/DictGroup.h"
#include "tests/engine/ConfigTestSupport.h"
#include "tests/support/DictManagerTestAccess.h"

#include <gtest/gtest.h>

namespace {

class RemarkSettingTest : public ::testing::Test, public ConfigFixture {
protected:
    // Returns the stored object, so a test can set its fields in the same expression that adds it.
    CRemarkSetting& AddSetting(const CString& name) {
        DictManagerTestAccess::RemarkSettings(manager).push_back(
            std::make_unique<CRemarkSetting>());
        manager.RemarkSettings().back()->m_strName = name;
        return *manager.RemarkSettings().back();
    }
    void Load(const std::string& document) {
        Put(manager.RemarkPath(), document);
        manager.LoadRemarkSettings();
    }
};

TEST_F(RemarkSettingTest, SaveWritesTheGoldenFile) {
    // Keeps every constructor value, so the first entry in the file records the defaults that the
    // next test reads back.
    AddSetting("Basic"); // the constructor's values
    CRemarkSetting& custom = AddSetting("\xBB\xF9\xB4\xA1");
    custom.m_bRemark = 1;
    // All 32 bits set, to check that a full colour value survives the way colours are written and
    // read.
    custom.m_crRemarkColor = 0xFFFFFFFF;
    custom.m_bIncludeGroup = 1;
    custom.m_bIncludeExplain = 0;
    custom.m_bIncludePhone = 1;
    custom.m_bRemarkFirst = 1;
    custom.m_nFontSize = 0;
    custom.m_bItalic = 1;
    custom.m_bSubScript = 0;
    custom.m_bRemarkWordColor = 1;
    custom.m_nMaxExplainLen = 40;
    custom.m_bOptimizeHtml = 1;

    const platform::IoStatus saved = manager.SaveRemarkSettings();
    ASSERT_TRUE(saved.IsOk()) << saved.Message();
    EXPECT_EQ(Get(manager.RemarkPath()), Golden("remark.cfg"));
}

// The first entry reads back with the constructor's values, among them colour RGB(112, 173, 169),
// font size 9 and subscript on. Saving again must give the same bytes.
TEST_F(RemarkSettingTest, GoldenFileReadsBack) {
    Load(Golden("remark.cfg"));
    ASSERT_EQ(manager.RemarkSettings().size(), 2U);
    const CRemarkSetting& basic = *manager.RemarkSettings()[0];
    EXPECT_EQ(basic.m_crRemarkColor, RGB(112, 173, 169));
    EXPECT_EQ(basic.m_bIncludeExplain, 1);
    EXPECT_EQ(basic.m_nFontSize, 9);
    EXPECT_EQ(basic.m_bSubScript, 1);
    const CRemarkSetting& custom = *manager.RemarkSettings()[1];
    EXPECT_EQ(custom.m_strName, "\xBB\xF9\xB4\xA1");
    EXPECT_EQ(custom.m_crRemarkColor, 0xFFFFFFFFU);
    EXPECT_EQ(custom.m_bRemarkWordColor, 1);
    EXPECT_EQ(custom.m_nMaxExplainLen, 40);
    EXPECT_EQ(custom.m_bOptimizeHtml, 1);
    EXPECT_EQ(custom.m_bIncludeExplain, 0);
    ASSERT_TRUE(manager.SaveRemarkSettings().IsOk());
    EXPECT_EQ(Get(manager.RemarkPath()), Golden("remark.cfg"));
}

// Remark elements in any case are read and others are skipped. A bare element gets zero for every
// field checked here, not the constructor values. The colour text '4294967295.0' reads as all 32
// bits set, while the attribute 'includeexplain' does not set m_bIncludeExplain.
TEST_F(RemarkSettingTest, MissingAttributesReadAsAbsentNotAsConstructorValues) {
    Load("<RemarkList><remark Name=\"A\"/><REMARK crRemarkColor=\"4294967295.0\" "
         "includeexplain=\"true\"/><Other Name=\"x\"/></RemarkList>");
    ASSERT_EQ(manager.RemarkSettings().size(), 2U);
    const CRemarkSetting& bare = *manager.RemarkSettings()[0];
    EXPECT_EQ(bare.m_nMaxExplainLen, 0);
    EXPECT_EQ(bare.m_bIncludeExplain, 0);
    EXPECT_EQ(bare.m_nFontSize, 0);
    EXPECT_EQ(bare.m_bSubScript, 0);
    EXPECT_EQ(bare.m_crRemarkColor, 0U);
    EXPECT_EQ(manager.RemarkSettings()[1]->m_crRemarkColor, 0xFFFFFFFFU);
    EXPECT_EQ(manager.RemarkSettings()[1]->m_bIncludeExplain, 0); // attribute names exact
}

// A root other than RemarkList, and a missing file, both empty the list instead of keeping the
// entry added before.
TEST_F(RemarkSettingTest, ForeignRootOrMissingFileGivesAnEmptyList) {
    AddSetting("stale");
    Load("<Remarks><Remark Name=\"A\"/></Remarks>");
    EXPECT_TRUE(manager.RemarkSettings().empty());
    AddSetting("stale");
    std::filesystem::remove(manager.RemarkPath().GetString());
    manager.LoadRemarkSettings();
    EXPECT_TRUE(manager.RemarkSettings().empty());
}

// The result follows the order of the settings and finds groups by name ignoring case, so g3 gives
// G3 first. Gone has no group and is skipped. g3 is included although its m_bRemark is 0. The
// nullptr the output starts with does not survive.
TEST_F(RemarkSettingTest, RemarkGroupsFollowTheSettingsAndSkipUnknownGroups) {
    for (const char* name : {"G1", "G2", "G3"}) {
        DictManagerTestAccess::Groups(manager).push_back(std::make_unique<CDictGroup>());
        manager.Groups().back()->m_strName = name;
    }
    AddSetting("g3").m_bRemark = 0;
    AddSetting("Gone").m_bRemark = 1;
    AddSetting("G1").m_bRemark = 1;
    CDictGroupPtrArray groups = {nullptr};
    manager.GetRemarkGroups(groups);
    EXPECT_EQ(groups, (CDictGroupPtrArray{manager.Groups()[2].get(), manager.Groups()[0].get()}));
    // With an empty settings array, GetRemarkGroupsOf returns 0 and empties the output.
    CRemarkSettingArray other;
    EXPECT_EQ(manager.GetRemarkGroupsOf(groups, other), 0);
    EXPECT_TRUE(groups.empty());
}

// CopyRemarkSettings replaces the target's contents with independent copies. Copying an array onto
// itself keeps both records and the edited name. JoinNames works on remark settings too.
TEST_F(RemarkSettingTest, CopiesAreIndependentAndSelfCopyIsSafe) {
    AddSetting("A").m_nMaxExplainLen = 12;
    AddSetting("B");
    CRemarkSettingArray copies;
    copies.push_back(std::make_unique<CRemarkSetting>());
    CDictManager::CopyRemarkSettings(manager.RemarkSettings(), copies);
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0]->m_nMaxExplainLen, 12);
    copies[0]->m_strName = "changed";
    EXPECT_EQ(manager.RemarkSettings()[0]->m_strName, "A");
    CDictManager::CopyRemarkSettings(copies, copies);
    EXPECT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0]->m_strName, "changed");
    EXPECT_EQ(CDictManager::JoinNames(copies), "changed|B|");
}

} // namespace
