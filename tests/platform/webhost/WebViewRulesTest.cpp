/*
 * Checks the web view's rules with fixed inputs: zoom levels mapped to factors, the first page
 * option mapped to a level, the windows of time after a press in which new windows and internal
 * links are allowed, and the texts of the font, colour and shortcut boxes. UserPresses takes a
 * clock function, so each case moves a local time point forward instead of sleeping.
 */
#include "platform/webhost/WebViewRules.h"

#include <gtest/gtest.h>

using namespace platform::webhost;
using namespace std::chrono_literals;

namespace {

// Levels 0 to 4 step from 0.75 up to 1.5, and level 7 falls back to 1.0. FirstPageZoomLevel maps 5
// down to 4 but gives no level for 0 or 6.
TEST(WebViewRules, ZoomLevelsAndTheFirstPageOption) {
    EXPECT_EQ(ZoomFactorOfLevel(4), 1.5);
    EXPECT_EQ(ZoomFactorOfLevel(3), 1.25);
    EXPECT_EQ(ZoomFactorOfLevel(2), 1.0);
    EXPECT_EQ(ZoomFactorOfLevel(1), 0.875);
    EXPECT_EQ(ZoomFactorOfLevel(0), 0.75);
    EXPECT_EQ(ZoomFactorOfLevel(7), 1.0);
    EXPECT_EQ(FirstPageZoomLevel(3), 3);
    EXPECT_EQ(FirstPageZoomLevel(5), 4);
    EXPECT_EQ(FirstPageZoomLevel(0), std::nullopt);
    EXPECT_EQ(FirstPageZoomLevel(6), std::nullopt);
}

// While the page is loading, a left press allows a new window at 0.7 s but not at 1 s, and a right
// press at 4 s but not at 6 s. Once the page is complete, a left press allows it however old it
// is.
TEST(WebViewRules, NewWindowsFollowRecentPresses) {
    struct Case {
        const char* name;
        std::optional<UserPresses::Kind> press;
        std::chrono::milliseconds after;
        bool complete;
        bool allowed;
    } cases[] = {
        {"left 0.3 s before, loading", UserPresses::Kind::Left, 300ms, false, true},
        {"left 0.7 s before, loading", UserPresses::Kind::Left, 700ms, false, true},
        {"left 1 s before, loading", UserPresses::Kind::Left, 1000ms, false, false},
        {"right 4 s before, loading", UserPresses::Kind::Right, 4000ms, false, true},
        {"right 6 s before, loading", UserPresses::Kind::Right, 6000ms, false, false},
        {"no press, loading", std::nullopt, 0ms, false, false},
        {"left long ago, complete", UserPresses::Kind::Left, 60000ms, true, true},
        {"no press, complete", std::nullopt, 0ms, true, false},
        {"right cleared by another notification, complete", UserPresses::Kind::Other, 0ms, true,
         false},
    };
    // Each case builds a fresh clock and a fresh UserPresses, so no press carries over from an
    // earlier case.
    for (const Case& c : cases) {
        auto now = std::chrono::steady_clock::time_point{} + 100s;
        UserPresses presses([&] { return now; });
        // Kind::Other stands for a right press followed by a press of kind Other, which the last
        // case expects to take away the right press's allowance.
        if (c.press == UserPresses::Kind::Other) {
            presses.Pressed(UserPresses::Kind::Right);
        }
        if (c.press) {
            presses.Pressed(*c.press);
        }
        // Time moves only after the press, so after is the age of the press when AllowNewWindow is
        // asked.
        now += c.after;
        EXPECT_EQ(presses.AllowNewWindow(c.complete), c.allowed) << c.name;
    }
}

TEST(WebViewRules, InternalLinksActOnlyShortlyAfterAPress) {
    auto now = std::chrono::steady_clock::time_point{} + 100s;
    UserPresses presses([&] { return now; });
    EXPECT_FALSE(presses.RecentPress());
    presses.Pressed(UserPresses::Kind::Left);
    now += 900ms;
    EXPECT_TRUE(presses.RecentPress());
    now += 200ms;
    EXPECT_FALSE(presses.RecentPress());

    EXPECT_EQ(InternalLinkOf("  QN://Remark_All "), InternalLink::RemarkAll);
    EXPECT_EQ(InternalLinkOf("qn://analyse_all/more"), InternalLink::AnalyseAll);
    EXPECT_EQ(InternalLinkOf("qn://remark_select"), InternalLink::RemarkSelect);
    EXPECT_EQ(InternalLinkOf("qn://remark"), InternalLink::None);
    EXPECT_EQ(InternalLinkOf("http://qn/remark_all"), InternalLink::None);
}

// FontSizeName gives an empty name for 0 and 8. FontSizeOfText reads the number at the front of
// the text, ignoring spaces, and gives nothing when there is no number there.
TEST(WebViewRules, FontBoxesAndColours) {
    EXPECT_EQ(FontSizeName(1), CString("1 (8pt)"));
    EXPECT_EQ(FontSizeName(5), CString("5 (18pt)"));
    EXPECT_EQ(FontSizeName(0), CString());
    EXPECT_EQ(FontSizeName(8), CString());
    EXPECT_EQ(FontSizeOfText("3 (12pt)"), 3);
    EXPECT_EQ(FontSizeOfText(" 7 "), 7);
    EXPECT_EQ(FontSizeOfText("(8pt)"), std::nullopt);
    EXPECT_EQ(FontSizeOfText("big"), std::nullopt);
    // ColorText writes red, green and blue as two lowercase hex digits each, keeping leading
    // zeros.
    EXPECT_EQ(ColorText(RGB(255, 0, 0)), CString("ff0000"));
    EXPECT_EQ(ColorText(RGB(0x0a, 0xbc, 0x01)), CString("0abc01"));
    // Both lines of the shortcut end in CRLF.
    EXPECT_EQ(InternetShortcutText("http://example.org/a"),
              CString("[InternetShortcut]\r\nURL=http://example.org/a\r\n"));
}

} // namespace
