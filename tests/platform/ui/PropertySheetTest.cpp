/*
 * Drives CPropertySheet through ScriptedUiServices, whose HandleDialog callback is given the
 * running dialog and whose queued replies answer message boxes. ProbePage logs each page callback
 * and validates its edit through data exchange. Tests check which pages are created, activated,
 * left and told OK or Cancel, and how a failed check keeps a page. Others cover which buttons the
 * flags create, a replaced tab row, a page destroyed before its sheet, and a wizard moved on by a
 * worker thread and a posted call.
 */
#include "platform/ui/dialogs/PropertySheet.h"

#include "platform/ui/app/GuiThread.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <memory>

#include <QAbstractButton>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A page that records what happened to it; its edit 1001 holds a number from 0 to 10.
class ProbePage : public CPropertyPage {
public:
    explicit ProbePage(const char* caption) : CPropertyPage(caption) {
        // The edit gets id 1001 so DDX_Text and GetDlgItem can find it.
        SetControlId(new QLineEdit(this), 1001);
    }
    std::vector<std::string> events;
    int number = 0;
    std::function<void(ProbePage&)> onSetActive;

    // Each override logs, then defers to the base, so the sheet sees normal page behaviour.
    bool OnInitDialog() override {
        events.push_back("init");
        return CPropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        events.push_back("set");
        // The hook runs after logging and before the base handler, letting a test set wizard
        // buttons or start work as a page activates.
        if (onSetActive) {
            onSetActive(*this);
        }
        return CPropertyPage::OnSetActive();
    }
    bool OnKillActive() override {
        events.push_back("kill");
        return CPropertyPage::OnKillActive();
    }
    void OnOK() override { events.push_back("ok"); }
    void OnCancel() override { events.push_back("cancel"); }
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Text(exchange, 1001, number);
        DDV_MinMaxInt(exchange, number, 0, 10);
    }
};

using Events = std::vector<std::string>;

