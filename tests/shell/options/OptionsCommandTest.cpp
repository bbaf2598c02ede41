// The options command (32840, 32791, 32792, 32793), its sheet "设置" and the general options page.
#include "dictui/PropPageAnalyseGroup.h"
#include "dictui/PropPageGroup.h"
#include "dictui/TreePropSheet.h"
#include "engine/config/DictGroup.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "platform/base/files/WholeFile.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "seams/CommandIds.h"
#include "shell/options/PropPageOption.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/DictManagerTestAccess.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

namespace shell_test {
namespace {

using namespace program_ids;

// The check boxes of the general page with the key each mirrors; the last six are hidden.
const struct {
    int id;
    // Pointer to an int32 member of CDictOptions, so one table drives both setting the keys and
    // checking them through options.*key.
    std::int32_t CDictOptions::*key;
} kCheckBoxes[] = {
    {1027, &CDictOptions::AutoSwitch},           {1028, &CDictOptions::IgnoreUpperCase},
    {1053, &CDictOptions::Intelligentize},       {1091, &CDictOptions::MergeBaseWord},
    {1054, &CDictOptions::CheckHyphen},          {1098, &CDictOptions::CheckSingleQuote},
    {1055, &CDictOptions::AutoSearchSource},     {1035, &CDictOptions::HistoryAutoUpdate},
    {1161, &CDictOptions::CheckHistory},         {1036, &CDictOptions::UnStatNewFile},
    {1056, &CDictOptions::DictIntelligentize},   {1057, &CDictOptions::DictCheckHyphen},
    {1099, &CDictOptions::DictCheckSingleQuote}, {1061, &CDictOptions::DictSpeedUp},
    {1109, &CDictOptions::DictExplainSingle},
};

// The sample installation with a third group, "生词", and two add-ons; the analysis groups are
// "英语" and "生词".
class OptionsCommandTest : public ShellTest {
protected:
    // Rewrites group.cfg and the options before each test body runs, so a later Start() loads the
    // extra group and the two add-ons.
    void SetUp() override {
        const CString groupPath = CString(home_) + "/group.cfg";
        CDictGroupArray groups;
        // Reads the existing groups first so the third group is appended after them instead of
        // replacing them.
        ReadGroupFile(groupPath, groups, {});
        auto extra = std::make_unique<CDictGroup>();
        extra->m_strName = Cp936Text("生词");
        extra->m_strDescription = Cp936Text("学习中的单词");
        extra->m_dictNames = {Cp936Text("英汉基础词典")};
        groups.push_back(std::move(extra));
        ASSERT_TRUE(WriteGroupFile(groupPath, groups).IsOk());
        EditOptions([](CDictOptions& options, ConfigOthersTexts&) {
            // The list ends with "|"; after removing the first group, the tests expect exactly
            // "生词|" to remain.
            options.AnalyseGroup = Cp936Text("英语|生词|");
            // The two add-ons differ in their last argument; the saved file is later checked to
            // still hold both of them.
            options.AddAddOn("One", "one/index.htm", "first", "", 1);
            options.AddAddOn("Two", "two/index.htm", "second", "", 0);
        });
    }

    CDictManager& Manager() { return App().GetDictManager(); }
    void Run(UINT id) { Frame().GetCommandBars().Execute(id); }
    // Runs the frame's update handler for the command; if the handler leaves enabled unset, it
    // counts as disabled.
    bool Enabled(UINT id) {
        CCmdUI state(id);
        state.DoUpdate(&Frame(), true);
        return state.enabled.value_or(false);
    }
    // ASSERT_NE inside a void helper only returns from the helper, so a missing button fails the
    // test while the caller keeps going.
    static void Press(QWidget& dialog, int id) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Returns null when the id is missing or the control is not a check box.
    static QCheckBox* Box(QWidget& page, int id) {
        return qobject_cast<QCheckBox*>(GetDlgItem(&page, id));
    }

