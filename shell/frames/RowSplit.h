#pragma once

// The heights of the two rows of a document window, in pixels.
struct RowHeights {
    int upper = 0;
    int lower = 0;
    friend bool operator==(const RowHeights&, const RowHeights&) = default;
};

// The share of the joint height that the upper row takes (from 0 to 1), and what each move of
// the rows does to it. Qt-free. A new window shows only the upper row (ratio 1).
class RowSplit {
public:
    double Ratio() const { return ratio_; }

    // Both rows half of the joint height; ratio 0.5.
    RowHeights SplitEvenly(RowHeights current);
    // A double-click on the bar: with a lower row the upper takes all (ratio 1); without one the
    // upper row gives half of its height to the lower (ratio 0.5).
    RowHeights Toggle(RowHeights current);
    // The user moved the bar: the ratio follows; a joint height of 0 keeps the previous ratio.
    void Moved(RowHeights current);
    // The rows for a new joint height at the current ratio.
    RowHeights Resized(int height) const;

private:
    double ratio_ = 1.0;
};
