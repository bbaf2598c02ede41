/*
 * Exercises the skin manager against skin.xml files written into a temporary folder: each test
 * writes XML and pictures through the fixture, calls LoadSkin, and then checks the look-and-feel's
 * colours, fonts and command images, the manager's window skins, watermarks, tips and language,
 * and the problems LoadSkin returns. Table-driven tests reload the same manager once per case, and
 * the expectations show that each load starts again from the defaults rather than adding to the
 * previous case. Path checks call ResolveSkinFile directly. The last test loads the sample skin
 * built with the program and fails on any problem it reports.
 */
#include "lookup/skin/SkinPictures.h"
#include "lookup/skin/SkinXml.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/AppProfile.h"
#include "tests/lookup/skin/SkinFixture.h"

#include <filesystem>

#include <QDialog>
#include <QFontDatabase>

namespace lookup_test {

// A dialog class inside a namespace, for window skins found by class.
class CTestDlg : public QDialog {
    Q_OBJECT
};

} // namespace lookup_test

namespace {

const std::string kWindowSkin = R"(<windowSkin><target window="W"/>
    <parts><part name="TopLeft" rect="0,0,4,4"/></parts><image path="w.bmp"/></windowSkin>)";

// Builds a one-part window skin for the target; giving two calls pictures of different widths lets
// a test tell which skin was kept from the width of its image.
std::string WindowSkinFor(const std::string& target, const std::string& image = "w.bmp") {
    return "<windowSkin><target window=\"" + target +
           "\"/><parts><part name=\"Top\" rect=\"0,0,2,2\"/></parts><image path=\"" + image +
           "\"/></windowSkin>";
}

class SkinManagerTest : public SkinFixture {
protected:
    // Every test starts with an 8×8 w.bmp, the default image of WindowSkinFor, so a skin built
    // with defaults has image width 8.
    void SetUp() override { WriteBitmap("w.bmp", Distinct(8, 8)); }

    // The fixture's manager already points at skin.xml, so rewriting that file and calling
    // LoadSkin is enough to reload.
    std::vector<SkinProblem> Load(const std::string& xml) {
        WriteSkin(xml);
        return manager.LoadSkin();
    }
};

// Even an empty skin yields exactly one problem, while colours, dialog background and window skins
// stay at their defaults.
TEST_F(SkinManagerTest, AnEmptySkinChangesNothing) {
    const auto problems = Load("<skin/>");
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(manager.DialogBackColour(), CLookAndFeel::DefaultDialogBackColour());
    EXPECT_EQ(look.GetColour(CLookAndFeel::Text), RGB(0, 0, 0));
    EXPECT_EQ(manager.WindowSkinCount(), 0);
}

TEST_F(SkinManagerTest, ColourSchemesRecalculateDerivedColoursOnce) {
    struct Case {
        const char* colours;
        CLookAndFeel::Colour colour;
        COLORREF expected;
    };
    // Names match without regard to case, and the three-digit "F00" is not taken, so text stays
    // black. For Border: a base highlight alone carries red into it; an explicit border survives
    // whether it comes before or after the base colour.
    const Case cases[] = {
        {R"(<colour name="System.Text" value="FF0000"/>)", CLookAndFeel::Text, RGB(255, 0, 0)},
        {R"(<colour name="system.text" value="F00"/>)", CLookAndFeel::Text, RGB(0, 0, 0)},
        // Base colours alone: the derived ones follow them at the end.
        {R"(<colour name="system.base.highlight" value="FF0000"/>)", CLookAndFeel::Border,
         RGB(255, 0, 0)},
        // A derived colour given after a base colour: recalculated first, then kept.
        {R"(<colour name="system.base.highlight" value="FF0000"/>
            <colour name="system.border" value="00FF00"/>)",
         CLookAndFeel::Border, RGB(0, 255, 0)},
        {R"(<colour name="system.border" value="00FF00"/>
            <colour name="system.base.highlight" value="FF0000"/>)",
         CLookAndFeel::Border, RGB(0, 255, 0)},
        {R"(<colour name="toppanel.back" value="102030"/>)", CLookAndFeel::TopPanelBack,
         RGB(0x10, 0x20, 0x30)},
    };
    // The second case expects black although the first set red, which only holds because each load
    // resets the colours.
    for (const Case& c : cases) {
        Load(std::string("<skin><colourScheme>") + c.colours + "</colourScheme></skin>");
        EXPECT_EQ(look.GetColour(c.colour), c.expected) << c.colours;
    }
    // dialog.back lands in the manager's own DialogBackColour, not in the look-and-feel.
    Load(
        R"(<skin><colourScheme><colour name="dialog.back" value="ABCDEF"/></colourScheme></skin>)");
    EXPECT_EQ(manager.DialogBackColour(), RGB(0xAB, 0xCD, 0xEF));
}