    // Runs the command; action works in the running sheet, which then ends with end.
    void OnSheet(UINT id, const std::function<void(CTreePropSheet&)>& action, int end = IDOK) {
        // Records that the dialog hook fired, since a command that shows no sheet would otherwise
        // pass silently.
        bool ran = false;
        // The handler runs while the sheet is shown modally inside Run. The action may already
        // have closed it, for example by pressing OK itself, so the sheet is only ended while it
        // is still visible.
        services_.HandleDialog([&](QDialog& shown) {
            ran = true;
            auto& sheet = dynamic_cast<CTreePropSheet&>(shown);
            action(sheet);
            if (!shown.isVisible()) {
                return;
            }
            // OK is pressed as a button so the pages validate and save their values; any other end
            // rejects the sheet.
            if (end == IDOK) {
                Press(shown, IDOK);
            } else {
                shown.reject();
            }
        });
        Run(id);
        EXPECT_TRUE(ran) << id;
    }
    // The same on the general page, shown first (32840).
    void OnOptionPage(const std::function<void(CPropPageOption&)>& action, int end = IDOK) {
        // ID_OPTIONS opens on the general page, so the active page is cast to CPropPageOption; a
        // null result stops only this lambda.
        OnSheet(
            ID_OPTIONS,
            [&](CTreePropSheet& sheet) {
                auto* page = dynamic_cast<CPropPageOption*>(sheet.GetActivePage());
                ASSERT_NE(page, nullptr);
                action(*page);
            },
            end);
    }

    // Starts with "使用历史词频" on or off and two histories on disk, the first of them listed and
    // chosen; then flips the check box and confirms. Returns the history that was chosen.
    CHistoryRegist* ToggleHistories(bool on) {
        // The option is written before Start so that the histories are loaded, or not, according
        // to it.
        EditOptions(
            [on](CDictOptions& options, ConfigOthersTexts&) { options.CheckHistory = on ? 1 : 0; });
        EXPECT_TRUE(Start());
        // Both histories are created on disk, then the last entry is popped from the manager's
        // list. That leaves h1 listed and h2 only on disk, so turning the option on must reload to
        // find h2.
        EXPECT_NE(Manager().AddHistory("h1", "", true, true), nullptr);
        EXPECT_NE(Manager().AddHistory("h2", "", false, true), nullptr);
        DictManagerTestAccess::Histories(Manager()).pop_back();
        // h1 becomes the chosen history; the callers check whether the toggle clears this pointer.
        App().m_pChosenHistory = Manager().FindHistory("h1");
        CHistoryRegist* chosen = App().m_pChosenHistory;
        OnOptionPage([](CPropPageOption& page) { Box(page, 1161)->click(); });
        // The click flips the box away from the stored value and OK saves it, so the key ends up
        // as the opposite of on.
        EXPECT_EQ(Manager().Options().CheckHistory, on ? 0 : 1);
        return chosen;
    }

    // Returns the raw bytes of the configuration file, so a test can compare them exactly before
    // and after the sheet.
    std::string ConfigFile() {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(Manager().ConfigPath(), bytes).IsOk());
        return bytes;
    }
};

// Builds "name (child, child)" recursively; a node with two leaves gives, for example, "文件管理
// (词典文件, 组文件)".
std::string TreeText(const QTreeWidgetItem* item) {
    std::string text = item->text(0).toStdString();
    if (item->childCount() > 0) {
        text += " (";
        for (int child = 0; child < item->childCount(); ++child) {
            text += (child > 0 ? ", " : "") + TreeText(item->child(child));
        }
        text += ")";
    }
    return text;
}

// Every command opens the same "设置" sheet, each on its own page. ID_OPTIONS_FIRST_PAGE lands on
// the dictionary file page, just like ID_DICT_MANAGEMENT.
TEST_F(OptionsCommandTest, EachCommandOpensTheSheetOnItsPage) {
    ASSERT_TRUE(Start());
    const struct {
        UINT id;
        const char* page;
    } cases[] = {
        {ID_OPTIONS, "选项"},
        {ID_DICT_MANAGEMENT, "文件管理::词典文件"},
        {ID_GROUP_MANAGEMENT, "文件管理::组文件"},
        {ID_OPTIONS_FIRST_PAGE, "文件管理::词典文件"},
    };
    for (const auto& test : cases) {
        OnSheet(
            test.id,
            [&](CTreePropSheet& sheet) {
                EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("设置"));
                EXPECT_EQ(sheet.GetActivePage()->GetCaption(), Cp936Text(test.page)) << test.id;
                // The sheet has neither an Apply nor a Help button.
                EXPECT_EQ(GetDlgItem(&sheet, ID_APPLY_NOW), nullptr);
                EXPECT_EQ(GetDlgItem(&sheet, IDHELP), nullptr);
                std::string tree;
                QTreeWidget* control = sheet.GetTreeControl();
                for (int node = 0; node < control->topLevelItemCount(); ++node) {
                    tree += (node > 0 ? "; " : "") + TreeText(control->topLevelItem(node));
                }
                EXPECT_EQ(tree,
                          "文件管理 (词典文件, 组文件); 词典配置 (生词分析配置); 选项; 插件管理");
                // While the sheet is open, all three commands are disabled. After the cancel,
                // m_bOptionsOpen is cleared and ID_OPTIONS is enabled again.
                for (UINT command : {ID_OPTIONS, ID_DICT_MANAGEMENT, ID_GROUP_MANAGEMENT}) {
                    EXPECT_FALSE(Enabled(command)) << command;
                }
            },
            IDCANCEL);
        EXPECT_FALSE(App().m_bOptionsOpen);
        EXPECT_TRUE(Enabled(ID_OPTIONS));
    }
}

