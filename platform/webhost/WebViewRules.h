#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"

#include <chrono>
#include <functional>
#include <optional>

// The Qt-free rules of the browse and edit views: zoom, new windows, the internal links, the font
// boxes, the colour value and favourites files.
namespace platform::webhost {

// The zoom menu's levels 4 (largest) to 0 (smallest) as page zoom factors: 1.5, 1.25, 1.0,
// 0.875 and 0.75; 1.0 outside them.
double ZoomFactorOfLevel(int level);
// The level a view's first page opens at for the option "HtmlFontSize": 1 to 4 as they are, 5 as
// the largest level, 4; none for any other value.
std::optional<int> FirstPageZoomLevel(int option);

// The user's presses inside a page, and what they allow: a page opens a new window only shortly
// after a press (while loading: a left press at most 0.7 s ago or a right press at most 5 s ago;
// once complete: any left or right press since the view began), and an internal link acts only
// when clicked at most 1 s after a press.
class UserPresses {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    enum class Kind { Left, Right, Other };

    explicit UserPresses(Clock clock = std::chrono::steady_clock::now);

    // A left press sets the left flag and clears the right one, a right press the reverse; any
    // other notification clears the right flag only.
    void Pressed(Kind kind);
    bool AllowNewWindow(bool pageComplete) const;
    bool RecentPress() const;

private:
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> left_;
    std::optional<std::chrono::steady_clock::time_point> right_;
    bool leftPressed_ = false;
    bool rightPressed_ = false;
};

enum class InternalLink { None, AnalyseAll, RemarkAll, RemarkSelect };
// "qn://analyse_all", "qn://remark_all" and "qn://remark_select" at the start of the address
// (blanks trimmed, letter case ignored; a longer address counts too).
InternalLink InternalLinkOf(const CString& address);

// The font-size box's text of an HTML font size: 1 "1 (8pt)" ... 7 "7 (36pt)"; empty otherwise.
CString FontSizeName(int size);
// The HTML font size chosen in the font-size box: its text before "(", trimmed, as a number.
std::optional<int> FontSizeOfText(const CString& text);
// A colour as the fore-colour command takes it: six lower-case hexadecimal digits RRGGBB.
CString ColorText(COLORREF color);

// The text of a favourites file (".url") that leads to the address.
CString InternetShortcutText(const CString& address);

} // namespace platform::webhost
