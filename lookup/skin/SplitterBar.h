#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QRect>

class QRubberBand;
class QWidget;

// Sent to the parent after a drag that moved the bar (the look-up program's message number).
constexpr int WM_RELAYOUT = 2024;

// A vertical bar, a static control of its parent, that the user drags sideways: controls on its
// left end one pixel before it and controls on its right begin one pixel after it. The drag grabs
// mouse and keyboard and shows a rubber band within the limits that the minimum widths leave;
// release, Escape, a right press or a lost grab end it, applying the last shift.
class CSplitterBar : public QObject {
    Q_OBJECT

public:
    CSplitterBar() = default;
    ~CSplitterBar() override;

    // Takes the parent's control of that id as the bar (horizontal size cursor); both minimum
    // widths become 10. False when there is no such control.
    bool Attach(QWidget* parent, int controlId);
    void SetMinWidths(int left, int right);
    bool AddLeftControl(int id);
    bool AddRightControl(int id);
    // Fits the attached controls to the bar.
    void Relayout();

    // The shifts (parent coordinates) the bar may make, least and most; none when the minimum
    // widths leave no room.
    std::optional<std::pair<int, int>> GetDragLimits() const;
    QWidget* Bar() const { return m_bar; }
    bool IsDragging() const { return m_dragging; }

signals:
    // The bar moved by shift pixels (WM_RELAYOUT); id is the bar's control id.
    void relayout(int shift, int id);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BeginDrag(int clickX);
    void EndDrag();

    QWidget* m_parent = nullptr; // the parent and its bar outlive the splitter (a member of it)
    QWidget* m_bar = nullptr;
    int m_id = 0;
    std::vector<int> m_left;
    std::vector<int> m_right;
    int m_leftMinimum = 10;
    int m_rightMinimum = 10;
    bool m_dragging = false;
    int m_clickX = 0; // in the bar
    int m_shift = 0;
    std::pair<int, int> m_limits;
    QRubberBand* m_band = nullptr;
};
