#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

#include <optional>
#include <string_view>

// The editing commands of the web edit view as the page's execCommand takes them.
namespace web {

// What a formatting command of the range 32600-32650 runs on the page.
struct FormatCommand {
    enum class Value {
        None,    // runs without a value
        Address, // asks the user for an address first (a link, a picture)
    };
    UINT id;
    const char* name;       // execCommand's name
    bool showsLatchedState; // its check mark shows whether the selection has the format
    Value value;
    const char* caption = nullptr; // of the address question (UTF-8)
};

// The command of a formatting id; null for the ids of the range that run nothing.
const FormatCommand* FindFormatCommand(UINT id);

// The commands that only the editor performs (copy 57634, cut 57635, paste 57637, undo 57643,
// select all 57642), as execCommand names; null for other ids.
const char* EditorCommandName(UINT id);

// The colour of a CSS colour value as the page reports it ("rgb(255, 0, 0)", "rgba(...)",
// "#ff0000", "#f00"); none when it is no such value.
std::optional<COLORREF> ParseCssColor(std::string_view text);

// The first family of a CSS font-family value, without quotes ("\"Times New Roman\", serif" ->
// "Times New Roman").
CString FirstFontFamily(const CString& value);

} // namespace web
