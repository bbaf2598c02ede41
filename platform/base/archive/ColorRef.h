#pragma once

#include <cstdint>

// A colour as the configuration files and the colour dialogs hold it: red in the low byte, then
// green, then blue.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 |
           static_cast<COLORREF>(blue) << 16;
}
