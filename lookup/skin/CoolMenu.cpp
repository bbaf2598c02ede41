/*
 * Draws menus in the look and feel's colours, fonts and images. ConvertMenu gives a menu and all
 * of its submenus one shared CoolMenuStyle and fills in command icons. The style passes item
 * sizing and painting back to MeasureItem, DrawItem and DrawFrame and draws nothing for the panel
 * or empty area. Every converted menu is kept as a guarded pointer, so the destructor can detach
 * the style from those still alive before the style is freed. Install reads the profile switch
 * that ConvertMenu checks first.
 */
#include "lookup/skin/CoolMenu.h"

#include "lookup/skin/LookAndFeel.h"
#include "platform/ui/app/AppProfile.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

// The style that converted menus share: it asks CCoolMenu for their measures and drawing.
class CoolMenuStyle : public QProxyStyle {
public:
    explicit CoolMenuStyle(const CCoolMenu& menus) : menus_(menus) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        // A one-pixel panel width matches the single-pixel outline DrawFrame paints. The zero
        // margins let items fill the rest of the menu up to that outline.
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                return menus_.MeasureItem(*item);
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                menus_.DrawItem(*painter, *item, widget);
                return;
            }
        }
        // The empty area and the panel are left unpainted because every item paints its own full
        // background.
        if (element == CE_MenuEmptyArea) {
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameMenu) {
            menus_.DrawFrame(*painter, option->rect);
            return;
        }
        if (element == PE_PanelMenu) {
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    const CCoolMenu& menus_;
};

namespace {

// Item geometry: the image margin is 24 pixels wide, text begins at 32.
constexpr int kMarginWidth = 24;
constexpr int kTextLeft = 32;
// Room at the item's right edge, and besides between a shortcut and the edge.
constexpr int kTextRightGap = 2;
constexpr int kShortcutRightGap = 8;
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;
constexpr int kItemHeight = 23;
constexpr int kSeparatorHeight = 2;
constexpr int kSeparatorWidth = 16;

QColor Colour(const CLookAndFeel& look, CLookAndFeel::Colour colour) {
    return ToQColor(look.GetColour(colour));
}

// The image blended 25 % towards a colour, as a disabled or plain item shows it.
QImage Blended(const QImage& image, const QColor& colour) {
    // The SourceAtop mode paints only over the image's opaque pixels, so the 25 % tint keeps the
    // image's transparency.
    QImage blended = image.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&blended);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.setOpacity(0.25);
    painter.fillRect(blended.rect(), colour);
    return blended;
}

// The image's shape in one colour.
QImage Shadow(const QImage& image, const QColor& colour) {
    // The SourceIn mode replaces every pixel's colour while keeping its alpha, giving a flat
    // silhouette of the image.
    QImage shadow = image.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&shadow);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shadow.rect(), colour);
    return shadow;
}

} // namespace

CCoolMenu::CCoolMenu(CLookAndFeel& lookAndFeel)
    : m_look(lookAndFeel), m_style(std::make_unique<CoolMenuStyle>(*this)) {}

CCoolMenu::~CCoolMenu() {
    // A QWidget neither owns nor forgets its style: menus still alive go back to the
    // application's style before it is deleted.
    for (const QPointer<QMenu>& menu : m_converted) {
        if (menu) {
            menu->setStyle(nullptr);
        }
    }
}

bool CCoolMenu::IsSupported(const AppProfile* profile) {
    // A null profile counts as enabled. Otherwise the CoolMenuEnable value decides, defaulting to
    // 1 when absent, and only 0 turns the drawing off.
    return !profile || profile->GetProfileInt("", "CoolMenuEnable", 1) != 0;
}

void CCoolMenu::Install(const AppProfile* profile) {
    m_enabled = IsSupported(profile);
}

bool CCoolMenu::ConvertMenu(QMenu* menu, bool apply) {
    if (!m_enabled || !menu) {
        return false;
    }
    // A menu already carrying the style is not added again, so converting the same menu twice
    // keeps one entry in m_converted.
    if (menu->style() != m_style.get()) {
        menu->setStyle(m_style.get());
        m_converted.emplace_back(menu);
    }
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu()) {
            // Submenus are always converted with apply set, so their items get icons even when the
            // top menu was converted without them.
            ConvertMenu(submenu, true);
        } else if (apply && !action->isSeparator()) {
            // An icon is set only when the look and feel has one for the action's id, so an
            // action's existing icon is otherwise kept.
            const QIcon icon = m_look.GetCommandIcon(ControlIdOf(action));
            if (!icon.isNull()) {
                action->setIcon(icon);
            }
        }
    }
    return true;
}

const QFont& CCoolMenu::ItemFont(const QStyleOptionMenuItem& item) const {
    const bool grayed = !(item.state & QStyle::State_Enabled);
    // Bold is used only for an enabled default item. A disabled default item is measured and drawn
    // in the plain font.
    return m_look.GetFont(item.menuItemType == QStyleOptionMenuItem::DefaultItem && !grayed
                              ? CLookAndFeel::Bold
                              : CLookAndFeel::Plain);
}

QSize CCoolMenu::MeasureItem(const QStyleOptionMenuItem& item) const {
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        return {kSeparatorWidth, kSeparatorHeight};
    }
    // Width is 34 pixels of fixed room plus the text. For "Copy\tCtrl+C" it is 32 + 2 +
    // width("Copy") + width of four spaces + width("Ctrl+C") + 8. The height is always 23, and a
    // separator is always 16 × 2.
    const QFontMetrics metrics(ItemFont(item));
    const auto textWidth = [&metrics](const QString& text) {
        // The mnemonic flag makes a marker '&' add no width, matching how DrawItem draws the same
        // text.
        return metrics.boundingRect(QRect(), kTextFlags, text).width();
    };
    const int tab = item.text.indexOf(QLatin1Char('\t'));
    int width = kTextLeft + kTextRightGap;
    if (tab < 0) {
        width += textWidth(item.text);
    } else {
        width += textWidth(item.text.left(tab)) +
                 metrics.horizontalAdvance(QStringLiteral("    ")) +
                 textWidth(item.text.mid(tab + 1)) + kShortcutRightGap;
    }
    return {width, kItemHeight};
}

