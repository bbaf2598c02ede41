/*
 * Tests how CDictManager reads and writes its options file into the CDictOptions it owns, and the
 * helpers that copy add-on and online dictionary lists. The fixture keeps a reference to the
 * manager's editable options, so the values a test sets are what SaveOptions writes and what
 * LoadConfig overwrites. Load puts a document at the config path and calls LoadConfig. One test
 * writes a fixed file from known values, and another reads that file and must write the same bytes
 * again. Other tests cover missing attributes, name case, repeated elements, cutting the face
 * name, empty lists and a failed save.
 */
#include "engine/config/DictOptions.h"

#include "tests/engine/ConfigTestSupport.h"
#include "tests/support/DictManagerTestAccess.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

class DictOptionsTest : public ::testing::Test, public ConfigFixture {
protected:
    // Bound once at construction. Fields read through it after each LoadConfig show the loaded
    // values, so loads update this same object.
    CDictOptions& options = manager.EditOptions();

    void Load(const std::string& document) {
        Put(manager.ConfigPath(), document);
        manager.LoadConfig();
    }
};

// Checks a sample of the values a fresh CDictOptions holds before any file is read. It is shared
// by the tests in which a load must leave those values untouched.
void ExpectConstructorDefaults(const CDictOptions& options) {
    const CHARFORMAT2& font = options.DefaultFont;
    EXPECT_EQ(font.cbSize, 84U);
    EXPECT_EQ(font.dwMask, 4278190079U);
    EXPECT_EQ(font.dwEffects, 1140850689U);
    EXPECT_EQ(font.yHeight, 240);
    EXPECT_EQ(font.crTextColor, 0U);
    EXPECT_EQ(font.bCharSet, 134);
    EXPECT_STREQ(font.szFaceName, "System");
    EXPECT_EQ(options.GWBackGround, RGB(228, 235, 253));
    EXPECT_EQ(options.GWWord, RGB(0, 128, 128));
    EXPECT_EQ(options.GWExplain, RGB(79, 122, 251));
    EXPECT_EQ(options.AutoSwitch, 0);
    EXPECT_EQ(options.PageNum, 0);
    EXPECT_EQ(options.GetChWordMaxLen, 1);
    EXPECT_EQ(options.crRemarkColor, 0U);
    EXPECT_TRUE(options.QuorinFileName.IsEmpty());
    EXPECT_TRUE(options.AddOnList.empty());
}

TEST_F(DictOptionsTest, MissingFileLeavesTheConstructorValues) {
    manager.LoadConfig();
    ExpectConstructorDefaults(options);
}

// Only a root named QUORIN is read. A lower-case root, an Option element with no root around it,
// and an empty document all leave the constructor values.
TEST_F(DictOptionsTest, ForeignRootOrNoRootChangesNothing) {
    for (const char* document :
         {"<quorin><Option AutoSwitch=\"true\"/></quorin>", "<Option AutoSwitch=\"true\"/>", ""}) {
        Load(document);
        ExpectConstructorDefaults(options);
    }
}

