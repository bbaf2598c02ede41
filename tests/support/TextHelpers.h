#pragma once

#include "platform/base/text/CodePage.h"
#include "platform/base/text/String.h"

#include <string>
#include <string_view>

// Bytes written as text in which "{XX}" stands for the byte with hex value XX:
// Bytes("{0F}{85}a;b{10}{85}") is 0x0F 0x85 'a' ';' 'b' 0x10 0x85.
inline CString Bytes(std::string_view notation) {
    std::string bytes;
    for (size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] == '{' && i + 3 < notation.size() && notation[i + 3] == '}') {
            bytes +=
                static_cast<char>(std::stoi(std::string(notation.substr(i + 1, 2)), nullptr, 16));
            i += 3;
        } else {
            bytes += notation[i];
        }
    }
    return CString(std::move(bytes));
}
