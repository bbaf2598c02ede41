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

    std::vector<unsigned char> ToBytes() const;
    // Nothing for a value of another length than kSize.
    static std::optional<WindowPlacement> FromBytes(std::span<const unsigned char> bytes);
};
