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
    QWidget* Bar() const { return bar_; }
    bool IsDragging() const { return dragging_; }

signals:
    // The bar moved by shift pixels (WM_RELAYOUT); id is the bar's control id.
    void relayout(int shift, int id);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BeginDrag(int clickX);
    void EndDrag();

    QWidget* parent_ = nullptr; // the parent and its bar outlive the splitter (a member of it)
    QWidget* bar_ = nullptr;
    int id_ = 0;
    std::vector<int> left_;
    std::vector<int> right_;
    int leftMinimum_ = 10;
    int rightMinimum_ = 10;
    bool dragging_ = false;
    int clickX_ = 0; // in the bar
    int shift_ = 0;
    std::pair<int, int> limits_;
    QRubberBand* band_ = nullptr;
};
