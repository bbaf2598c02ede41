// The tray icon: what it asks of the tray, its menu and its activations.
#include "lookup/window/TrayIcon.h"

#include "lookup/app/LookupCommandIds.h"
#include "lookup/app/LookupResources.h"
#include "lookup/core/MenuTracking.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/lookup/FakeTrayHost.h"

#include <functional>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace lookup_test {
namespace {

using namespace lookup_ids;

// The owner of the tray's commands: records them and checks 32798 in its update pass.
class Owner : public QWidget, public CCmdTarget {
public:
    Owner() {
        // Maps each of the three commands the tray can send to a handler that appends its id, so
        // tests compare owner_.commands with the ids they expect, in order.
        for (UINT id : {ID_SHOW_HIDE, ID_APP_EXIT, ID_CAPTURE_MOUSE}) {
            MapCommand(id, [this, id] { commands.push_back(id); });
        }
        // The update handler checks ID_CAPTURE_MOUSE unconditionally; the check-mark test expects
        // that check on the popup item once the popup opens.
        MapUpdate(ID_CAPTURE_MOUSE, [](CCmdUI* cmdUI) { cmdUI->SetCheck(1); });
    }
    // Ids of the handled commands in the order they ran; tests clear it between cases.
    std::vector<UINT> commands;
};

// The menu's action of the command, in the menu or its popups.
QAction* FindAction(const QMenu& menu, UINT id) {
    // Depth-first search: each top-level action is matched before its popup is searched, and the
    // first match wins. Returns nullptr when no action at any depth carries the id's control name.
    for (QAction* action : menu.actions()) {
        // Actions are identified by the object name that ControlName gives their numeric id, not
        // by their text.
        if (action->objectName() == ControlName(static_cast<int>(id))) {
            return action;
        }
        if (action->menu() != nullptr) {
            if (QAction* found = FindAction(*action->menu(), id)) {
                return found;
            }
        }
    }
    return nullptr;
}

QIcon AnIcon() {
    return LoadLookupIcon(IDR_MAINFRAME);
}

class TrayIconTest : public ::testing::Test {
protected:
    TrayIconTest() {
        // Resources are registered before the tray icon is built, so that the IDR_TRAY_MENU menu
        // and the icons can be found.
        RegisterLookupResources();
        // The host shares fake_. The fixture can then still read the recorded operations and flip
        // refuseAdd and available after the tray owns the host.
        tray_ = std::make_unique<CTrayIcon>(IDR_TRAY_MENU, std::make_unique<FakeTrayHost>(fake_));
        // Menu choices and activations go to bars_, whose commands end up in owner_.commands.
        tray_->SetNotificationWnd(&bars_);
    }

    // The cast holds because the constructor always installs a FakeTrayHost.
    FakeTrayHost& Host() { return static_cast<FakeTrayHost&>(tray_->Host()); }

    // Opens the tray menu as a right click would; inMenu runs inside the menu's loop and must
    // choose a command or close the menu.
    int OpenMenu(const std::function<void(QMenu&)>& inMenu) {
        // OnTrayNotification blocks in the menu's own event loop. inMenu is therefore queued on a
        // zero-delay single-shot timer, which fires once that loop runs and the popup is active.
        QTimer runner;
        runner.setSingleShot(true);
        QObject::connect(&runner, &QTimer::timeout, [&inMenu] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                inMenu(*menu);
            }
        });
        runner.start(0);
        // Returns the tray's result for the context request: 1 when its menu ran, 0 without a menu
        // resource.
        return tray_->OnTrayNotification(TrayActivation::Context);
    }

    std::shared_ptr<FakeTray> fake_ = std::make_shared<FakeTray>();
    // owner_ and bars_ are declared before tray_, so they are destroyed after it and outlive the
    // tray that sends commands to them.
    Owner owner_;
    CommandBars bars_{&owner_, &owner_};
    std::unique_ptr<CTrayIcon> tray_;
};

// One call of a sequence and its result.
using Call = std::function<bool(CTrayIcon&, FakeTrayHost&, FakeTray&)>;