// Writes every key from known values and compares the file with the golden bytes.
TEST_F(DictOptionsTest, SaveWritesTheGoldenFile) {
    options.AutoSwitch = 1;
    options.CheckHistory = 1;
    options.DictSpeedUp = 1;
    options.GetEnWord = 1;
    options.PageNum = -1;
    options.GetWordType = 2;
    options.GetChWordMaxLen = 4;
    options.UndoRemark = 1;
    options.UndoCount = 20;
    options.DictLevel1 = 8;
    options.DictLevel2 = 10;
    options.RemarkInterval = 3;
    options.HtmlFontSize = 2;
    options.DefaultFont.yHeight = -180;
    options.DefaultFont.crTextColor = RGB(255, 0, 0);
    std::strcpy(options.DefaultFont.szFaceName, "\xCB\xCE\xCC\xE5"); // a Chinese face name
    options.GDEnIndex = "Basic English";
    options.Skin = "skin\\blue.xml";
    options.QuorinFileName = "quorin.exe";
    options.TambelFileName = "tambel.exe";
    // The URL holds '&' and the description holds quotes, so the fixed file also fixes how
    // attribute values are escaped.
    options.AddAddOn("Translate", "http://example.org/t?a=1&b=2", "Online \"translation\"", "t.ico",
                     1);
    options.AddAddOn("\xB7\xAD\xD2\xEB", "addon/x.html", "", "", 0);
    // The angle brackets in the description must survive the write and read.
    options.AddOnlineDict("Web", "http://example.org/d?q=::WORD", "<web>", 1);
    options.LookUpGroup = "A|B|";
    options.AnalyseGroup = "A|";
    options.GetWordGroup = "";
    options.TraceLog = 1;
    options.crRemarkColor = RGB(112, 173, 169);
    // These manager values are saved with the options as well: two of them through setters and two
    // through test access.
    manager.SetDocLibPath("docs\\");
    DictManagerTestAccess::DefaultFile(manager) = "start.txt";
    DictManagerTestAccess::ResultTemplate(manager) = "result.htm";
    manager.SetDefaultUrl("http://example.org/");

    const platform::IoStatus saved = manager.SaveOptions();
    ASSERT_TRUE(saved.IsOk()) << saved.Message();
    EXPECT_EQ(Get(manager.ConfigPath()), Golden("quorin.cfg"));
}

// Among the checks are fields that the save test never set, such as IgnoreUpperCase and GWWord,
// which read back as zero and the constructor colour. Saving again must give equal bytes, so one
// round trip neither loses nor reformats anything.
TEST_F(DictOptionsTest, GoldenFileReadsBackAndWritesTheSameBytes) {
    Load(Golden("quorin.cfg"));
    EXPECT_EQ(options.AutoSwitch, 1);
    EXPECT_EQ(options.IgnoreUpperCase, 0);
    EXPECT_EQ(options.PageNum, -1);
    EXPECT_EQ(options.GetChWordMaxLen, 4);
    EXPECT_EQ(options.UndoRemark, 1);
    EXPECT_EQ(options.DefaultFont.yHeight, -180);
    EXPECT_EQ(options.DefaultFont.dwMask, 4278190079U);
    EXPECT_EQ(options.DefaultFont.dwEffects, 1140850689U);
    EXPECT_EQ(options.DefaultFont.crTextColor, RGB(255, 0, 0));
    EXPECT_STREQ(options.DefaultFont.szFaceName, "\xCB\xCE\xCC\xE5");
    EXPECT_EQ(options.GWWord, RGB(0, 128, 128));
    ASSERT_EQ(options.AddOnList.size(), 2U);
    EXPECT_EQ(options.AddOnList[0]->m_strURL, "http://example.org/t?a=1&b=2");
    EXPECT_EQ(options.AddOnList[0]->m_strDescription, "Online \"translation\"");
    EXPECT_EQ(options.AddOnList[0]->m_bUsed, 1);
    EXPECT_EQ(options.AddOnList[1]->m_strName, "\xB7\xAD\xD2\xEB");
    ASSERT_EQ(options.OnlineDictList.size(), 1U);
    EXPECT_EQ(options.OnlineDictList[0]->m_strDescription, "<web>");
    EXPECT_EQ(options.LookUpGroup, "A|B|");
    EXPECT_EQ(options.crRemarkColor, RGB(112, 173, 169));
    EXPECT_EQ(options.TraceLog, 1);
    EXPECT_EQ(manager.DocLibPath(), "docs\\");
    EXPECT_EQ(manager.DefaultUrl(), "http://example.org/");

    ASSERT_TRUE(manager.SaveOptions().IsOk());
    EXPECT_EQ(Get(manager.ConfigPath()), Golden("quorin.cfg"));
}