// The non-numeric code "abc" fails the command map; the colour scheme before it is applied, the
// watermarks after it are not, and the single problem names the element and skin.xml.
TEST_F(SkinManagerTest, AFailingSectionEndsTheSkinKeepingEarlierSections) {
    const auto problems = Load(R"(<skin>
        <colourScheme><colour name="system.text" value="FF0000"/></colourScheme>
        <commandMap><command id="ID_X" code="abc"/></commandMap>
        <watermarks><watermark target="T" path="w.bmp"/></watermarks>
    </skin>)");
    EXPECT_EQ(look.GetColour(CLookAndFeel::Text), RGB(255, 0, 0));
    EXPECT_EQ(manager.WatermarkPath("T"), "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].element, "command");
    EXPECT_EQ(problems[0].file, Path("skin.xml"));

    // An empty menu name also ends the load before the watermarks; an empty WatermarkPath means no
    // watermark is set.
    Load(R"(<skin><menus><menu name=""/></menus><watermarks><watermark target="T" path="w.bmp"/>
        </watermarks></skin>)");
    EXPECT_EQ(manager.WatermarkPath("T"), "");
}

// The zh font applies only once a manifest declares language zh; without one the language is "en"
// and the plain 20-pixel font stays. Reloading an empty skin returns the language to "en".
TEST_F(SkinManagerTest, FontsLimitedToALanguageNeedItsManifest) {
    const std::string fonts = R"(<fonts><font name="system.plain" face="Serif" size="20"/>
        <font name="system.plain" language="zh" face="Sans" size="30"/></fonts>)";
    Load("<skin>" + fonts + "</skin>");
    EXPECT_EQ(look.GetFont(CLookAndFeel::Plain).pixelSize(), 20);
    EXPECT_EQ(manager.Language(), "en");
    Load(R"(<skin><manifest type="Language" language="zh"/>)" + fonts + "</skin>");
    EXPECT_EQ(look.GetFont(CLookAndFeel::Plain).pixelSize(), 30);
    EXPECT_EQ(manager.Language(), "zh");
    Load("<skin/>");
    EXPECT_EQ(manager.Language(), "en");
}

// IDC_NAMED is resolved through tipMap to 1002; a tip element under strings is ignored, so 1003
// has no tip.
TEST_F(SkinManagerTest, ControlTipsComeFromTheirSectionOnly) {
    Load(R"(<skin><tipMap><control id="IDC_NAMED" code="1002"/></tipMap>
        <controltips><tip id="1001" message="Close"/><tip id="IDC_NAMED" message="Named"/>
        <tip id="0" message="never"/></controltips>
        <strings><tip id="1003" message="Not a tip"/></strings></skin>)");
    EXPECT_EQ(manager.ControlTip(1001), "Close");
    EXPECT_EQ(manager.ControlTip(1002), "Named");
    EXPECT_EQ(manager.ControlTip(1003), "");
}

// Both skins target W; the later one, with the 9-wide v.bmp, is kept. Asking with the ".Basic"
// suffix or for X finds nothing.
TEST_F(SkinManagerTest, TheLaterWindowSkinOfATargetWins) {
    WriteBitmap("v.bmp", Distinct(9, 9));
    Load("<skin><windowSkins>" + WindowSkinFor("W") + WindowSkinFor("W", "v.bmp") +
         "</windowSkins></skin>");
    const CWindowSkin* skin = manager.FindWindowSkin("W");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->SkinImage().width(), 9);
    EXPECT_FALSE(manager.FindWindowSkin("W", ".Basic"));
    EXPECT_FALSE(manager.FindWindowSkin("X"));
}

