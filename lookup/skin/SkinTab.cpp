/*
 * Paints a strip of skin tabs from bitmap files and icons, and turns mouse moves and left clicks
 * into hover and selection changes. The Set methods fill m_tabs with one Tab per index. paintEvent
 * draws each tab with its normal or hover bitmap, then draws the selected tab again with its own
 * bitmap. Only a click posts tabChanged, and tooltips pick their text by the hover index.
 */
#include "lookup/skin/SkinTab.h"

#include "lookup/skin/SkinPictures.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Magenta pixels of a tab bitmap show the background.
QImage WithMagentaClear(const QImage& bitmap) {
    if (bitmap.isNull()) {
        return {};
    }
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off, so any pixel whose colour is pure magenta matches and
            // becomes 0, a fully transparent pixel: 0xFFFF00FF turns to 0x00000000.
            if ((row[x] & 0xFFFFFFu) == 0xFF00FFu) {
                row[x] = 0;
            }
        }
    }
    return image;
}

QImage LoadTabBitmap(const CString& path) {
    CString why;
    // An empty path means no bitmap for that state, and a file that fails to read also gives a
    // null image; the reason is dropped.
    return path.IsEmpty() ? QImage() : WithMagentaClear(LoadBitmapFile(path, why));
}

constexpr const char* kTabTips[] = {"英文索引", "中文索引", "导航", "其它"};

} // namespace

CSkinTab::CSkinTab(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void CSkinTab::SetTabCount(int count) {
    // m_selected and m_hover are left as they were, so they may now lie past the end, which
    // paintEvent and event range-check.
    m_tabs.assign(static_cast<size_t>(std::max(count, 0)), Tab{});
    update();
}

void CSkinTab::SetTabRect(int tab, int left, int top, int right, int bottom) {
    if (tab >= 0 && tab < GetTabCount()) {
        // QRect's bottom-right corner is inclusive, so the exclusive right and bottom are stepped
        // back by one: (0, 0, 80, 30) gives an 80 by 30 rectangle.
        m_tabs[static_cast<size_t>(tab)].rect =
            QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
}

void CSkinTab::SetTabIcon(int tab, const QImage& icon) {
    if (tab >= 0 && tab < GetTabCount()) {
        m_tabs[static_cast<size_t>(tab)].icon = icon;
    }
}

void CSkinTab::SetTabImages(int tab, const CString& normal, const CString& hover,
                            const CString& selected) {
    if (tab < 0 || tab >= GetTabCount()) {
        return;
    }
    Tab& entry = m_tabs[static_cast<size_t>(tab)];
    entry.normal = LoadTabBitmap(normal);
    entry.hover = LoadTabBitmap(hover);
    entry.selected = LoadTabBitmap(selected);
}

void CSkinTab::SetCurSel(int tab) {
    m_selected = tab;
    update();
}

void CSkinTab::SetTransparent(bool repaint) {
    m_transparent = true;
    if (repaint) {
        update();
    }
}

int CSkinTab::TabAt(const QPoint& point) const {
    for (int i = 0; i < GetTabCount(); ++i) {
        if (m_tabs[static_cast<size_t>(i)].rect.contains(point)) {
            return i;
        }
    }
    return -1;
}

void CSkinTab::DrawTab(QPainter& painter, const Tab& tab, const QImage& bitmap,
                       int iconInset) const {
    const QRect area = tab.rect.adjusted(0, 0, 0, m_extraHeight);
    if (!bitmap.isNull()) {
        // From the top-left corner, clipped to the tab, never stretched.
        painter.save();
        painter.setClipRect(area);
        painter.drawImage(area.topLeft(), bitmap);
        painter.restore();
    }
    if (!tab.icon.isNull()) {
        const int width = tab.rect.width();
        // The icon fills a 24 by 24 box 6 pixels below the tab's top. Its left edge comes from the
        // width and inset only: width 80 with inset 23 gives (80 - 23) / 2 = 28.
        painter.drawImage(QRect((width - iconInset) / 2, tab.rect.top() + 6, 24, 24), tab.icon);
    }
}

void CSkinTab::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Drawing from the last tab back to the first leaves earlier tabs covering later ones where
    // their areas meet.
    for (int i = GetTabCount() - 1; i >= 0; --i) {
        const Tab& tab = m_tabs[static_cast<size_t>(i)];
        DrawTab(painter, tab, i == m_hover ? tab.hover : tab.normal, 23);
    }
    if (m_selected >= 0 && m_selected < GetTabCount()) {
        const Tab& tab = m_tabs[static_cast<size_t>(m_selected)];
        DrawTab(painter, tab, tab.selected, 17);
    }
}

void CSkinTab::mouseMoveEvent(QMouseEvent* event) {
    const int tab = TabAt(event->position().toPoint());
    // A move over a gap between tabs keeps the last hover tab; only leaveEvent clears it.
    if (tab >= 0 && tab != m_hover) {
        m_hover = tab;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CSkinTab::leaveEvent(QEvent* event) {
    m_hover = -1;
    update();
    QWidget::leaveEvent(event);
}

void CSkinTab::mousePressEvent(QMouseEvent* event) {
    const int tab = event->button() == Qt::LeftButton ? TabAt(event->position().toPoint()) : -1;
    if (tab >= 0 && tab != m_selected) {
        m_selected = tab;
        update();
        // The signal is queued, so receivers run after this press has been handled. A click on the
        // tab already selected posts nothing.
        QMetaObject::invokeMethod(
            this, [this, tab] { emit tabChanged(tab); }, Qt::QueuedConnection);
    }
    QWidget::mousePressEvent(event);
}

bool CSkinTab::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // With no entry for the hover index, any shown tooltip is hidden and the event is marked
        // ignored. True is still returned, so QWidget never handles it.
        if (m_hover >= 0 && m_hover < static_cast<int>(std::size(kTabTips))) {
            QToolTip::showText(help->globalPos(), QString::fromUtf8(kTabTips[m_hover]), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}