// With an analysis running, the command shows a warning box instead of the sheet and leaves the
// open flag unset.
TEST_F(OptionsCommandTest, IsRefusedWhileAnAnalysisRuns) {
    ASSERT_TRUE(Start());
    // The counter is reset right after Run so that Enabled below sees no running analysis.
    App().m_nRunningAnalyses = 1;
    // The queued answer closes the warning box the command is expected to raise.
    services_.AnswerMessageBox(IDOK);
    Run(ID_OPTIONS);
    App().m_nRunningAnalyses = 0;
    ASSERT_EQ(services_.messageBoxes.size(), 1U);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("正在查找词典,请稍后再执行此操作!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("提示"));
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONWARNING);
    EXPECT_FALSE(App().m_bOptionsOpen);
    EXPECT_TRUE(Enabled(ID_OPTIONS));
}

// Only the dictionary page is shown, so the general page must write nothing back. Unusual stored
// values would change if it did: PageNum -2 shows as an empty box that reads back as 0.
TEST_F(OptionsCommandTest, OkWithoutShowingTheOptionPageChangesNoOption) {
    EditOptions([](CDictOptions& options, ConfigOthersTexts&) {
        options.PageNum = -2;
        options.HtmlFontSize = -1;
        options.GetWordType = 3;
        options.DictSpeedUp = 1;
        std::strcpy(options.DefaultFont.szFaceName, "Courier New");
        options.DefaultFont.dwEffects = 0x4; // underline
    });
    ASSERT_TRUE(Start());
    const std::string before = ConfigFile();
    OnSheet(ID_DICT_MANAGEMENT, [](CTreePropSheet&) {});
    // The byte-for-byte comparison shows that OK left the configuration file untouched.
    EXPECT_EQ(ConfigFile(), before);
    EXPECT_EQ(Manager().Options().PageNum, -2);
    EXPECT_EQ(Manager().Options().HtmlFontSize, -1);
}

