/*
 * Maps command ids to the page's execCommand names, using a table of formatting commands and a
 * switch for editor-only commands. It also parses the CSS colour values the page reports into
 * COLORREF, and a font-family list into its first family.
 */
#include "web/views/EditCommands.h"

#include "platform/base/text/Locale.h"
#include "seams/CommandIds.h"

#include <array>
#include <cctype>
#include <vector>

using namespace program_ids;

namespace web {
namespace {

using Value = FormatCommand::Value;

// 32614 reads "下标" and 32615 "上标" on the buttons and in the rich-text view: they run subscript
// and superscript as labelled.
constexpr FormatCommand kFormatCommands[] = {
    {ID_FORMAT_UNDERLINE, "underline", true, Value::None},
    {ID_FORMAT_ITALIC, "italic", true, Value::None},
    {ID_FORMAT_BOLD, "bold", true, Value::None},
    {ID_ALIGN_LEFT, "justifyLeft", true, Value::None},
    {ID_ALIGN_CENTER, "justifyCenter", true, Value::None},
    {ID_ALIGN_RIGHT, "justifyRight", true, Value::None},
    {ID_INSERT_LINK, "createLink", false, Value::Address, "插入超链接"},
    {ID_NUMBERED_LIST, "insertOrderedList", true, Value::None},
    {ID_INDENT, "indent", false, Value::None},
    {ID_OUTDENT, "outdent", false, Value::None},
    {ID_BULLETED_LIST, "insertUnorderedList", true, Value::None},
    {ID_INSERT_IMAGE, "insertImage", false, Value::Address, "插入图片"},
    {ID_SUBSCRIPT, "subscript", true, Value::None},
    {ID_SUPERSCRIPT, "superscript", true, Value::None},
};

// Trims surrounding whitespace and then requires an integer from 0 to 255, so " 12 " gives 12
// while "" and "256" fail. value may already be written when the range check fails.
bool ParseComponent(std::string_view text, int& value) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return !text.empty() && platform::ParseInt(std::string(text), value) && value >= 0 &&
           value <= 255;
}

// Gives 0 to 15 for a hex digit, in either case, and -1 otherwise; 'B' is lowercased and gives 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

// Linear search over the static table. The returned pointer stays valid for the life of the
// program.
const FormatCommand* FindFormatCommand(UINT id) {
    for (const FormatCommand& command : kFormatCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

// Any id not listed gives null, which tells the caller that id is not an editor command.
const char* EditorCommandName(UINT id) {
    switch (id) {
    case ID_EDIT_COPY:
        return "copy";
    case ID_EDIT_CUT:
        return "cut";
    case ID_EDIT_PASTE:
        return "paste";
    case ID_EDIT_SELECT_ALL:
        return "selectAll";
    case ID_EDIT_UNDO:
        return "undo";
    default:
        return nullptr;
    }
}

std::optional<COLORREF> ParseCssColor(std::string_view text) {
    // open is always found because both prefixes contain '('.
    if (text.starts_with("rgb(") || text.starts_with("rgba(")) {
        size_t open = text.find('(');
        // rfind takes the last ')', and any text after it is ignored.
        size_t close = text.rfind(')');
        if (close == std::string_view::npos || close < open) {
            return std::nullopt;
        }
        std::string_view inside = text.substr(open + 1, close - open - 1);
        std::vector<std::string_view> parts;
        // The text is split on every comma, so an empty part fails ParseComponent below.
        for (size_t comma = inside.find(','); comma != std::string_view::npos;
             comma = inside.find(',')) {
            parts.push_back(inside.substr(0, comma));
            inside.remove_prefix(comma + 1);
        }
        parts.push_back(inside);
        std::array<int, 3> rgb{};
        // Fewer than three parts, as in "rgb(1,2)", give none. Parts after the third, such as
        // rgba's alpha, are never parsed: "rgba(255, 0, 0, 0.5)" gives RGB(255, 0, 0).
        if (parts.size() < 3) {
            return std::nullopt;
        }
        for (size_t i = 0; i < 3; ++i) {
            if (!ParseComponent(parts[i], rgb[i])) {
                return std::nullopt;
            }
        }
        return RGB(rgb[0], rgb[1], rgb[2]);
    }
    // Only the lengths 7 and 4 are accepted, so "#ff0000ff" and "#fff8" give none.
    if (text.starts_with('#') && (text.size() == 7 || text.size() == 4)) {
        std::array<int, 3> rgb{};
        const bool shortForm = text.size() == 4;
        for (size_t i = 0; i < 3; ++i) {
            // The short form uses one digit twice, so "#f00" gives 15*16+15 = 255 for red. The
            // long form reads pairs at indices 1-2, 3-4 and 5-6, so "#1a2b3c" gives 26, 43 and 60.
            int high = HexDigit(text[shortForm ? 1 + i : 1 + 2 * i]);
            int low = HexDigit(text[shortForm ? 1 + i : 2 + 2 * i]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            rgb[i] = high * 16 + low;
        }
        return RGB(rgb[0], rgb[1], rgb[2]);
    }
    // Any other value, named colours like "red" included, gives none.
    return std::nullopt;
}

// Cuts the value at the first comma and trims it. It then removes one pair of quotes only when
// both ends hold the same quote character, so "'Arial' , sans" gives Arial while "\"Arial'" stays
// unchanged. An empty value gives an empty string.
CString FirstFontFamily(const CString& value) {
    CString family = value;
    int comma = family.Find(',');
    if (comma >= 0) {
        family = family.Left(comma);
    }
    family.Trim();
    if (family.GetLength() >= 2 && (family.GetAt(0) == '"' || family.GetAt(0) == '\'') &&
        family.GetAt(family.GetLength() - 1) == family.GetAt(0)) {
        // No trim follows the unquoting, so "\" Arial \"" keeps its inner spaces.
        family = family.Mid(1, family.GetLength() - 2);
    }
    return family;
}

} // namespace web
