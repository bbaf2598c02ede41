#include "platform/ui/commands/CommandTables.h"
#include "tests/platform/ui/DocViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace docview_test {
namespace {

constexpr UINT kAddress = 32930;

constexpr CommandString kStrings[] = {
    {128, "Quorin\xE8\xAF\x8D\xE5\x85\xB8"}, // the main frame's title
    {32894, "\xE6\x96\xB0\xE5\xBB\xBA\xE6\x96\x87\xE6\xA1\xA3\n\xE6\x96\xB0\xE5\xBB\xBA"},
    {kAddress, "\xE8\xBE\x93\xE5\x85\xA5\xE7\xBD\x91\xE9\xA1\xB5\xE5\x9C\xB0\xE5\x9D\x80\n"
               "\xE5\x9C\xB0\xE5\x9D\x80\xE6\xA0\x8F"},
};
constexpr Accelerator kAccelerators[] = {{32894, "Ctrl+N"}};
constexpr MenuItem kMainMenu[] = {
    {MenuItem::Popup, 0, "\xE6\x96\x87\xE4\xBB\xB6(&F)"},
    {MenuItem::Command, 32895, "\xE6\x96\x87\xE6\x9C\xAC\xE6\x96\x87\xE4\xBB\xB6(&T)"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_FILE_CLOSE, "\xE5\x85\xB3\xE9\x97\xAD(&C)"},
    {MenuItem::End},
};
constexpr MenuItem kNewMenu[] = {
    {MenuItem::Command, 32895, "\xE6\x96\x87\xE6\x9C\xAC\xE6\x96\x87\xE4\xBB\xB6(&T)"},
};
constexpr ToolBarItem kToolBar[] = {
    {ToolBarItem::SplitButton, 32894, 32894},
    {ToolBarItem::Separator},
    {ToolBarItem::Combo, kAddress, 0, 400},
};

class CommandRoutingTest : public DocViewFixture {
protected:
    void SetUp() override {
        CommandTables& tables = CommandTables::Instance();
        tables.AddStrings(kStrings);
        tables.AddAccelerators(kAccelerators);
        tables.AddMenu(128, kMainMenu);
        tables.AddMenu(32894, kNewMenu);
        tables.AddToolBar(128, kToolBar);
        DocViewFixture::SetUp();
    }

    // Runs the command as a menu would: through its action, which asks its state first.
    std::vector<std::string> Run(UINT id) {
        Log().clear();
        QAction* action = frame_->GetCommandBars().Action(id);
        action->trigger();
        return Log();
    }

    bool Enabled(UINT id) {
        QAction* action = frame_->GetCommandBars().Action(id);
        frame_->GetCommandBars().UpdateActions();
        return action->isEnabled();
    }
};

TEST_F(CommandRoutingTest, CommandsGoFromTheViewToTheMainFrame) {
    auto* document = dynamic_cast<TestDocument*>(app_->OpenDocumentFile("/tmp/a.txt"));
    ASSERT_NE(document, nullptr);
    TestView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<TestChildFrame*>(frame_->MDIGetActive());
    ASSERT_NE(child, nullptr);

    // Row r: command 1000 + r is handled by the targets from r on; the first of them takes it.
    struct Target {
        std::string name;
        std::function<void(UINT)> handle;
    };
    const std::vector<Target> route = {
        {"view", [&](UINT id) { view->Handle(id); }},
        {"document", [&](UINT id) { document->Handle(id); }},
        {"template", [&](UINT id) { textTemplate_->Handle(id); }},
        {"child frame", [&](UINT id) { child->Handle(id); }},
        {"application", [&](UINT id) { app_->Handle(id); }},
        {"main frame", [&](UINT id) { frame_->Handle(id); }},
    };
    for (size_t row = 0; row < route.size(); ++row) {
        for (size_t target = row; target < route.size(); ++target) {
            route[target].handle(static_cast<UINT>(1000 + row));
        }
    }
    view->Handle(1010);
    for (size_t row = 0; row < route.size(); ++row) {
        const UINT id = static_cast<UINT>(1000 + row);
        EXPECT_TRUE(Enabled(id)) << route[row].name;
        EXPECT_EQ(Run(id), std::vector<std::string>{route[row].name + ":" + std::to_string(id)});
    }
    // Nobody handles it: disabled, and triggering it does nothing.
    EXPECT_FALSE(Enabled(1099));
    EXPECT_TRUE(Run(1099).empty());

    // Without a child frame the main frame comes before the application.
    document->OnCloseDocument();
    ASSERT_EQ(frame_->MDIGetActive(), nullptr);
    EXPECT_EQ(Run(1004), std::vector<std::string>{"main frame:1004"});
    EXPECT_FALSE(Enabled(1010));
}

TEST_F(CommandRoutingTest, UpdateHandlersSetTheActionsState) {
    ASSERT_NE(app_->OpenDocumentFile("/tmp/a.txt"), nullptr);
    TestView* view = ActiveView();
    int passes = 0;
    view->Handle(2020);
    view->HandleUpdate(2020, [&](CCmdUI* cmdUI) {
        ++passes;
        cmdUI->SetCheck(1);
        cmdUI->SetText("\xC9\xFA\xB4\xCA(12)");
    });
    app_->HandleUpdate(2021, [](CCmdUI* cmdUI) { cmdUI->SetRadio(true); });
    app_->Handle(2021);
    // An update handler that leaves the enabled state alone: enabled only when handled.
    app_->HandleUpdate(2022, [](CCmdUI* cmdUI) { cmdUI->SetCheck(0); });

    CommandBars& bars = frame_->GetCommandBars();
    QAction* page = bars.Action(2020);
    QAction* radio = bars.Action(2021);
    QAction* unhandled = bars.Action(2022);
    EXPECT_GE(bars.UpdateActions(), 3);
    EXPECT_TRUE(page->isChecked());
    EXPECT_EQ(page->text(), QStringLiteral("\u751F\u8BCD(12)"));
    EXPECT_TRUE(radio->isChecked());
    ASSERT_NE(radio->actionGroup(), nullptr);
    EXPECT_FALSE(unhandled->isEnabled());
    // A second pass changes nothing.
    EXPECT_EQ(bars.UpdateActions(), 0);
    EXPECT_EQ(passes, 2);
}

TEST_F(CommandRoutingTest, MenusAndToolBarsComeFromTheTables) {
    CommandBars& bars = frame_->GetCommandBars();
    QToolBar* toolBar = bars.AddToolBar(128, "\xB1\xEA\xD7\xBC\xB0\xB4\xC5\xA5");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->objectName(), QStringLiteral("128"));
    EXPECT_EQ(toolBar->windowTitle(), QStringLiteral("\u6807\u51C6\u6309\u94AE"));