void Click(QWidget& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

TEST(CPropertySheetTest, OnlyPagesShownAreInitialisedAndHearTheEnd) {
    ScriptedUiServices services;
    ProbePage first("First");
    ProbePage second("Second");
    ProbePage never("Never");
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&never);
    // The sheet opens on page 1, so page 0 is created only when the callback switches to it.
    sheet.SetActivePage(1);
    services.HandleDialog([&](QDialog& dialog) {
        EXPECT_EQ(sheet.GetActivePage(), &second);
        EXPECT_TRUE(sheet.SetActivePage(0));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(second.events, (Events{"init", "set", "kill", "ok"}));
    // Pressing OK leaves the active page too, so page 0 also logs kill before ok. The page never
    // shown logs nothing.
    EXPECT_EQ(first.events, (Events{"init", "set", "kill", "ok"}));
    EXPECT_TRUE(never.events.empty());

    // A second run creates the pages again at their first activation; Cancel reaches only those.
    first.events.clear();
    second.events.clear();
    sheet.SetActivePage(0);
    services.HandleDialog([](QDialog& dialog) { Click(dialog, IDCANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Cancel reaches only the page activated in this run and, unlike OK, brings no kill before it.
    EXPECT_EQ(first.events, (Events{"init", "set", "cancel"}));
    EXPECT_TRUE(second.events.empty());
    EXPECT_TRUE(never.events.empty());
}

TEST(CPropertySheetTest, APageThatRefusesToLeaveKeepsTheSheet) {
    ScriptedUiServices services;
    ProbePage first("First");
    ProbePage second("Second");
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    services.HandleDialog([&](QDialog& dialog) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(&first, 1001));
        edit->setText(QStringLiteral("11"));
        // 11 fails the 0 to 10 check, so the page refuses to leave. The refusal and the failed OK
        // each raise a message box, answered by the two queued IDOK replies.
        EXPECT_FALSE(sheet.SetActivePage(1));
        Click(dialog, IDOK);
        // The failed OK keeps the dialog open on the first page.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(sheet.GetActivePage(), &first);
        edit->setText(QStringLiteral("7"));
        Click(dialog, IDOK);
    });
    services.AnswerMessageBox(IDOK);
    services.AnswerMessageBox(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(services.messageBoxes.size(), 2u);
    // Data exchange stored the accepted value, and the second page was never activated.
    EXPECT_EQ(first.number, 7);
    EXPECT_TRUE(second.events.empty());
}

TEST(CPropertySheetTest, HelpAndApplyShowOnlyWhenAsked) {
    const struct {
        unsigned flags;
        bool apply;
        bool help;
    } cases[] = {
        {0, true, false},
        {PSH_NOAPPLYNOW, false, false},
        {PSH_HASHELP, true, true},
        {PSH_NOAPPLYNOW | PSH_HASHELP, false, true},
    };
    for (const auto& c : cases) {
        ScriptedUiServices services;
        ProbePage page("Page");
        CPropertySheet sheet("Options");
        // Apply appears unless PSH_NOAPPLYNOW is set, and Help only with PSH_HASHELP. A null
        // GetDlgItem means the button was not created.
        sheet.m_psh.dwFlags = c.flags;
        sheet.AddPage(&page);
        services.HandleDialog([&](QDialog& dialog) {
            EXPECT_EQ(GetDlgItem(&dialog, ID_APPLY_NOW) != nullptr, c.apply) << c.flags;
            EXPECT_EQ(GetDlgItem(&dialog, IDHELP) != nullptr, c.help) << c.flags;
            dialog.reject();
        });
        sheet.DoModal();
    }
}

// A selector that stands in for the tab row and records what the sheet tells it.
class RecordingSelector : public CPageSelector {
public:
    // The sheet hands over its page area; reparenting it into the returned widget places the pages
    // inside the replacement selector.
    QWidget* Create(QWidget* parent, QWidget* pageArea) override {
        auto* widget = new QWidget(parent);
        pageArea->setParent(widget);
        return widget;
    }
    void SetPages(const std::vector<CString>& pages) override { captions = pages; }
    void SetCurrent(int index) override { current.push_back(index); }
    std::vector<CString> captions;
    std::vector<int> current;
};

TEST(CPropertySheetTest, TheTabRowCanBeReplaced) {
    ScriptedUiServices services;
    ProbePage first("Files::Dictionaries");
    ProbePage second("General");
    CPropertySheet sheet("Options");
    auto owned = std::make_unique<RecordingSelector>();
    RecordingSelector* selector = owned.get();
    sheet.SetPageSelector(std::move(owned));
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    services.HandleDialog([&](QDialog& dialog) {
        // Calling onSelect(1) stands for a user choice. The sheet activates the second page and
        // confirms it through SetCurrent, so current reads 0 then 1.
        selector->onSelect(1);
        dialog.reject();
    });
    sheet.DoModal();
    // Captions reach the selector exactly as given, "::" included.
    EXPECT_EQ(selector->captions, (std::vector<CString>{"Files::Dictionaries", "General"}));
    EXPECT_EQ(selector->current, (std::vector<int>{0, 1}));
    EXPECT_EQ(second.events, (Events{"init", "set", "cancel"}));
}

// A sheet that owns its pages as members destroys them before its base: each page leaves the
// sheet's list as it goes, so the base never reaches a destroyed page.
TEST(CPropertySheetTest, APageDestroyedBeforeItsSheetLeavesIt) {
    ScriptedUiServices services;
    CPropertySheet sheet("Sheet");
    auto first = std::make_unique<ProbePage>("First");
    ProbePage second("Second");
    sheet.AddPage(first.get());
    sheet.AddPage(&second);
    services.HandleDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Destroying the page removes it from the sheet, leaving the second page as page 0.
    first.reset();
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), &second);
}

TEST(CPropertySheetTest, AWorkersPressMovesTheWizardOn) {
    ScriptedUiServices services;
    ProbePage choose("Choose");
    ProbePage import("Import");
    ProbePage done("Done");
    CPropertySheet wizard("Import Dictionary");
    wizard.SetWizardMode();
    for (ProbePage* page : {&choose, &import, &done}) {
        wizard.AddPage(page);
    }
    // The first page enables only Next, which the test clicks. The second disables each button and
    // has the worker press Next. The last enables Finish and posts the Finish press.
    choose.onSetActive = [&](ProbePage&) { wizard.SetWizardButtons(PSWIZB_NEXT); };
    WorkerThread worker;
    import.onSetActive = [&](ProbePage&) { wizard.SetWizardButtons(0);
    worker.Start([&] { wizard.PressButton(PSBTN_NEXT); });
};
done.onSetActive = [&](ProbePage&) {
    wizard.SetWizardButtons(PSWIZB_NEXT | PSWIZB_FINISH);
    // Posting defers the press until after this activation handler returns.
    PostCall(&wizard, [&] { wizard.PressButton(PSBTN_FINISH); });
};
services.HandleDialog([&](QDialog& dialog) {
    // SetWizardButtons gave the first page only PSWIZB_NEXT, so Back is disabled.
    EXPECT_FALSE(GetDlgItem(&dialog, ID_WIZBACK)->isEnabled());
    Click(dialog, ID_WIZNEXT);
});
EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
// The worker's press has already run, since the wizard reached the last page, so joining after
// DoModal just reclaims the thread.
JoinWorker(worker);
EXPECT_EQ(wizard.GetActivePage(), &done);
// Leaving the middle page by Next logs kill, while finishing adds nothing to the last page's log.
EXPECT_EQ(import.events, (Events{"init", "set", "kill"}));
EXPECT_EQ(done.events, (Events{"init", "set"}));
} // namespace

} // namespace
