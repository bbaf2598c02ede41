#pragma once

#include "platform/base/text/String.h"

#include <vector>

#include <QImage>
#include <QRect>
#include <QWidget>

// Posted to the parent as a tab becomes selected by a click (the look-up program's message
// number).
constexpr int WM_TABCHANGED = 1124;

// A strip of tabs placed anywhere in its rectangle, each with a normal, a hover and a selected
// bitmap (magenta pixels and what a bitmap does not cover show the background) and an icon.
// Tabs paint from the last to the first, the selected one once more on top.
class CSkinTab : public QWidget {
    Q_OBJECT

public:
    explicit CSkinTab(QWidget* parent = nullptr);

    // n tabs; the selected and hover tabs are kept.
    void SetTabCount(int count);
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    void SetTabRect(int tab, int left, int top, int right, int bottom);
    void SetTabIcon(int tab, const QImage& icon);
    // Bitmap files (BMP); a file that does not read leaves that bitmap empty.
    void SetTabImages(int tab, const CString& normal, const CString& hover,
                      const CString& selected);
    int GetCurSel() const { return m_selected; }
    // Selects without telling the parent.
    void SetCurSel(int tab);
    int GetHoverTab() const { return m_hover; }
    // The height added below each tab when its bitmap is drawn.
    void SetExtraHeight(int height) { m_extraHeight = height; }
    // Qt paints the parent first: transparent drawing needs no snapshot.
    void SetTransparent(bool repaint = false);
    bool CaptureBackground() const { return m_transparent; }

signals:
    // A click selected another tab (posted, as WM_TABCHANGED).
    void tabChanged(int tab);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Tab {
        QRect rect; // left, top, right, bottom as given (right and bottom outside)
        QImage normal;
        QImage hover;
        QImage selected;
        QImage icon;
    };
    int TabAt(const QPoint& point) const;
    void DrawTab(QPainter& painter, const Tab& tab, const QImage& bitmap, int iconInset) const;

    std::vector<Tab> m_tabs;
    int m_selected = -1;
    int m_hover = -1;
    int m_extraHeight = 4;
    bool m_transparent = false;
};
