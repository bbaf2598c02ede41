/*
 * Keeps the upper row's share of the two rows' joint height and turns each kind of change into new
 * row heights. SplitEvenly, Toggle and Moved update ratio_, and Resized later scales a new height
 * by it. The upper row never gets less than 1 pixel.
 */
#include "shell/frames/RowSplit.h"

#include <algorithm>

RowHeights RowSplit::SplitEvenly(RowHeights current) {
    const int half = (current.upper + current.lower) / 2;
    ratio_ = 0.5;
    return {std::max(half, 1), half};
}

RowHeights RowSplit::Toggle(RowHeights current) {
    if (current.lower > 0) {
        ratio_ = 1.0;
        return {std::max(current.upper + current.lower, 1), 0};
    }
    ratio_ = 0.5;
    // The lower row gets half of the joint height. With upper 9 and lower 0 that is {4, 4}, one
    // pixel short of 9.
    return {std::max(current.upper / 2, 1), (current.upper + current.lower) / 2};
}

void RowSplit::Moved(RowHeights current) {
    const int joint = current.upper + current.lower;
    if (joint > 0) {
        ratio_ = static_cast<double>(current.upper) / joint;
    }
}

RowHeights RowSplit::Resized(int height) const {
    // Both halves are truncated. Height 101 at ratio 0.5 gives {50, 50}, and height 0 gives {1,
    // 0}.
    const int upper = static_cast<int>(height * ratio_);
    const int lower = static_cast<int>((1.0 - ratio_) * height);
    return {std::max(upper, 1), lower};
}