// Removing the first analysis group and pressing OK saves "生词|" and rebuilds m_analyseGroups from
// that string. m_remarkGroups, filled here with both groups, ends up empty.
TEST_F(OptionsCommandTest, OkTakesTheGroupsBackAndRebuildsTheGroupLists) {
    ASSERT_TRUE(Start());
    App().m_remarkGroups = App().m_analyseGroups;
    OnSheet(ID_OPTIONS_FIRST_PAGE, [](CTreePropSheet& sheet) {
        // Index 2 must be the analysis group page; the reference dynamic_cast below throws
        // std::bad_cast otherwise.
        ASSERT_TRUE(sheet.SetActivePage(2));
        auto& page = dynamic_cast<CPropPageAnalyseGroup&>(*sheet.GetActivePage());
        // Selecting row 0 makes the remove button act on "英语", the first group in the stored list.
        page.GetList()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Press(page, kAnalyseGroupPage.remove);
    });
    EXPECT_EQ(Manager().Options().AnalyseGroup, Cp936Text("生词|"));
    ASSERT_EQ(App().m_analyseGroups.size(), 1U);
    EXPECT_EQ(App().m_analyseGroups[0], Manager().FindGroup(Cp936Text("生词")));
    EXPECT_TRUE(App().m_remarkGroups.empty());
    CDictOptions saved;
    CString docLib, defaultFile, resultTemplate, defaultUrl;
    // Reads the file back to show that the change reached disk and that both add-ons survived the
    // save.
    ASSERT_TRUE(ReadConfigFile(Manager().ConfigPath(), saved,
                               {&docLib, &defaultFile, &resultTemplate, &defaultUrl}, {}));
    EXPECT_EQ(saved.AnalyseGroup, Cp936Text("生词|"));
    EXPECT_EQ(saved.AddOnList.size(), 2U);
}

// The look-up program saves group.cfg too: the sheet lists what the file holds when it opens,
// cancelled or not, and the lists that point at groups follow.
TEST_F(OptionsCommandTest, TheGroupPageListsTheGroupsAnotherProgramSaved) {
    ASSERT_TRUE(Start());
    const CString groupPath = Manager().GroupPath();
    CDictGroupArray groups;
    // The group file is rewritten after Start, so the manager only knows the new group once the
    // sheet reloads the file.
    ReadGroupFile(groupPath, groups, {});
    auto added = std::make_unique<CDictGroup>();
    added->m_strName = Cp936Text("另一程序的组");
    groups.push_back(std::move(added));
    ASSERT_TRUE(WriteGroupFile(groupPath, groups).IsOk());

    std::vector<CString> listed;
    OnSheet(
        ID_GROUP_MANAGEMENT,
        [&](CTreePropSheet& sheet) {
            CListCtrl* list = dynamic_cast<CPropPageGroup&>(*sheet.GetActivePage()).GetList();
            for (int row = 0; row < list->GetItemCount(); ++row) {
                listed.push_back(list->GetItemText(row, 0));
            }
        },
        IDCANCEL);
    // The new group is listed last and the manager finds it even after a cancel. The analysis list
    // still points at the reloaded "生词" in second place.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back(), Cp936Text("另一程序的组"));
    EXPECT_NE(Manager().FindGroup(Cp936Text("另一程序的组")), nullptr);
    ASSERT_EQ(App().m_analyseGroups.size(), 2U);
    EXPECT_EQ(App().m_analyseGroups[1], Manager().FindGroup(Cp936Text("生词")));
}

// Alternating 0 and 1 makes a box wired to a neighbour's key show the wrong state. Every box is
// then flipped, so each key must come back inverted.
TEST_F(OptionsCommandTest, CheckBoxesMirrorTheirKeysHiddenOnesToo) {
    ASSERT_TRUE(Start());
    CDictOptions& options = Manager().EditOptions();
    for (size_t index = 0; index < std::size(kCheckBoxes); ++index) {
        options.*kCheckBoxes[index].key = static_cast<std::int32_t>(index % 2);
    }
    // GetWordType has no box in the table and must pass through the page unchanged.
    options.GetWordType = 2;
    OnOptionPage([](CPropPageOption& page) {
        for (size_t index = 0; index < std::size(kCheckBoxes); ++index) {
            QCheckBox* box = Box(page, kCheckBoxes[index].id);
            ASSERT_NE(box, nullptr) << kCheckBoxes[index].id;
            EXPECT_EQ(box->isChecked(), index % 2 == 1) << kCheckBoxes[index].id;
            box->setChecked(!box->isChecked());
        }
        // The boxes 1036 and 1109 are hidden, yet the loops above still read and write them.
        EXPECT_TRUE(Box(page, 1036)->isHidden());
        EXPECT_TRUE(Box(page, 1109)->isHidden());
    });
    for (size_t index = 0; index < std::size(kCheckBoxes); ++index) {
        EXPECT_EQ(options.*kCheckBoxes[index].key, static_cast<std::int32_t>(1 - index % 2))
            << kCheckBoxes[index].id;
    }
    EXPECT_EQ(options.GetWordType, 2);
}