const CString kTip = "tip";
// kShow passes a tip, so it is recorded as "add tip" or "modify tip". kShowKeepingTip passes
// nullptr, which the expectations show keeps the tip given earlier.
const Call kShow = [](CTrayIcon& tray, FakeTrayHost&, FakeTray&) {
    return tray.SetIcon(AnIcon(), &kTip);
};
const Call kShowKeepingTip = [](CTrayIcon& tray, FakeTrayHost&, FakeTray&) {
    return tray.SetIcon(AnIcon(), nullptr);
};
const Call kRemove = [](CTrayIcon& tray, FakeTrayHost&, FakeTray&) {
    // An empty QIcon removes the icon; a second removal records nothing.
    return tray.SetIcon(QIcon(), nullptr);
};
const Call kRefuseAdds = [](CTrayIcon&, FakeTrayHost&, FakeTray& fake) {
    // These calls only change the fake, and they return true so the result vectors stay aligned
    // with the calls.
    fake.refuseAdd = true;
    return true;
};
const Call kAcceptAdds = [](CTrayIcon&, FakeTrayHost&, FakeTray& fake) {
    fake.refuseAdd = false;
    return true;
};
const Call kShowResource = [](CTrayIcon& tray, FakeTrayHost&, FakeTray&) {
    return tray.SetIconResource(IDR_MAINFRAME);
};
const Call kRemoveResource = [](CTrayIcon& tray, FakeTrayHost&, FakeTray&) {
    return tray.SetIconResource(0);
};
const Call kTrayComesBack = [](CTrayIcon&, FakeTrayHost& host, FakeTray&) {
    // When the tray reappears, an icon that was shown is added again with its tip; with no icon
    // set, nothing is sent.
    host.ComeBack();
    return true;
};

TEST_F(TrayIconTest, EachCallSequenceAsksTheTrayForTheseOperations) {
    struct Case {
        const char* name;
        std::vector<Call> calls;
        std::vector<bool> results;
        std::vector<std::string> operations;
    };
    // Each operation is a string the fake records, and "add " with a trailing space is an add with
    // an empty tip. After a refused add returns false, the next SetIcon adds again with the
    // earlier tip instead of modifying.
    const Case cases[] = {
        {"add, then modify", {kShow, kShowKeepingTip}, {true, true}, {"add tip", "modify tip"}},
        {"remove twice", {kShow, kRemove, kRemove}, {true, true, true}, {"add tip", "remove"}},
        {"a refused add is tried again",
         {kRefuseAdds, kShow, kAcceptAdds, kShowKeepingTip},
         {true, false, true, true},
         {"add tip", "add tip"}},
        {"the resource without a string, then id 0",
         {kShowResource, kRemoveResource},
         {true, true},
         {"add ", "remove"}},
        {"the tray comes back", {kShow, kTrayComesBack}, {true, true}, {"add tip", "add tip"}},
        {"no icon when the tray comes back", {kTrayComesBack}, {true}, {}},
    };
    for (const Case& c : cases) {
        // Each case builds its own fake and tray, so earlier cases leave no icon or flags behind.
        auto fake = std::make_shared<FakeTray>();
        auto tray =
            std::make_unique<CTrayIcon>(IDR_TRAY_MENU, std::make_unique<FakeTrayHost>(fake));
        tray->SetNotificationWnd(&bars_);
        auto& host = static_cast<FakeTrayHost&>(tray->Host());
        std::vector<bool> results;
        for (const Call& call : c.calls) {
            results.push_back(call(*tray, host, *fake));
        }
        EXPECT_EQ(results, c.results) << c.name;
        EXPECT_EQ(fake->operations, c.operations) << c.name;
    }
}

TEST_F(TrayIconTest, DestructionRemovesTheIcon) {
    ASSERT_TRUE(tray_->SetIconResource(IDR_MAINFRAME));
    tray_.reset();
    // Destroying the tray must ask the fake for exactly one removal after the add.
    EXPECT_EQ(fake_->operations, (std::vector<std::string>{"add ", "remove"}));
}

