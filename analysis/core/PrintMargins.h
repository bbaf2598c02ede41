#pragma once

// The margins of a printed text, in twips.
struct PrintMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where a print preview draws its four margin guides, in device units from the paper's top-left
// corner: each margin scaled by the device's dots per inch over 1440 twips, rounded; the right and
// bottom guides stand at the paper's width and height less their margins.
struct MarginGuides {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const MarginGuides&, const MarginGuides&) = default;
};

MarginGuides MarginGuidesFor(const PrintMargins& margins, int paperWidthTwips, int paperHeightTwips,
                             int dotsPerInchX, int dotsPerInchY);