// When an Option element is present, the keys checked here take what an absent attribute reads as,
// mostly zero, instead of keeping the constructor values. Some keys fall back: a GetChWordMaxLen
// of 0 becomes 1, and empty file names become quorin.exe and tambel.exe. An empty DefaultFont
// element clears the height and the face name, while cbSize is never read from the file.
TEST_F(DictOptionsTest, MissingAttributesReadAsAbsentValues) {
    Load("<QUORIN><Option GetChWordMaxLen=\"0\" QuorinFileName=\"\"><DefaultFont/></Option>"
         "<Others/></QUORIN>");
    EXPECT_EQ(options.GWWord, 0U); // not the constructor's colour
    EXPECT_EQ(options.GWBackGround, 0U);
    EXPECT_EQ(options.GetChWordMaxLen, 1);
    EXPECT_EQ(options.QuorinFileName, "quorin.exe");
    EXPECT_EQ(options.TambelFileName, "tambel.exe");
    EXPECT_EQ(options.DefaultFont.yHeight, 0);
    EXPECT_STREQ(options.DefaultFont.szFaceName, "");
    EXPECT_EQ(options.DefaultFont.cbSize, 84U); // never read
}

// option, ADDONLIST, addon, lookupgroup and OTHERS match in any case, but attributes match only by
// exact name. So 'autoswitch' and 'pagenum' are ignored, and AutoSwitch="TRUE" and PageNum="7"
// take effect. In the URL '&amp;' becomes '&', and the bare '&' before 'r' is kept.
TEST_F(DictOptionsTest, ElementNamesInAnyCaseAttributeNamesExactly) {
    Load(
        "<?xml version=\"1.0\"?>\n<!-- written by hand -->\n"
        "<QUORIN Version=\"2.5\">\n"
        "<option AutoSwitch=\"TRUE\" autoswitch=\"false\" pagenum=\"9\" PageNum=\"7\">\n"
        "<ADDONLIST><addon Name=\"a\" URL=\"x?p=1&amp;q=2&r\" Used=\"true\"/><Other/></ADDONLIST>\n"
        "<lookupgroup GroupList=\"G|\"/>\n"
        "</option>\n"
        "<OTHERS TraceLog=\"true\" DefaultFile=\"a.txt\"/>\n"
        "</QUORIN>\n");
    EXPECT_EQ(options.AutoSwitch, 1);
    EXPECT_EQ(options.PageNum, 7);
    ASSERT_EQ(options.AddOnList.size(), 1U);
    EXPECT_EQ(options.AddOnList[0]->m_strURL, "x?p=1&q=2&r");
    EXPECT_EQ(options.LookUpGroup, "G|");
    EXPECT_EQ(options.TraceLog, 1);
    EXPECT_EQ(manager.DefaultFile(), "a.txt");
}

// The second Option element is read over the first, so scalar keys take the later value (2), while
// add-ons are appended (two in all) rather than replaced.
TEST_F(DictOptionsTest, RepeatedElementsAreReadAgainAndListsAppend) {
    Load("<QUORIN><Option PageNum=\"1\"><AddOnList><AddOn Name=\"a\"/></AddOnList></Option>"
         "<Option PageNum=\"2\"><AddOnList><AddOn Name=\"b\"/></AddOnList></Option></QUORIN>");
    EXPECT_EQ(options.PageNum, 2);
    ASSERT_EQ(options.AddOnList.size(), 2U);
    EXPECT_EQ(options.AddOnList[1]->m_strName, "b");
}

// szFaceName leaves room for 31 bytes before its terminator. The two-byte character would need
// bytes 31 and 32, so it is dropped whole instead of leaving a lone lead byte.
TEST_F(DictOptionsTest, LongFaceNameIsCutAtACharacterBoundary) {
    // 30 ASCII bytes and a two-byte character that would end at byte 32.
    const std::string face = std::string(30, 'F') + "\xD6\xD0";
    Load("<QUORIN><Option><DefaultFont szFaceName=\"" + face + "\"/></Option></QUORIN>");
    EXPECT_EQ(std::string(options.DefaultFont.szFaceName), std::string(30, 'F'));
}

