/*
 * Holds the Qt-free rules of the browse and edit views: zoom levels and the first page's level,
 * when a page may open a window or act on an internal link, the internal-link prefixes, the
 * font-size box texts, the colour text and the favourites-file text. UserPresses is the only
 * stateful part. Pressed stores the time of each left or right press from an injectable clock and
 * keeps at most one of the two flags set. AllowNewWindow and RecentPress read those times later
 * against the same clock.
 */
#include "platform/webhost/WebViewRules.h"

#include "platform/base/text/Locale.h"

namespace platform::webhost {
namespace {

using Seconds = std::chrono::duration<double>;

// True when the press lies between 0 and limit seconds back.
bool Within(const std::optional<std::chrono::steady_clock::time_point>& press,
            std::chrono::steady_clock::time_point now, double limit) {
    // With no press recorded yet, the press counts as outside any window.
    if (!press) {
        return false;
    }
    // Checking elapsed >= 0 refuses a press stamped after now, for example from a test clock set
    // back. For example, a press at 10.0 s with a limit of 0.7 passes at 10.5 s and fails at 10.8
    // s.
    double elapsed = Seconds(now - *press).count();
    return elapsed >= 0 && elapsed <= limit;
}

} // namespace

double ZoomFactorOfLevel(int level) {
    static constexpr double kFactors[] = {0.75, 0.875, 1.0, 1.25, 1.5};
    // For example, level 3 gives 1.25, while -1 or 5 gives 1.0.
    return level >= 0 && level <= 4 ? kFactors[level] : 1.0;
}

std::optional<int> FirstPageZoomLevel(int option) {
    if (option < 1 || option > 5) {
        return std::nullopt;
    }
    // For example, option 3 stays 3, 5 becomes 4, and 0 or 6 gives none.
    return option == 5 ? 4 : option;
}

UserPresses::UserPresses(Clock clock) : clock_(std::move(clock)) {}

void UserPresses::Pressed(Kind kind) {
    if (kind == Kind::Left) {
        left_ = clock_();
        leftPressed_ = true;
        rightPressed_ = false;
    } else if (kind == Kind::Right) {
        right_ = clock_();
        rightPressed_ = true;
        leftPressed_ = false;
    } else {
        // Only the right flag is cleared here; the left flag and both press times stay as they
        // are.
        rightPressed_ = false;
    }
}

bool UserPresses::AllowNewWindow(bool pageComplete) const {
    // Once the page is complete, the time since the press no longer matters; only the flags count.
    if (pageComplete) {
        return leftPressed_ || rightPressed_;
    }
    auto now = clock_();
    // The flags are exclusive, so only the latest left or right press counts. For example, while
    // loading, a left press 0.5 s ago allows a window, but a right press 6 s ago does not.
    return (leftPressed_ && Within(left_, now, 0.7)) || (rightPressed_ && Within(right_, now, 5.0));
}

bool UserPresses::RecentPress() const {
    auto now = clock_();
    // This ignores the flags. A left press 0.8 s ago still counts after a later right press has
    // cleared the left flag.
    return Within(left_, now, 1.0) || Within(right_, now, 1.0);
}

InternalLink InternalLinkOf(const CString& address) {
    CString trimmed = address;
    trimmed.Trim();
    struct Link {
        const char* prefix;
        InternalLink link;
    };
    static constexpr Link kLinks[] = {{"qn://analyse_all", InternalLink::AnalyseAll},
                                      {"qn://remark_all", InternalLink::RemarkAll},
                                      {"qn://remark_select", InternalLink::RemarkSelect}};
    for (const Link& link : kLinks) {
        int length = static_cast<int>(std::char_traits<char>::length(link.prefix));
        if (trimmed.GetLength() >= length && trimmed.Left(length).CompareNoCase(link.prefix) == 0) {
            return link.link;
        }
    }
    return InternalLink::None;
}

CString FontSizeName(int size) {
    static const char* const kNames[] = {"1 (8pt)",  "2 (10pt)", "3 (12pt)", "4 (14pt)",
                                         "5 (18pt)", "6 (24pt)", "7 (36pt)"};
    // For example, 3 gives "3 (12pt)".
    return size >= 1 && size <= 7 ? CString(kNames[size - 1]) : CString();
}

std::optional<int> FontSizeOfText(const CString& text) {
    int paren = text.Find('(');
    // Text without "(" is taken whole. For example, "3 (12pt)" gives "3" and so 3. Any integer
    // that ParseInt accepts comes back, even one outside 1 to 7.
    CString number = paren < 0 ? text : text.Left(paren);
    number.Trim();
    int value = 0;
    if (number.IsEmpty() || !ParseInt(number.str(), value)) {
        return std::nullopt;
    }
    return value;
}

CString ColorText(COLORREF color) {
    CString text;
    // A COLORREF keeps red in its low byte and blue in bits 16 to 23, so writing the low byte
    // first gives RRGGBB. For example, 0x00FF8000 gives "0080ff".
    text.Format("%.2x%.2x%.2x", static_cast<unsigned>(color & 0xFF),
                static_cast<unsigned>((color >> 8) & 0xFF),
                static_cast<unsigned>((color >> 16) & 0xFF));
    return text;
}

CString InternetShortcutText(const CString& address) {
    // The lines end in CR LF.
    return "[InternetShortcut]\r\nURL=" + address + "\r\n";
}

} // namespace platform::webhost