void CCoolMenu::DrawFrame(QPainter& painter, const QRect& rect) const {
    painter.setPen(Colour(m_look, CLookAndFeel::Disabled));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen on drawRect reaches one pixel past the rect's width and height, so shrinking
    // it by one keeps the outline inside the frame area.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void CCoolMenu::DrawItem(QPainter& painter, const QStyleOptionMenuItem& item,
                         const QWidget* menu) const {
    const QRect r = item.rect;
    const int w = r.width();
    const int h = r.height();
    const bool selected = item.state & QStyle::State_Selected;
    const bool grayed = !(item.state & QStyle::State_Enabled);
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    // A missing menu counts as the cursor being outside. This only matters for a selected disabled
    // item, which gets a plain frame only while the cursor is not over it, as with keyboard
    // selection.
    const bool cursorOutside = !menu || !r.contains(menu->mapFromGlobal(QCursor::pos()));
    painter.save();
    painter.translate(r.topLeft());
    painter.setClipRect(QRect(0, 0, w, h));

    // Background: the watermark continues from the menu's origin, else margin and back.
    if (!m_watermark.isNull()) {
        // The tiling offset is the item's position within the menu modulo the watermark size, so
        // the items join into one image. An item at top 46 with a 32-pixel-high watermark starts
        // 14 rows into it.
        painter.drawTiledPixmap(
            QRect(0, 0, w, h), QPixmap::fromImage(m_watermark),
            QPoint(r.left() % m_watermark.width(), r.top() % m_watermark.height()));
    } else {
        painter.fillRect(0, 0, kMarginWidth, h, Colour(m_look, CLookAndFeel::Margin));
        painter.fillRect(kMarginWidth, 0, w - kMarginWidth, h,
                         Colour(m_look, CLookAndFeel::BackNormal));
    }
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        // The separator line starts at the text column, leaving the image margin unbroken.
        // Restoring before the early return keeps the painter state balanced with the save above.
        painter.fillRect(kTextLeft, 1, w - kTextLeft, 1, Colour(m_look, CLookAndFeel::Disabled));
        painter.restore();
        return;
    }

    const auto frame = [&](const QRect& outer, const QColor& fill) {
        painter.fillRect(outer, Colour(m_look, CLookAndFeel::Border));
        painter.fillRect(outer.adjusted(1, 1, -1, -1), fill);
    };
    if (selected && !grayed) {
        // The highlight frame starts one pixel in from the left, right and top edges and runs to
        // the bottom edge.
        frame(QRect(1, 1, w - 2, h - 1), Colour(m_look, CLookAndFeel::BackSelected));
    } else if (selected && grayed && cursorOutside) {
        frame(QRect(1, 1, w - 2, h - 1), Colour(m_look, CLookAndFeel::BackNormal));
    }
    if (checked) {
        // The check frame is 20 pixels wide from x 2, so it stays inside the 24-pixel image
        // margin.
        frame(QRect(2, 2, 20, h - 3),
              Colour(m_look, selected && !grayed ? CLookAndFeel::BackCheckedSelected
                                                 : CLookAndFeel::BackChecked));
    }

    QImage image = item.icon.isNull() ? QImage() : item.icon.pixmap(16, 16).toImage();
    if (image.isNull() && checked) {
        // A checked item without an icon shows the look and feel's check image in the checked
        // frame.
        image = m_look.GetImage(kCheckImageIndex);
    }
    if (!image.isNull()) {
        if (grayed) {
            // Disabled icons are tinted 25 % toward the disabled colour. Checked icons are drawn
            // as they are. Selected icons get a one-colour shadow at (5, 5) under the image at (3,
            // 3), so they look raised. All other icons are tinted toward the margin colour.
            painter.drawImage(4, 4, Blended(image, Colour(m_look, CLookAndFeel::Disabled)));
        } else if (checked) {
            painter.drawImage(4, 4, image);
        } else if (selected) {
            painter.drawImage(5, 5, Shadow(image, Colour(m_look, CLookAndFeel::Shadow)));
            painter.drawImage(3, 3, image);
        } else {
            painter.drawImage(4, 4, Blended(image, Colour(m_look, CLookAndFeel::Margin)));
        }
    }

    painter.setFont(ItemFont(item));
    painter.setPen(Colour(m_look, grayed     ? CLookAndFeel::Disabled
                                  : selected ? CLookAndFeel::TextSelected
                                             : CLookAndFeel::Text));
    const QRect textRect(kTextLeft, 0, w - kTextRightGap - kTextLeft, h);
    const int tab = item.text.indexOf(QLatin1Char('\t'));
    const int flags = Qt::AlignVCenter | kTextFlags;
    if (tab >= 0) {
        // The label and the shortcut are drawn in the same rect, left- and right-aligned, with the
        // right end pulled in by 8 pixels, the gap MeasureItem reserves.
        const QRect beforeShortcut = textRect.adjusted(0, 0, -kShortcutRightGap, 0);
        painter.drawText(beforeShortcut, flags | Qt::AlignLeft, item.text.left(tab));
        painter.drawText(beforeShortcut, flags | Qt::AlignRight, item.text.mid(tab + 1));
    } else {
        painter.drawText(textRect, flags | Qt::AlignLeft, item.text);
    }
    painter.restore();
}