// Saving fresh options writes each empty list as a self-closing element, one right after the
// other. The file starts directly with the QUORIN root and its Version attribute, with nothing
// before it. Reading the file back gives empty lists again.
TEST_F(DictOptionsTest, EmptyListsAreWrittenAsEmptyElementsAndReadBackEmpty) {
    ASSERT_TRUE(manager.SaveOptions().IsOk());
    const std::string written = Get(manager.ConfigPath());
    EXPECT_NE(written.find("\n<AddOnList/>\n<OnlineDictList/>\n"), std::string::npos);
    EXPECT_EQ(written.rfind("<QUORIN Version=\"1.000000\">\n<Option ", 0), 0U);
    Load(written);
    EXPECT_TRUE(options.AddOnList.empty());
    EXPECT_TRUE(options.OnlineDictList.empty());
}

// The config path points into a folder that does not exist. The save fails with a message and does
// not create the folder.
TEST_F(DictOptionsTest, FailedSaveIsReportedAndLeavesNoPartialFile) {
    DictManagerTestAccess::ConfigPath(manager) = manager.InstallFolder() + "missing/quorin.cfg";
    const platform::IoStatus saved = manager.SaveOptions();
    EXPECT_FALSE(saved.IsOk());
    EXPECT_FALSE(saved.Message().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

// CopyAddOns replaces the target's contents with new copies, keeping only used records when the
// flag is true. SetAddOns copies the other way and leaves its source whole. Setting the list from
// itself keeps both records.
TEST(DictOptionsRecords, CopyAndSetAddOns) {
    CDictOptions options;
    options.AddAddOn("a", "ua", "da", "ia", 1);
    options.AddAddOn("b", "ub", "db", "ib", 0);
    CAddOnArray copies;
    copies.push_back(std::make_unique<CAddOnRecord>()); // replaced
    options.CopyAddOns(copies, true);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(copies[0]->m_strIcon, "ia");
    options.CopyAddOns(copies, false);
    ASSERT_EQ(copies.size(), 2U);
    copies[1]->m_strName = "changed";
    EXPECT_EQ(options.AddOnList[1]->m_strName, "b"); // copies are independent
    options.SetAddOns(copies);
    EXPECT_EQ(options.AddOnList[1]->m_strName, "changed");
    EXPECT_EQ(copies.size(), 2U); // the source keeps its records
    options.SetAddOns(options.AddOnList);
    EXPECT_EQ(options.AddOnList.size(), 2U);
}

// The same rules for online dictionaries, traced with three records in which only b is unused:
// usedOnly gives a and c, otherwise all three come back in order.
TEST(DictOptionsRecords, CopyAndSetOnlineDicts) {
    CDictOptions options;
    options.AddOnlineDict("a", "ua ::WORD", "da", 1);
    options.AddOnlineDict("b", "ub ::WORD", "db", 0);
    options.AddOnlineDict("c", "uc ::WORD", "dc", 1);
    struct Case {
        bool usedOnly;
        std::vector<CString> names;
    };
    for (const Case& c : {Case{true, {"a", "c"}}, Case{false, {"a", "b", "c"}}}) {
        COnlineDictArray copies;
        copies.push_back(std::make_unique<COnlineDictRecord>()); // replaced
        options.CopyOnlineDicts(copies, c.usedOnly);
        std::vector<CString> names;
        for (const auto& record : copies) {
            names.push_back(record->m_strName);
        }
        EXPECT_EQ(names, c.names) << c.usedOnly;
    }
    COnlineDictArray copies;
    options.CopyOnlineDicts(copies, false);
    EXPECT_EQ(copies[1]->m_strURL, "ub ::WORD");
    EXPECT_EQ(copies[1]->m_strDescription, "db");
    EXPECT_EQ(copies[1]->m_bUsed, 0);
    // Dropping c from the copies before SetOnlineDicts leaves two records, which shows the list is
    // replaced and not merged.
    copies[1]->m_strName = "changed";
    copies.pop_back();
    EXPECT_EQ(options.OnlineDictList[1]->m_strName, "b"); // copies are independent
    options.SetOnlineDicts(copies);
    ASSERT_EQ(options.OnlineDictList.size(), 2U);
    EXPECT_EQ(options.OnlineDictList[1]->m_strName, "changed");
    EXPECT_EQ(options.OnlineDictList[1]->m_bUsed, 0);
    EXPECT_EQ(copies.size(), 2U); // the source keeps its records
}

} // namespace
