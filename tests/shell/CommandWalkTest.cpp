// Every command of the main program's menus and toolbars reaches a handler: the program starts
// with its real classes, opens a text, a page to browse and a page to edit, and in each state asks
// every command target of the windows whether it takes each command of the tables. The address
// box over a real browse view.
#include "platform/ui/commands/CmdTarget.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/text/WidgetText.h"
#include "seams/CommandIds.h"
#include "shell/app/ShellClasses.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ui/EventWait.h"
#include "web/views/AddOnViewClasses.h"
#include "web/views/MyHtmlView.h"
#include "web/views/ViewPage.h"
#include "web/views/WebViewClasses.h"

#include <fstream>
#include <set>
#include <sstream>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

namespace shell_test {
namespace {

using namespace program_ids;

class CommandWalkTest : public ShellTest {
protected:
    bool StartWithRealClasses(std::vector<std::string> arguments) {
        settings.arguments = std::move(arguments);
        app_ = std::make_unique<CMainApp>(settings);
        RegisterProgramClasses(*app_);
        // The web module's classes, linked into the test rather than loaded.
        RegisterWebViewClasses(*app_);
        RegisterAddOnViewClasses(*app_);
        return app_->InitInstance();
    }

    // Every command of every menu and toolbar table; a toolbar's combo box (the address box)
    // notifies its Enter rather than running a command.
    static std::set<UINT> TableCommands() {
        std::set<UINT> ids;
        const CommandTables& tables = CommandTables::Instance();
        for (const auto& [menuId, items] : tables.Menus()) {
            for (const MenuItem& item : items) {
                if (item.kind == MenuItem::Command) {
                    ids.insert(item.id);
                }
            }
        }
        for (const auto& [toolBarId, items] : tables.ToolBars()) {
            for (const ToolBarItem& item : items) {
                if (item.kind == ToolBarItem::Button || item.kind == ToolBarItem::SplitButton) {
                    ids.insert(item.id);
                }
            }
        }
        return ids;
    }

    // Takes out of ids what the application or any command target among the windows handles.
    void RemoveHandled(std::set<UINT>& ids) {
        std::vector<CCmdTarget*> targets{&App()};
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* target = dynamic_cast<CCmdTarget*>(widget)) {
                targets.push_back(target);
            }
        }
        std::erase_if(ids, [&targets](UINT id) {
            for (CCmdTarget* target : targets) {
                if (target->HasCommandHandler(id)) {
                    return true;
                }
            }
            return false;
        });
    }
};

TEST_F(CommandWalkTest, EveryCommandOfTheMenusAndToolbarsHasAHandler) {
    const std::string text = MakeFile("notes.txt");
    const std::string page = folder_ / "page.htm";
    std::ofstream(page) << "<html><body><p>An apple a day.</p></body></html>";
    ASSERT_TRUE(StartWithRealClasses({text}));
    std::set<UINT> unhandled = TableCommands();
    ASSERT_FALSE(unhandled.empty());
    RemoveHandled(unhandled);
    ASSERT_TRUE(App().OpenDocumentFile(CString(page)) != nullptr);
    RemoveHandled(unhandled);
    Frame().GetCommandBars().Execute(ID_NEW_WEB_EDIT);
    RemoveHandled(unhandled);
    std::ostringstream names;
    for (UINT id : unhandled) {
        const char* label = CommandTables::Instance().MenuText(id);
        names << id << " " << (label != nullptr ? label : "") << "\n";
    }
    EXPECT_TRUE(unhandled.empty()) << "commands no target handles:\n" << names.str();
}

TEST_F(CommandWalkTest, EnterForAMissingLocalPageInAnOpenPagesAddressBoxTellsAndLoadsNothing) {
    const std::string page = folder_ / "page.htm";
    std::ofstream(page) << "<html><body><p>An apple a day.</p></body></html>";
    ASSERT_TRUE(StartWithRealClasses({page}));
    const size_t frames = Frames().size();
    auto* view = dynamic_cast<CMyHtmlView*>(Frames().back()->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ProcessUntil([view] { return !view->IsLoading(); }));
    const QUrl shown = view->GetPage().url();
    Frame().resize(1600, 900); // wide enough for the whole address bar
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    QComboBox* box = Frame().GetAddressCombo();
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(ProcessUntil([box] { return box->hasFocus(); }));
    const CString missing("file://" + folder_ / "gone.htm");
    box->setEditText(ToQString(missing));
    services_.AnswerMessageBox(IDOK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, missing + Cp936Text(" 未找到!"));
    ASSERT_TRUE(ProcessPostedEvents()); // what the key queued; a page asked to load says so at once
    EXPECT_EQ(view->GetPage().url(), shown);
    EXPECT_EQ(Frames().size(), frames);
    EXPECT_FALSE(App().m_bRecordNextUrl);
}

} // namespace
} // namespace shell_test