TEST_F(SkinManagerTest, WindowSkinsForAClassTryItsBasesAndTheSuffixesInOrder) {
    struct Case {
        std::vector<std::string> targets;
        int expectedWidth; // the image width of the skin found, 0 for none
    };
    // Widths follow target order from 10, so the expected width names the target picked:
    // CTestDlg.Tabbed beats base QWidget, .Tabbed beats the bare name, .Basic beats .Tabbed, the
    // nearer base QDialog beats QWidget.Basic, and a namespace-qualified target is never matched.
    const Case cases[] = {
        {{"QWidget", "CTestDlg.Tabbed"}, 11},
        {{"CTestDlg", "CTestDlg.Tabbed"}, 11},
        {{"CTestDlg.Tabbed", "CTestDlg.Basic"}, 11},
        {{"QDialog", "QWidget.Basic"}, 10},
        {{"lookup_test::CTestDlg"}, 0},
    };
    for (const Case& c : cases) {
        std::string skins;
        int width = 10;
        for (const std::string& target : c.targets) {
            const std::string image = std::to_string(width) + ".bmp";
            WriteBitmap(image, Distinct(width, 4));
            skins += WindowSkinFor(target, image);
            ++width;
        }
        Load("<skin><windowSkins>" + skins + "</windowSkins></skin>");
        const CWindowSkin* skin =
            manager.FindWindowSkinForClass(&lookup_test::CTestDlg::staticMetaObject);
        EXPECT_EQ(skin ? skin->SkinImage().width() : 0, c.expectedWidth) << c.targets[0];
    }
    // ClassNameOf drops the namespace, which is why the qualified target in the last case matches
    // nothing.
    EXPECT_EQ(CSkinManager::ClassNameOf(&lookup_test::CTestDlg::staticMetaObject), "CTestDlg");
}

TEST_F(SkinManagerTest, NamesStayInsideTheSkinFolder) {
    struct Case {
        const char* name;
        const char* resolved; // nullptr: refused
    };
    // With folder "/skin\\", backslashes become slashes and the trailing separator is dropped;
    // absolute names, names climbing above the folder and names holding '$' are refused with a
    // reason.
    const Case cases[] = {
        {"a\\b.bmp", "/skin/a/b.bmp"}, {"a/b.bmp", "/skin/a/b.bmp"}, {"w.bmp", "/skin/w.bmp"},
        {"/etc/x.bmp", nullptr},       {"\\etc\\x.bmp", nullptr},    {"..\\..\\x.bmp", nullptr},
        {"a/../../x.bmp", nullptr},    {"123$456", nullptr},         {"123$456.png", nullptr},
    };
    for (const Case& c : cases) {
        CString path;
        CString why;
        const bool resolved = ResolveSkinFile("/skin\\", c.name, path, why);
        EXPECT_EQ(resolved, c.resolved != nullptr) << c.name;
        if (c.resolved) {
            EXPECT_EQ(path, c.resolved);
        } else {
            EXPECT_FALSE(why.IsEmpty());
        }
    }
}

