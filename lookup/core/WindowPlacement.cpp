/*
 * Fits the normal rectangle into a work area one axis at a time. It also converts the record to
 * and from its 44-byte form, eleven 32-bit little-endian words in field order.
 */
#include "lookup/core/WindowPlacement.h"

#include "engine/stores/LittleEndian.h"

#include <algorithm>

namespace {

// The record's fields in their order, as 4-byte words.
constexpr int kWords = 11;

// One axis of the fit: the start and length of the window's span on the area's span.
void FitSpan(std::int32_t& start, std::int32_t& end, std::int32_t areaStart, std::int32_t areaEnd,
             std::int32_t minimum) {
    // The length is the window's, capped at the area's and then raised to the minimum. The 64-bit
    // arithmetic keeps end - start and the area's width from overflowing. Example: a 600-wide
    // window on a 500-wide area with a minimum of 200 becomes 500 wide.
    const std::int64_t length = std::max<std::int64_t>(
        std::min<std::int64_t>(std::int64_t{end} - start, std::int64_t{areaEnd} - areaStart),
        minimum);
    // The window first moves back just far enough to end inside the area, then forward to the
    // area's start. When the minimum exceeds the area, the second step wins and the start edge
    // stays on screen. Example: span 900..1400 on area 0..1000 gives length 500 and becomes
    // 500..1000.
    std::int64_t first = start;
    first = std::min<std::int64_t>(first, areaEnd - length);
    first = std::max<std::int64_t>(first, areaStart);
    start = static_cast<std::int32_t>(first);
    end = static_cast<std::int32_t>(first + length);
}

} // namespace

WindowPlacement WindowPlacement::FittedInto(const WorkArea& area, std::int32_t minWidth,
                                            std::int32_t minHeight) const {
    WindowPlacement fitted = *this;
    FitSpan(fitted.left, fitted.right, area.left, area.right, minWidth);
    FitSpan(fitted.top, fitted.bottom, area.top, area.bottom, minHeight);
    return fitted;
}

std::vector<unsigned char> WindowPlacement::ToBytes() const {
    // Signed coordinates are stored as their 32-bit two's-complement pattern. FromBytes casts them
    // back to signed.
    const std::uint32_t words[kWords] = {
        length,
        flags,
        showCommand,
        static_cast<std::uint32_t>(minX),
        static_cast<std::uint32_t>(minY),
        static_cast<std::uint32_t>(maxX),
        static_cast<std::uint32_t>(maxY),
        static_cast<std::uint32_t>(left),
        static_cast<std::uint32_t>(top),
        static_cast<std::uint32_t>(right),
        static_cast<std::uint32_t>(bottom),
    };
    std::vector<unsigned char> bytes(kSize);
    for (int i = 0; i < kWords; ++i) {
        LittleEndian::PutU32(bytes.data() + 4 * i, words[i]);
    }
    return bytes;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(std::span<const unsigned char> bytes) {
    // Only the byte count is checked; the stored length field is taken as it is.
    if (bytes.size() != kSize) {
        return std::nullopt;
    }
    // Word i sits at byte offset 4 * i.
    const auto word = [&bytes](int i) { return LittleEndian::GetU32(bytes.data() + 4 * i); };
    const auto signedWord = [&word](int i) { return static_cast<std::int32_t>(word(i)); };
    WindowPlacement placement;
    placement.length = word(0);
    placement.flags = word(1);
    placement.showCommand = word(2);
    placement.minX = signedWord(3);
    placement.minY = signedWord(4);
    placement.maxX = signedWord(5);
    placement.maxY = signedWord(6);
    placement.left = signedWord(7);
    placement.top = signedWord(8);
    placement.right = signedWord(9);
    placement.bottom = signedWord(10);
    return placement;
}
