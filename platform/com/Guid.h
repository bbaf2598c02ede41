#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A 128-bit identifier of a class, an interface or a type library, in the original platform's
// layout (one 32-bit, two 16-bit and eight single-byte fields). Its text form is
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, upper-case when written; reading
// accepts either case.
struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    bool operator==(const GUID&) const = default;
};
using IID = GUID;
using CLSID = GUID;

namespace com {

// The identifier of a text in the form above, or none for any other text (no braces, a wrong
// length, a misplaced dash, a character that is not a hexadecimal digit).
std::optional<GUID> ParseGuid(std::string_view text);
std::string FormatGuid(const GUID& guid);

} // namespace com
