// The Help menu (32868, 33051, 57664), the forum page (33042) and the About box.
#include "dictui/LinkStatic.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/widgets/DialogItem.h"
#include "seams/CommandIds.h"
#include "shell/app/AboutDialog.h"
#include "suite/WebAddresses.h"
#include "tests/shell/ShellFixture.h"

#include <filesystem>

#include <QAbstractButton>
#include <QLabel>

namespace shell_test {
namespace {

using namespace program_ids;

// Fixture that only adds Run, which executes a command id through the main frame's command bars.
class HelpCommandsTest : public ShellTest {
protected:
    void Run(UINT id) { Frame().GetCommandBars().Execute(id); }
};

// The downloads command records exactly one external target, the downloads address from the
// suite's address table, and opens nothing inside the program.
TEST_F(HelpCommandsTest, DownloadsOpenOurPageOutside) {
    ASSERT_TRUE(Start());
    Run(ID_DOWNLOAD_DICTIONARIES);
    EXPECT_EQ(services_.openedTargets,
              (std::vector<CString>{suite_web::Addresses().downloads.c_str()}));
}

// Help topics adds one frame for the installed help page in browse mode, with nothing opened
// externally. After the page file is removed, the same command adds no frame and shows one message
// ending with the page's path.
TEST_F(HelpCommandsTest, HelpTopicsBrowsesTheInstalledHelpPageAndSaysWhenItIsMissing) {
    ASSERT_TRUE(Start());
    const CString page = CString(home_) + "/Help/help.htm";
    const size_t before = Frames().size();
    Run(ID_HELP_TOPICS);
    EXPECT_EQ(Frames().size(), before + 1);
    EXPECT_FALSE(App().m_bWebEditMode);
    EXPECT_EQ(App().m_strUrlToOpen, page);
    EXPECT_TRUE(services_.openedTargets.empty());

    std::filesystem::remove(home_ + "/Help/help.htm");
    services_.AnswerMessageBox(IDOK);
    Run(ID_HELP_TOPICS);
    // Still one more than before the first run: the second run added nothing.
    EXPECT_EQ(Frames().size(), before + 1);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("找不到帮助文件: ") + page);
}

TEST_F(HelpCommandsTest, TheForumOpensAsANewPageToBrowse) {
    ASSERT_TRUE(Start());
    // Edit mode is switched on beforehand so the test can see the forum command turn it off.
    App().m_bWebEditMode = true;
    const size_t before = Frames().size();
    Run(ID_FORUM);
    // The forum opens inside the program as a new frame, not through openedTargets.
    EXPECT_EQ(Frames().size(), before + 1);
    EXPECT_FALSE(App().m_bWebEditMode);
    EXPECT_EQ(App().m_strUrlToOpen, CString(suite_web::Addresses().forum.c_str()));
    EXPECT_TRUE(services_.openedTargets.empty());
}

// The About dialog's handler checks the title, version, product name, data credits and both links.
// `shown` proves the handler ran.
TEST_F(HelpCommandsTest, AboutShowsTheVersionAndTwoLinksWithTheirTargets) {
    ASSERT_TRUE(Start());
    bool shown = false;
    services_.HandleDialog([&](QDialog& dialog) {
        shown = true;
        auto& about = dynamic_cast<shell::CAboutDlg&>(dialog);
        EXPECT_EQ(about.windowTitle(), QString::fromUtf8("关于..."));
        EXPECT_EQ(GetDlgItemText(&about, 1093), Cp936Text("版本:V5.5"));
        EXPECT_EQ(GetDlgItemText(&about, 1082), Cp936Text("Quorin词典"));
        // The dictionary data is credited with its licences.
        for (const char* credit : {"WordNet 3.0", "WordNet 许可证", "CMU 发音词典", "BSD",
                                   "CC-CEDICT", "CC BY-SA 4.0", "SCOWL", "-LICENSE"}) {
            // Streaming the credit names which text was missing when the check fails.
            EXPECT_TRUE(about.m_pDataCredits->text().contains(QString::fromUtf8(credit))) << credit;
        }
        const struct {
            CLinkStatic* link;
            const char* text;
            const char* target;
        } links[] = {
            {about.m_pMailLink, "给作者发邮件", suite_web::Addresses().mail.c_str()},
            {about.m_pHomeLink, "访问作者主页", suite_web::Addresses().home.c_str()},
        };
        // Each link must target its address from the suite's table. Each link has a child label
        // named "1001" whose text is the caption followed by the target in parentheses, drawn
        // green on black.
        for (const auto& each : links) {
            EXPECT_EQ(each.link->GetURL(), CString(each.target));
            auto* tip = each.link->findChild<QLabel*>(QStringLiteral("1001"));
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip->text(), QString::fromUtf8(each.text) + " (" + each.target + ")");
            EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(Qt::black));
            EXPECT_EQ(tip->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        }
        // Clicking OK closes the dialog so Run can return.
        qobject_cast<QAbstractButton*>(GetDlgItem(&about, IDOK))->click();
    });
    Run(ID_APP_ABOUT);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace shell_test