TEST_F(SkinManagerTest, ABrokenImageDiscardsItsWindowSkinWithAReason) {
    const std::string good = Encode(Distinct(8, 8).convertToFormat(QImage::Format_RGB32), "BMP");
    std::string oversized = good;
    // In the BMP info header bytes 18 and 19 are the low bytes of the little-endian width; the
    // file keeps the size of an 8-pixel image.
    oversized[18] = static_cast<char>(0x88); // width 5000 (0x1388)
    oversized[19] = 0x13;
    struct Case {
        const char* what;
        std::string file; // empty: no image element at all
    };
    // Truncated data, PNG content under a .bmp name, a wrong width and a missing image element
    // must each discard only the second skin.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 40)},
        {"png named bmp", Encode(Distinct(8, 8), "PNG")},
        {"oversized header", oversized},
        {"no image", ""},
    };
    for (const Case& c : cases) {
        std::string broken = R"(<windowSkin><target window="W"/>
            <parts><part name="Top" rect="0,0,2,2"/></parts>)";
        if (!c.file.empty()) {
            WriteBytes("broken.bmp", c.file);
            broken += R"(<image path="broken.bmp"/>)";
        }
        broken += "</windowSkin>";
        const auto problems =
            Load("<skin><windowSkins>" + WindowSkinFor("W") + broken + "</windowSkins></skin>");
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_EQ(problems[0].element, "windowSkin");
        // The reason must carry this prefix, compared in code page 936 like the skin text.
        EXPECT_NE(problems[0].why.Find(Cp936Text("窗口皮肤未使用：")), -1) << c.what;
        // The earlier good skin for W survives the discarded one.
        ASSERT_TRUE(manager.FindWindowSkin("W")) << c.what;
        EXPECT_EQ(manager.FindWindowSkin("W")->SkinImage().width(), 8);
    }
}

TEST_F(SkinManagerTest, AMissingIconLeavesOnlyItsCommandWithoutAnImage) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgb(200, 10, 10));
    WriteBytes("ok.ico", Encode(icon, "ICO"));
    // Only ok.ico loads; the missing file, the path outside the folder and the '$' resource each
    // add a problem and leave their command without an image.
    const auto problems = Load(R"(<skin><commandImages>
        <icon id="5001" path="ok.ico"/><icon id="5002" path="missing.ico"/>
        <icon id="5003" path="..\outside.ico"/><icon id="5004" res="1$2"/>
        </commandImages></skin>)");
    EXPECT_NE(look.GetImageIndex(5001), -1);
    EXPECT_EQ(look.GetImageIndex(5002), -1);
    EXPECT_EQ(look.GetImageIndex(5003), -1);
    EXPECT_EQ(look.GetImageIndex(5004), -1);
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(look.GetImage(look.GetImageIndex(5001)).pixel(3, 3), qRgb(200, 10, 10));
}