// A stored -1 shows "[全部]" and -2 shows an empty box that reads back as 0. Typed text follows the
// leading-number rule, and "-5" is refused with an out-of-range message.
TEST_F(OptionsCommandTest, PageSizeBoxShowsAndReadsTheWordsPerPage) {
    ASSERT_TRUE(Start());
    // The message names the accepted range, -1 to 2147483647.
    const CString rangeMessage =
        FormatFrameworkText(FrameworkText::IntegerOutOfRange, "-1", "2147483647");
    const struct {
        int stored;
        const char* shown;
        const char* typed; // null: OK as shown
        int result;
        bool refused;
    } cases[] = {
        {300, "300", nullptr, 300, false}, {-1, "[全部]", nullptr, -1, false},
        {-2, "", nullptr, 0, false},       {25, "25", "[全部]", -1, false},
        {25, "25", " +7", 7, false},       {25, "25", "abc", 0, false},
        {25, "25", "-5", 25, true},
    };
    for (const auto& test : cases) {
        Manager().EditOptions().PageNum = test.stored;
        // Only a refused case raises a message box, so only then is an answer queued.
        if (test.refused) {
            services_.AnswerMessageBox(IDOK);
        }
        OnOptionPage(
            [&](CPropPageOption& page) {
                QWidget* sheet = page.GetSheet();
                EXPECT_EQ(GetDlgItemText(&page, 1062), Cp936Text(test.shown)) << test.stored;
                if (test.typed != nullptr) {
                    SetDlgItemText(&page, 1062, Cp936Text(test.typed));
                }
                // After a refused OK the sheet stays visible on this page, so OnSheet ends it with
                // a cancel and PageNum keeps the stored 25.
                Press(*sheet, IDOK);
                EXPECT_EQ(sheet->isVisible(), test.refused) << test.typed;
                if (test.refused) {
                    EXPECT_EQ(page.GetSheet()->GetActivePage(), &page);
                    EXPECT_EQ(services_.messageBoxes.back().text, rangeMessage);
                }
            },
            IDCANCEL);
        // Accepted cases are saved even though OnSheet was asked to cancel, because the OK pressed
        // above had already closed the sheet.
        EXPECT_EQ(Manager().Options().PageNum, test.result) << test.stored << " " << test.typed;
    }
}

// A refused value blocks a page change; once a valid value is typed, the change succeeds and OK
// saves 50.
TEST_F(OptionsCommandTest, ARefusedPageSizeNeverLocksThePage) {
    ASSERT_TRUE(Start());
    services_.AnswerMessageBox(IDOK);
    OnOptionPage([](CPropPageOption& page) {
        SetDlgItemText(&page, 1062, "-5");
        EXPECT_FALSE(page.GetSheet()->SetActivePage(0));
        SetDlgItemText(&page, 1062, "50");
        EXPECT_TRUE(page.GetSheet()->SetActivePage(0));
    });
    EXPECT_EQ(Manager().Options().PageNum, 50);
}

// The web font size has no visible control. Values such as -1 and 7 would turn into 0 if read back
// through the texts, so the page must return exactly what it was given.
TEST_F(OptionsCommandTest, HiddenWebFontSizeGoesBackAsItCame) {
    ASSERT_TRUE(Start());
    for (int size : {-1, 0, 3, 7}) {
        Manager().EditOptions().HtmlFontSize = size;
        OnOptionPage([](CPropPageOption&) {});
        EXPECT_EQ(Manager().Options().HtmlFontSize, size);
    }
}

