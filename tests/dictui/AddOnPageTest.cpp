/*
 * Tests the add-on page of the options sheet: how its list is filled from the add-ons in the
 * options, ticking and moving rows, the editor that adds an add-on, and when changes reach the
 * options. Each test first fills the options with AddOns. OnAddOnPage then runs the sheet and
 * calls an action on the page. The nested actions drive the editor dialog that the kNewId button
 * opens, and the end code chooses whether the sheet is closed with OK or Cancel.
 */
#include "dictui/PropPageAddOn.h"
#include "tests/dictui/OptionsSheetFixture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Control IDs of the page's buttons and of the editor's fields, as the tests press and fill them.
constexpr int kNewId = 1103;
constexpr int kUpId = 1106;
constexpr int kDownId = 1107;
constexpr int kNameId = 1109;
constexpr int kURLId = 1110;
constexpr int kIconId = 1111;

class AddOnPageTest : public OptionsSheetTest {
protected:
    // Add-ons "A", "B", "C"; used as given.
    void AddOns(std::vector<unsigned char> used) {
        const char* names[] = {"A", "B", "C"};
        for (size_t i = 0; i < used.size(); ++i) {
            manager.EditOptions().AddAddOn(names[i], CString("http://h/") + names[i],
                                           CString("about ") + names[i], CString(names[i]) + ".ico",
                                           used[i]);
        }
    }

    // The same index 2 goes to RunSheet and picks pages[2], and the cast takes that page to be the
    // CPropPageAddOn. The default end, IDCANCEL, discards the page's edits unless a test passes
    // IDOK.
    int OnAddOnPage(const std::function<void(CPropPageAddOn& page)>& action, int end = IDCANCEL,
                    const std::vector<Action>& nested = {}) {
        return RunSheet(
            2, [&](QDialog&) { action(*static_cast<CPropPageAddOn*>(pages[2])); }, end, nested);
    }
};

// Column 2 holds the icon and column 3 the description. Filling the list with a used add-on sets
// m_bChanged on its own, before any edit.
TEST_F(AddOnPageTest, ColumnsAndFillingWithAUsedAddOnSetsTheFlag) {
    AddOns({0, 1, 0});
    OnAddOnPage([&](CPropPageAddOn& page) {
        EXPECT_EQ(Column(page.GetList(), 2), (std::vector<CString>{"A.ico", "B.ico", "C.ico"}));
        EXPECT_EQ(Column(page.GetList(), 3),
                  (std::vector<CString>{"about A", "about B", "about C"}));
        EXPECT_TRUE(page.GetList()->GetCheck(1));
        EXPECT_TRUE(page.m_bChanged);
    });
}

TEST_F(AddOnPageTest, ATickTogglesUsedAndSetsTheFlag) {
    AddOns({0, 0, 0});
    OnAddOnPage([&](CPropPageAddOn& page) {
        EXPECT_FALSE(page.m_bChanged);
        // Ticking row 2 writes through to C's m_bUsed right away, while the sheet is still open.
        page.GetList()->SetCheck(2, true);
        EXPECT_EQ(page.m_addOns[2]->m_bUsed, 1);
        EXPECT_TRUE(page.m_bChanged);
    });
}

// Up on row 0 and down on row 2, the last row, leave both the order and the flag unchanged. Down
// on row 1 swaps B and C, giving A C B.
TEST_F(AddOnPageTest, MovingPastTheEndsChangesNothing) {
    AddOns({0, 0, 0});
    OnAddOnPage([&](CPropPageAddOn& page) {
        Select(page.GetList(), {0});
        Press(page, kUpId);
        Select(page.GetList(), {2});
        Press(page, kDownId);
        EXPECT_EQ(Column(page.GetList(), 0), (std::vector<CString>{"A", "B", "C"}));
        EXPECT_FALSE(page.m_bChanged);
        Select(page.GetList(), {1});
        Press(page, kDownId);
        EXPECT_EQ(Column(page.GetList(), 0), (std::vector<CString>{"A", "C", "B"}));
        EXPECT_TRUE(page.m_bChanged);
    });
}

// Two answers are queued, one for each refusal. The first OK has a name but no address; the second
// has an address but a cleared name. The dialog is still visible after both, and rejecting it adds
// nothing.
TEST_F(AddOnPageTest, TheEditorRefusesAnEmptyNameOrAddress) {
    services.AnswerMessageBox(IDOK);
    services.AnswerMessageBox(IDOK);
    OnAddOnPage([&](CPropPageAddOn& page) { Press(page, kNewId); }, IDCANCEL, {[](QDialog& dialog) {
                    SetDlgItemText(&dialog, kNameId, CString("Name"));
                    Press(dialog, IDOK);
                    SetDlgItemText(&dialog, kNameId, CString());
                    SetDlgItemText(&dialog, kURLId, CString("http://h/p"));
                    Press(dialog, IDOK);
                    EXPECT_TRUE(dialog.isVisible());
                    dialog.reject();
                }});
    ASSERT_EQ(services.messageBoxes.size(), 2U);
    for (const auto& shown : services.messageBoxes) {
        EXPECT_EQ(shown.text, Cp936Text("请正确填写参数!"));
        EXPECT_EQ(shown.caption, Cp936Text("错误"));
        EXPECT_EQ(shown.flags, static_cast<unsigned>(MB_OK));
    }
}

// Each case adds one add-on whose URL and icon are both the case's path. A path inside
// InstallFolder is stored as "./" followed by the rest of the path; a path elsewhere and an http
// address are kept as given. A new add-on starts out used.
TEST_F(AddOnPageTest, PathsInsideTheInstallationBecomeRelative) {
    const struct {
        std::string url;
        std::string stored;
    } cases[] = {
        {manager.InstallFolder().str() + "pages/x.htm", "./pages/x.htm"},
        {"/srv/pages/x.htm", "/srv/pages/x.htm"},
        {"http://h/p", "http://h/p"},
    };
    for (const auto& test : cases) {
        OnAddOnPage(
            [&](CPropPageAddOn& page) {
                Press(page, kNewId);
                ASSERT_EQ(page.m_addOns.size(), 1U);
                EXPECT_EQ(page.m_addOns[0]->m_strURL, CString(test.stored));
                EXPECT_EQ(page.m_addOns[0]->m_strIcon, CString(test.stored));
                EXPECT_EQ(page.m_addOns[0]->m_bUsed, 1);
            },
            IDCANCEL, {[&](QDialog& dialog) {
                SetDlgItemText(&dialog, kNameId, CString("Page"));
                SetDlgItemText(&dialog, kURLId, CString(test.url));
                SetDlgItemText(&dialog, kIconId, CString(test.url));
                Press(dialog, IDOK);
            }});
    }
}

// The same untick has no effect when the sheet is cancelled and is applied after OK; B, left
// alone, stays used.
TEST_F(AddOnPageTest, UntickingCountsOnlyAfterOk) {
    AddOns({1, 1});
    OnAddOnPage([&](CPropPageAddOn& page) { page.GetList()->SetCheck(0, false); });
    EXPECT_EQ(manager.Options().AddOnList[0]->m_bUsed, 1);
    OnAddOnPage([&](CPropPageAddOn& page) { page.GetList()->SetCheck(0, false); }, IDOK);
    EXPECT_EQ(manager.Options().AddOnList[0]->m_bUsed, 0);
    EXPECT_EQ(manager.Options().AddOnList[1]->m_bUsed, 1);
}

} // namespace
