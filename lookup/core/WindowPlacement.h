#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A window's placement as the profile value "Setting"/"WP" stores it: the original platform's
// 44-byte WINDOWPLACEMENT record, little-endian (length, flags, show command, minimised position,
// maximised position, normal rectangle as left, top, right, bottom).
struct WindowPlacement {
    static constexpr std::uint32_t kSize = 44; // 3 x 4-byte fields + 2 points + 1 rectangle

    // Show commands of the record.
    static constexpr std::uint32_t kHide = 0;
    static constexpr std::uint32_t kShowNormal = 1;
    static constexpr std::uint32_t kShowMinimized = 2;
    static constexpr std::uint32_t kShowMaximized = 3;

    std::uint32_t length = kSize;
    std::uint32_t flags = 0;
    std::uint32_t showCommand = kShowNormal;
    std::int32_t minX = -1;
    std::int32_t minY = -1;
    std::int32_t maxX = -1;
    std::int32_t maxY = -1;
    // The normal rectangle; the default is the first start's place, 588 x 463 at (244, 165).
    std::int32_t left = 244;
    std::int32_t top = 165;
    std::int32_t right = 832;
    std::int32_t bottom = 628;

    // The part of a screen that windows may use, with right and bottom outside it, as the normal
    // rectangle's.
    struct WorkArea {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    // This placement with its normal rectangle on the work area, as the original platform puts a
    // restored window on a screen: moved in by as little as it takes, and made as small as the area
    // where it is larger, though never below the minimum size (it then starts at the area's left or
    // top edge). A record written on a larger screen, or the first start's place on a small one,
    // so never leaves the window's title or close box outside the screen.
    WindowPlacement FittedInto(const WorkArea& area, std::int32_t minWidth,
                               std::int32_t minHeight) const;

    std::vector<unsigned char> ToBytes() const;
    // Nothing for a value of another length than kSize.
    static std::optional<WindowPlacement> FromBytes(std::span<const unsigned char> bytes);
};
