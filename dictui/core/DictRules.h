#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <optional>

// The rules by which the dictionary pages read a dictionary's name, type and version from what
// the user typed. Texts are code page 936.
namespace dictui {

// The type names in type order: "英语过滤" 0, "英汉词典" 1, "汉英词典" 2, "英汉汉英词典" 3.
inline constexpr int kDictTypeCount = 4;
CString DictTypeText(int type);
// The type of a type text, compared without regard to case; any other text gives 1.
int DictTypeFromText(const CString& text);

struct DictVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
};
// "2.5" is 2.5, "3" is 3.0; each part is read as the C library's atol reads it (a part without
// digits is 0). Empty when a part lies outside 0 to 65535.
std::optional<DictVersion> ParseVersionText(const CString& text);

// Whether a dictionary of that name can have its files in a folder: 1 to 64 bytes, no separator,
// not "." or "..", no control character, well-formed code page 936.
bool IsValidDictName(const CString& name);

// The messages of the rules (caption "错误"): a field left empty, a name that cannot be a file
// name, a version part out of range.
CString IncompleteFieldsText();
CString InvalidDictNameText();
CString InvalidVersionText();

} // namespace dictui
