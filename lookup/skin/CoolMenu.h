#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QSize>

class AppProfile;
class CLookAndFeel;
class CoolMenuStyle;
class QMenu;
class QFont;
class QPainter;
class QStyleOptionMenuItem;
class QWidget;

// The look-up program's flat menus with a margin column for command images. Menus stay QMenus:
// ConvertMenu gives a menu and its submenus the one style of the process, which measures and
// draws their items through MeasureItem and DrawItem with the look-and-feel's colours, fonts and
// images. One per process; converted menus keep their style until they or this object are gone.
class CCoolMenu {
public:
    explicit CCoolMenu(CLookAndFeel& lookAndFeel);
    ~CCoolMenu();
    CCoolMenu(const CCoolMenu&) = delete;
    CCoolMenu& operator=(const CCoolMenu&) = delete;

    // False when the profile's top-level value "CoolMenuEnable" (default 1) is 0.
    static bool IsSupported(const AppProfile* profile);
    // Reads whether menus are converted, once at start.
    void Install(const AppProfile* profile);
    bool IsEnabled() const { return m_enabled; }

    // Gives the menu and each submenu the flat style and each command its image; converting
    // twice changes nothing. False, changing nothing, when the menus are not enabled.
    bool ConvertMenu(QMenu* menu, bool apply = true);

    // Separators 16 x 2; items 23 high and as wide as their text takes in the font it is drawn in
    // (bold for the default item), from x 32, with the room DrawItem leaves at the right.
    QSize MeasureItem(const QStyleOptionMenuItem& item) const;
    // Draws one item in its rectangle of the menu widget.
    void DrawItem(QPainter& painter, const QStyleOptionMenuItem& item, const QWidget* menu) const;
    // The menu's 1-pixel frame in "system.disabled".
    void DrawFrame(QPainter& painter, const QRect& rect) const;

    // The background picture tiled from each menu's origin ("CCoolMenu" of the skin); a null
    // image for none.
    void SetWatermark(const QImage& watermark) { m_watermark = watermark; }

    // The image drawn for a checked item whose command has none.
    static constexpr int kCheckImageIndex = 0;

private:
    const QFont& ItemFont(const QStyleOptionMenuItem& item) const;

    CLookAndFeel& m_look;
    bool m_enabled = true;
    QImage m_watermark;
    std::unique_ptr<CoolMenuStyle> m_style;
    std::vector<QPointer<QMenu>> m_converted;
};