    QAction* newAction = bars.Action(32894);
    EXPECT_EQ(newAction->statusTip(), QStringLiteral("\u65B0\u5EFA\u6587\u6863"));
    EXPECT_EQ(newAction->toolTip(), QStringLiteral("\u65B0\u5EFA"));
    EXPECT_EQ(newAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    auto* split = toolBar->findChild<QToolButton*>(QStringLiteral("32894"));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->popupMode(), QToolButton::MenuButtonPopup);
    ASSERT_NE(split->menu(), nullptr);
    EXPECT_EQ(split->menu()->actions().value(0), bars.Action(32895));
    ASSERT_NE(bars.Combo(kAddress), nullptr);
    EXPECT_EQ(bars.Combo(kAddress)->width(), 400);

    // The menu bar holds the popups of menu 128; the main frame's title is string 128.
    const QList<QAction*> popups = frame_->menuBar()->actions();
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0]->text(), QStringLiteral("\u6587\u4EF6(&F)"));
    ASSERT_NE(popups[0]->menu(), nullptr);
    EXPECT_EQ(popups[0]->menu()->actions().size(), 3);
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Quorin\u8BCD\u5178"));
    ASSERT_NE(app_->OpenDocumentFile("/tmp/a.txt"), nullptr);
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Quorin\u8BCD\u5178 - a.txt"));
}

// A dialog's commands: actions and menus over its route, but no menu bar or toolbars.
TEST_F(CommandRoutingTest, AWidgetOwnerHasMenusButNoBars) {
    struct Target : CCmdTarget {
        Target() {
            MapCommand(32895, [this] { ++runs; });
        }
        int runs = 0;
    } target;
    QWidget dialog;
    CommandBars bars(&dialog, &target);
    QMenu* menu = bars.Menu(32894);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), &dialog);
    EXPECT_FALSE(bars.SetMenuBar(128));
    EXPECT_EQ(bars.AddToolBar(128, "bar"), nullptr);
    menu->actions().value(0)->trigger();
    EXPECT_EQ(target.runs, 1);
}

