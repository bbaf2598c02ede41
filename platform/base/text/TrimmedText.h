#pragma once

#include <string_view>

namespace platform {

// The text without the blanks, tabs and carriage returns at either end, as line-based settings
// files are read.
inline std::string_view TrimmedText(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace platform
