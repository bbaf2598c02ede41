/*
 * Walks the table one line at a time, skipping empty, '#' and bare-CR lines. From each remaining
 * line it takes the field before the first tab as a code when that field is one character, or a
 * backslash and one character, and it keeps each code only the first time it appears.
 */
#include "dictui/core/PhoneticChart.h"

#include "engine/support/PhoneticIpa.h"

#include <algorithm>

namespace dictui {

std::vector<char> PhoneticChartKeys(std::string_view table) {
    std::vector<char> keys;
    while (!table.empty()) {
        // With no newline left, find gives npos and the line runs to the end of the table.
        const size_t end = std::min(table.find('\n'), table.size());
        const std::string_view line = table.substr(0, end);
        // The min keeps the last line, which has no newline after it, from stepping past the end.
        table.remove_prefix(std::min(end + 1, table.size()));
        if (line.empty() || line.front() == '#' || line.front() == '\r') {
            continue;
        }
        const std::string_view field = line.substr(0, line.find('\t'));
        // One code, written alone or escaped ("\\" is the backslash).
        const bool escaped = field.size() == 2 && field.front() == '\\';
        if (field.size() != 1 && !escaped) {
            continue;
        }
        const char key = field.back();
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    }
    return keys;
}

// Forwards to the engine's global function of the same name.
std::string_view PhoneticCodeTable() {
    return ::PhoneticCodeTable();
}

} // namespace dictui