TEST_F(TrayIconTest, ALongTipIsCutToWholeCharactersWithin127Bytes) {
    struct Case {
        std::string prefix;
        size_t expectedBytes;
    };
    // Each tip is 100 two-byte code-page characters (at least 200 bytes, asserted below). Without
    // a prefix the cut keeps 63 characters, 126 bytes, since a 64th would need bytes 127 and 128.
    // With 'a' in front, 1 + 126 fills exactly 127.
    for (const Case& c : {Case{"", 126}, Case{"a", 127}}) {
        std::string utf8 = c.prefix;
        for (int i = 0; i < 100; ++i) {
            utf8 += "词";
        }
        const CString tip = Cp936Text(utf8.c_str());
        ASSERT_GE(tip.GetLength(), 200);
        // The icon is removed first so the next SetIcon is recorded as a fresh add, and clearing
        // around the removal leaves that add as the only entry.
        fake_->operations.clear();
        tray_->SetIcon(QIcon(), nullptr);
        fake_->operations.clear();
        ASSERT_TRUE(tray_->SetIcon(AnIcon(), &tip));
        ASSERT_EQ(fake_->operations.size(), 1u);
        // substr(4) drops the "add " prefix and leaves the shown tip; FromQString turns it back
        // into code-page bytes so its length can be measured.
        const QString shown = QString::fromStdString(fake_->operations[0].substr(4));
        const CString bytes = FromQString(shown);
        EXPECT_EQ(static_cast<size_t>(bytes.GetLength()), c.expectedBytes) << c.prefix;
        // With no replacement character and a whole character at the end, the cut never split a
        // two-byte sequence.
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(shown.endsWith(QStringLiteral("词")));
    }
}