// The font button only changes the page's copy, so the options keep the old face while the sheet
// is open. Cancel drops the choice; the second round, with OK, is the one that saves it.
TEST_F(OptionsCommandTest, ChosenFontTakesEffectOnlyAfterOk) {
    ASSERT_TRUE(Start());
    FontChoice font;
    font.face = Cp936Text("宋体");
    font.heightTwips = 240;
    font.bold = true;
    font.underline = true;
    font.color = RGB(0, 0, 255);
    font.charset = 134;
    const std::string before(Manager().Options().DefaultFont.szFaceName);
    for (int end : {IDCANCEL, IDOK}) {
        // Each round queues the same answer for the font dialog that button 1080 opens.
        services_.AnswerFont(font);
        OnOptionPage(
            [&](CPropPageOption& page) {
                Press(page, 1080);
                EXPECT_EQ(std::string(Manager().Options().DefaultFont.szFaceName), before);
            },
            end);
    }
    CDictOptions saved;
    CString docLib, defaultFile, resultTemplate, defaultUrl;
    ASSERT_TRUE(ReadConfigFile(Manager().ConfigPath(), saved,
                               {&docLib, &defaultFile, &resultTemplate, &defaultUrl}, {}));
    // The live options and the file reread from disk must both hold the whole format. That means
    // face, height in twips, bold and underline as effects 0x1|0x4, colour, charset and cbSize.
    for (const CHARFORMAT2* format : std::initializer_list<const CHARFORMAT2*>{
             &Manager().Options().DefaultFont, &saved.DefaultFont}) {
        EXPECT_EQ(CString(format->szFaceName), Cp936Text("宋体"));
        EXPECT_EQ(format->yHeight, 240);
        EXPECT_EQ(format->dwEffects, 0x1U | 0x4U);
        EXPECT_EQ(format->crTextColor, RGB(0, 0, 255));
        EXPECT_EQ(format->bCharSet, 134);
        EXPECT_EQ(format->cbSize, sizeof(CHARFORMAT2));
    }
}

// Starting with the option off, h2 is not loaded; turning it on loads both histories and clears
// the chosen one.
TEST_F(OptionsCommandTest, TurningTheHistoriesOnLoadsThemAndDropsTheChosenOne) {
    ToggleHistories(false);
    EXPECT_EQ(Manager().Histories().size(), 2U);
    EXPECT_EQ(App().m_pChosenHistory, nullptr);
}

// Starting with the option on, turning it off leaves the single listed history and keeps it
// chosen.
TEST_F(OptionsCommandTest, TurningTheHistoriesOffKeepsThem) {
    CHistoryRegist* chosen = ToggleHistories(true);
    EXPECT_EQ(Manager().Histories().size(), 1U);
    EXPECT_EQ(App().m_pChosenHistory, chosen);
}

// Button 1102 at once clears the URL history, the address combo and the history list file, so
// cancelling the sheet afterwards does not undo any of it.
TEST_F(OptionsCommandTest, ClearingTheHistoryStaysDoneAfterCancel) {
    ASSERT_TRUE(Start());
    App().AddUrlHistory("https://a.example/");
    App().AddUrlHistory("https://b.example/");
    CHistoryListFile* counted = Manager().HistoryListFile();
    ASSERT_NE(counted, nullptr);
    ASSERT_TRUE(counted->Add("/texts/a.txt"));
    OnOptionPage([](CPropPageOption& page) { Press(page, 1102); }, IDCANCEL);
    EXPECT_TRUE(App().GetUrlHistory().empty());
    EXPECT_EQ(App().GetAddressCombo()->count(), 0);
    EXPECT_FALSE(counted->Contains("/texts/a.txt"));
}

// Replacing the file with a directory makes the save fail. The error box text starts with
// "无法保存设置文件 " followed by the path.
TEST_F(OptionsCommandTest, AConfigurationFileThatCannotBeWrittenIsReported) {
    ASSERT_TRUE(Start());
    const std::string path = Manager().ConfigPath().GetString();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    services_.AnswerMessageBox(IDOK);
    OnOptionPage([](CPropPageOption& page) { Box(page, 1027)->click(); });
    ASSERT_EQ(services_.messageBoxes.size(), 1U);
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_EQ(services_.messageBoxes[0].text.Find(Cp936Text("无法保存设置文件 ") + path.c_str()),
              0);
    // The option in memory keeps the clicked value even though writing it failed.
    EXPECT_EQ(Manager().Options().AutoSwitch, 1);
}

} // namespace
} // namespace shell_test
