/*
 * Text helpers for skin values: a replace guarded against an empty search text, a splitter that
 * drops blank pieces, a case-folded search and a reader for six-digit colours.
 */
#include "lookup/skin/SkinText.h"

#include "platform/base/text/Locale.h"

void ReplaceAll(CString& text, const CString& oldText, const CString& newText) {
    if (!oldText.IsEmpty()) {
        text.Replace(oldText, newText);
    }
}

void SplitText(const CString& text, const CString& separator, std::vector<CString>& pieces,
               bool keepEmpty) {
    const CString mark = separator.IsEmpty() ? CString("|") : separator;
    // The piece is taken by value, so Trim only tests it; a piece that is kept keeps its blanks.
    const auto isBlank = [](CString piece) { return piece.Trim().IsEmpty(); };
    int start = 0;
    bool first = true;
    for (int found = text.Find(mark); found >= 0; found = text.Find(mark, start)) {
        const CString piece = text.Mid(start, found - start);
        if (!isBlank(piece)) {
            pieces.push_back(piece);
        } else if (first && keepEmpty) {
            // With keepEmpty, "|x" gives "" and "x". A later blank piece, as in "a||b", is always
            // dropped.
            pieces.emplace_back();
        }
        first = false;
        start = found + mark.GetLength();
    }
    const CString rest = text.Mid(start);
    if (!isBlank(rest)) {
        pieces.push_back(rest);
    }
}

int ContainsNoCase(const CString& text, const CString& part) {
    if (text.IsEmpty() || part.IsEmpty()) {
        return -1;
    }
    CString foldedText = text;
    CString foldedPart = part;
    // Copies are lowered, so neither argument changes.
    return foldedText.MakeLower().Find(foldedPart.MakeLower());
}

bool ReadSkinColour(const CString& value, COLORREF& colour) {
    if (value.GetLength() != 6) {
        return false;
    }
    int channels[3] = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const int digit = platform::HexDigitValue(value[i]);
        if (digit < 0) {
            return false;
        }
        // Digit pairs build the channels in turn: "1A2B3C" gives 0x1A = 26, then 43 and 60.
        channels[i / 2] = channels[i / 2] * 16 + digit;
    }
    colour = RGB(static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                 static_cast<std::uint8_t>(channels[2]));
    return true;
}