TEST_F(SkinManagerTest, StripImagesMapCommandsByIndexAndIds) {
    QImage strip(48, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    for (int i = 0; i < 3; ++i) {
        strip.setPixel(16 * i + 8, 8, qRgb(i * 10, i * 20, i * 30));
    }
    WriteBitmap("strip.bmp", strip);
    // ID_A maps through commandMap to 7001; the first image has no index and takes 0, the second
    // takes 2 with id 0 unused, and the third has none and follows at 3.
    Load(R"(<skin><commandMap><command id="ID_A" code="7001"/></commandMap>
        <commandImages><bitmap path="strip.bmp" mask="FF00FF">
          <image id="ID_A" id1="7002" id2="7003" id4="7004"/>
          <image index="2" id="0" id1="7005"/>
          <image id="7006"/>
        </bitmap></commandImages></skin>)");
    // Each 16-pixel cell carries one marker at (8,8) coloured from its index, so the centre tells
    // which cell a command got.
    const auto centre = [this](unsigned id) {
        return look.GetImage(look.GetImageIndex(id)).pixel(8, 8);
    };
    EXPECT_EQ(centre(7001), qRgb(0, 0, 0));
    EXPECT_EQ(centre(7003), qRgb(0, 0, 0));
    EXPECT_EQ(look.GetImageIndex(7004), -1); // the trial stops at id3
    EXPECT_EQ(centre(7005), qRgb(20, 40, 60));
    EXPECT_EQ(look.GetImageIndex(7006), look.GetImageCount()); // index 3: past the strip
    // Magenta is the mask colour, so the background corner becomes fully transparent.
    EXPECT_EQ(qAlpha(look.GetImage(look.GetImageIndex(7001)).pixel(0, 0)), 0);
}

TEST_F(SkinManagerTest, AMissingSkinGivesTheBuiltInDefaults) {
    // A missing file and a folder both give one problem and the built-in defaults.
    for (const CString& path : {Path("missing.xml"), CString(folder.path())}) {
        manager.SetSkinPath(path);
        const auto problems = manager.LoadSkin();
        EXPECT_EQ(problems.size(), 1u);
        EXPECT_EQ(manager.WindowSkinCount(), 0);
        EXPECT_EQ(manager.DialogBackColour(), CLookAndFeel::DefaultDialogBackColour());
        // The check mark stays the program's own.
        EXPECT_NE(look.GetImageIndex(CSkinManager::kCheckCommand), -1);
    }
    // With no skin path LoadSkin reports no problem at all.
    manager.SetSkinPath("");
    EXPECT_TRUE(manager.LoadSkin().empty());
}

TEST_F(SkinManagerTest, ARightToLeftManifestIsWrittenToTheProfile) {
    AppProfile profile(folder / "registry");
    profile.SetRegistryKey(Cp936Text("Harvo科技"), "tambel");
    CSkinManager withProfile(look, &profile);
    withProfile.SetSkinPath(Path("skin.xml"));
    WriteSkin(R"(<skin><manifest type="language" language="ar" dir="rtl"/></skin>)");
    withProfile.LoadSkin();
    EXPECT_TRUE(withProfile.RightToLeft());
    // The stored value 1 shows dir="rtl" was written to Settings/LanguageRTL.
    EXPECT_EQ(profile.GetProfileInt("Settings", "LanguageRTL", 0), 1);
    // Without a language attribute, dir="RTL" leaves right-to-left off, and 0 is written over the
    // earlier 1.
    WriteSkin(R"(<skin><manifest type="language" dir="RTL"/></skin>)");
    withProfile.LoadSkin();
    EXPECT_FALSE(withProfile.RightToLeft());
    EXPECT_EQ(profile.GetProfileInt("Settings", "LanguageRTL", 1), 0);
}

TEST(SampleSkinTest, LoadsWithoutAProblemAndCoversEveryCommandAndWatermark) {
    CLookAndFeel look;
    CSkinManager manager(look, nullptr);
    manager.SetSkinPath(QUORIN_SAMPLE_SKIN "/skin.xml");
    // Every problem in the sample skin becomes a test failure with its element and reason.
    const auto problems = manager.LoadSkin();
    for (const SkinProblem& problem : problems) {
        ADD_FAILURE() << problem.element.GetString() << ": " << problem.why.GetString();
    }
    const unsigned commands[] = {5001,  5002,  5003,  5004,  5005,  5006,  5007, 5008,  5009,
                                 5010,  5011,  5021,  5022,  5023,  5024,  5025, 5031,  5032,
                                 5033,  5034,  5035,  5036,  5050,  5051,  5052, 32775, 32779,
                                 32780, 32788, 32790, 32791, 32794, 32806, 32801};
    for (const unsigned id : commands) {
        EXPECT_FALSE(look.GetImage(look.GetImageIndex(id)).isNull()) << id;
    }
    for (const char* target :
         {"TopPanel.Left", "TopPanel.Mid", "TopPanel.Right", "ToolBar_LocalDict.Left",
          "ToolBar_LocalDict.Mid", "ToolBar_LocalDict.Right", "ToolBar_IE.Left", "ToolBar_IE.Mid",
          "ToolBar_IE.Right", "LeftPanel.SkinTab.Hover", "LeftPanel.SkinTab.Down", "CCoolMenu"}) {
        EXPECT_FALSE(manager.WatermarkBitmap(target).isNull()) << target;
    }
    EXPECT_FALSE(manager.CoolMenuWatermark().isNull());
    ASSERT_TRUE(manager.FindWindowSkin("CDialogWithMaxMinBox"));
    EXPECT_TRUE(manager.FindWindowSkin("CDialogWithMaxMinBox")->HasCaption());
    ASSERT_TRUE(manager.FindWindowSkin("CAboutDlg"));
    EXPECT_TRUE(QFontDatabase::families().contains("Tambel Caption"));
    EXPECT_EQ(manager.DialogBackColour(), RGB(0xEC, 0xF2, 0xFA));
    // Clear removes the font family the skin added to the font database.
    manager.Clear();
    EXPECT_FALSE(QFontDatabase::families().contains("Tambel Caption"));
}

} // namespace

#include "SkinManagerTest.moc"