TEST_F(CommandRoutingTest, NotificationsCarryTheirPayloadAlongTheRoute) {
    frame_->GetCommandBars().AddToolBar(128, "bar");
    frame_->show();
    ASSERT_NE(app_->OpenDocumentFile("/tmp/a.txt"), nullptr);
    TestView* view = ActiveView();

    // As the address box: the view takes Enter, and leaves Enter with Ctrl to the application.
    std::vector<std::string> seen;
    view->HandleNotify<NMCOMBOEXECUTE>(CBN_EXECUTE, kAddress,
                                       [&](const NMCOMBOEXECUTE& notify, LRESULT& result) {
                                           if (notify.ctrlDown) {
                                               return false;
                                           }
                                           seen.push_back("view:" + notify.text.str());
                                           result = 1;
                                           return true;
                                       });
    app_->HandleNotify<NMCOMBOEXECUTE>(CBN_EXECUTE, kAddress,
                                       [&](const NMCOMBOEXECUTE& notify, LRESULT&) {
                                           seen.push_back("application:" + notify.text.str());
                                           return true;
                                       });
    QComboBox* combo = frame_->GetCommandBars().Combo(kAddress);
    combo->setEditText(QStringLiteral("http://a.example/"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(seen, (std::vector<std::string>{"view:http://a.example/",
                                              "application:http://a.example/"}));
    EXPECT_EQ(combo->count(), 0);

    // A control inside a view notifies its view, whose route (view, document, template) takes
    // it like a command.
    struct ItemChanged : NMHDR {
        int item = -1;
        unsigned newState = 0;
    };
    auto* list = new QWidget(view);
    int changedItem = -1;
    auto* document = dynamic_cast<TestDocument*>(view->GetDocument());
    document->HandleNotify<ItemChanged>(-101, 1117, [&](const ItemChanged& notify, LRESULT&) {
        changedItem = notify.item;
        return true;
    });
    ItemChanged notify;
    notify.idFrom = 1117;
    notify.code = -101;
    notify.item = 7;
    LRESULT result = 0;
    EXPECT_TRUE(SendNotify(list, notify, result));
    EXPECT_EQ(changedItem, 7);
    // A payload of another structure with the same code and id does not reach the handler.
    NMHDR bare;
    bare.idFrom = 1117;
    bare.code = -101;
    EXPECT_FALSE(SendNotify(list, bare, result));
}

TEST_F(CommandRoutingTest, TheFocusedNestedPageGetsTheCommands) {
    frame_->show();
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_);
    ASSERT_NE(app_->OpenDocumentFile("/tmp/a.txt"), nullptr);
    TestView* outer = ActiveView();
    ASSERT_NE(outer, nullptr);

    // A page made inside the view and attached to the same document, as an analyser makes its
    // word lists.
    CCreateContext context;
    context.m_pCurrentDoc = outer->GetDocument();
    auto* page = new TestView;
    page->name = "page";
    ASSERT_TRUE(page->Create(outer, &context));
    auto* layout = new QVBoxLayout(outer);
    auto* pageEdit = new QLineEdit(page);
    auto* outerEdit = new QLineEdit(outer);
    layout->addWidget(page);
    layout->addWidget(outerEdit);
    page->setLayout(new QVBoxLayout);
    page->layout()->addWidget(pageEdit);
    page->show();
    outer->Handle(33009);
    page->Handle(33009);

    pageEdit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(ActiveView(), page);
    EXPECT_EQ(Run(33009), std::vector<std::string>{"page:33009"});
    EXPECT_EQ(page->activations, std::vector<bool>{true});

    outerEdit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ActiveView(), outer);
    EXPECT_EQ(Run(33009), std::vector<std::string>{"view:33009"});
    EXPECT_EQ(page->activations, (std::vector<bool>{true, false}));
}

TEST_F(CommandRoutingTest, IdleRunsOnlyAfterSomethingHappened) {
    frame_->GetCommandBars().AddToolBar(128, "bar");
    frame_->show();
    ASSERT_NE(app_->OpenDocumentFile("/tmp/a.txt"), nullptr);
    // An update handler that changes its action on every pass: the repaint that follows must not
    // start the next pass.
    int flips = 0;
    app_->Handle(32894);
    app_->HandleUpdate(32894,
                       [&](CCmdUI* cmdUI) { cmdUI->SetText(++flips % 2 == 0 ? "even" : "odd"); });
    // Showing the window brings focus, activation and a few queued calls, each followed by a
    // pass; then the loop settles.
    int settled = -1;
    for (int round = 0; round < 20 && settled != app_->idlePasses; ++round) {
        settled = app_->idlePasses;
        Spin(100);
    }
    EXPECT_GE(settled, 1);

    Spin(200);
    EXPECT_EQ(app_->idlePasses, settled);

    // A queued call is activity: exactly one pass follows, however often the loop waits.
    QMetaObject::invokeMethod(
        frame_, [] {}, Qt::QueuedConnection);
    Spin(200);
    EXPECT_EQ(app_->idlePasses, settled + 1);
    EXPECT_EQ(frame_->GetCommandBars().Action(32894)->text(),
              QString::fromLatin1(flips % 2 == 0 ? "even" : "odd"));
}

} // namespace
} // namespace docview_test