TEST_F(TrayIconTest, TheContextRequestOpensMenu131AtTheCursor) {
    std::vector<QString> texts;
    std::optional<bool> trackingInside;
    QString defaultText;
    QStringList popupTexts;
    const int result = OpenMenu([&](QMenu& menu) {
        // Menu tracking is sampled inside the menu loop and again after OnTrayNotification
        // returns; it must be on only while the menu is open.
        trackingInside = IsMenuTracking();
        for (QAction* action : menu.actions()) {
            texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->menu() != nullptr) {
                for (QAction* item : action->menu()->actions()) {
                    popupTexts << (item->isSeparator() ? QStringLiteral("-") : item->text());
                }
            }
        }
        if (menu.defaultAction() != nullptr) {
            defaultText = menu.defaultAction()->text();
        }
        // Choosing exit with the keyboard sends ID_APP_EXIT, which must be the only recorded
        // command. If the action is missing, the menu is closed so the loop ends.
        QAction* exit = FindAction(menu, ID_APP_EXIT);
        if (exit == nullptr) {
            menu.close();
            return;
        }
        menu.setActiveAction(exit);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(texts, (std::vector<QString>{"Tambel词典(&D)", "Quorin词典(&T)", "-", "屏幕取词(&S)",
                                           "设置(&S)", "-", "退出(&E)"}));
    EXPECT_EQ(popupTexts, (QStringList{"禁止(&F)", "鼠标(&M)", "Ctrl+鼠标(&T)", "Shift+鼠标(&S)",
                                       "-", "中文取词(&C)", "英文取词(&C)"}));
    EXPECT_EQ(defaultText, QStringLiteral("Tambel词典(&D)"));
    EXPECT_EQ(trackingInside, true);
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_EQ(owner_.commands, std::vector<UINT>{ID_APP_EXIT});
}

TEST_F(TrayIconTest, TheUpdatePassSetsTheCheckMarksBeforeTheMenuShows) {
    std::optional<bool> checked;
    OpenMenu([&](QMenu& menu) {
        QAction* mouse = FindAction(menu, ID_CAPTURE_MOUSE);
        QMenu* popup = nullptr;
        // The popup is the last top-level action that has a submenu.
        for (QAction* action : menu.actions()) {
            if (action->menu() != nullptr) {
                popup = action->menu();
            }
        }
        if (mouse == nullptr || popup == nullptr) {
            menu.close();
            return;
        }
        // Opening the popup runs its update pass.
        popup->popup(menu.geometry().topRight());
        // The checked state is read while the popup is open, after its update pass ran Owner's
        // ID_CAPTURE_MOUSE handler.
        checked = mouse->isChecked();
        popup->close();
        menu.close();
    });
    EXPECT_EQ(checked, true);
    // Closing both menus without choosing anything sends no command.
    EXPECT_TRUE(owner_.commands.empty());
}

TEST_F(TrayIconTest, OnlyADoubleClickRunsTheFirstCommand) {
    struct Case {
        std::vector<TrayActivation> reasons;
        std::vector<UINT> commands;
    };
    // Trigger, middle click and unknown reasons send nothing. A Trigger followed by a DoubleClick
    // sends ID_SHOW_HIDE once, so the first click of a double click runs nothing.
    const Case cases[] = {
        {{TrayActivation::DoubleClick}, {ID_SHOW_HIDE}},
        {{TrayActivation::Trigger}, {}},
        {{TrayActivation::MiddleClick}, {}},
        {{TrayActivation::Unknown}, {}},
        {{TrayActivation::Trigger, TrayActivation::DoubleClick}, {ID_SHOW_HIDE}},
    };
    for (const Case& c : cases) {
        owner_.commands.clear();
        for (TrayActivation reason : c.reasons) {
            // Activations arrive through the host rather than through OnTrayNotification directly.
            Host().Activate(reason);
        }
        EXPECT_EQ(owner_.commands, c.commands);
    }
}

TEST_F(TrayIconTest, WithoutItsMenuResourceTheIconDoesNothing) {
    // Id 999 has no registered menu resource, so both the double click and the context request
    // return 0 and send no command.
    CTrayIcon tray(999, std::make_unique<FakeTrayHost>(fake_));
    tray.SetNotificationWnd(&bars_);
    EXPECT_EQ(tray.OnTrayNotification(TrayActivation::DoubleClick), 0);
    EXPECT_EQ(tray.OnTrayNotification(TrayActivation::Context), 0);
    EXPECT_TRUE(owner_.commands.empty());
}

TEST_F(TrayIconTest, HidingToTheTrayNeedsAnIconAndATray) {
    struct Case {
        bool icon;
        bool available;
        bool canHide;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, false},
                          Case{true, false, false}, Case{true, true, true}}) {
        // Each case starts with the icon removed and the tray available, so a wanted icon is
        // really added before availability is set to the case's value.
        tray_->SetIcon(QIcon(), nullptr);
        fake_->available = true;
        if (c.icon) {
            tray_->SetIcon(AnIcon(), nullptr);
        }
        fake_->available = c.available;
        // Hiding to the tray needs both an icon set and the tray available at the time of the
        // call.
        EXPECT_EQ(tray_->CanHideToTray(), c.canHide) << c.icon << c.available;
    }
}

TEST_F(TrayIconTest, ATrayThatAppearsLaterAllowsHiding) {
    fake_->available = false;
    // The add fails without a tray, yet the icon is kept: ComeBack adds it again, which is the
    // second "add ". Hiding is then allowed until the tray goes away again.
    EXPECT_FALSE(tray_->SetIcon(AnIcon(), nullptr));
    EXPECT_FALSE(tray_->CanHideToTray());
    Host().ComeBack();
    EXPECT_TRUE(tray_->CanHideToTray());
    EXPECT_EQ(fake_->operations, (std::vector<std::string>{"add ", "add "}));
    fake_->available = false;
    EXPECT_FALSE(tray_->CanHideToTray());
}

TEST(SystemTrayHostTest, OffscreenThereIsNoTray) {
    const std::unique_ptr<TrayHost> host = CreateSystemTrayHost();
    // The system host finds no tray under the offscreen platform and refuses adds, yet Remove
    // still returns true.
    EXPECT_FALSE(host->IsAvailable());
    EXPECT_FALSE(host->Add(AnIcon(), QString()));
    EXPECT_TRUE(host->Remove());
}

} // namespace
} // namespace lookup_test
