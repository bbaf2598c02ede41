#pragma once

#include "platform/base/process/RegistryStore.h"
#include "platform/com/ServerLibrary.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The page context menu's extensions, as a web view that hosts the plug-in reads and runs them.
// Each subkey of HKEY_CURRENT_USER "Software\Microsoft\Internet Explorer\MenuExt" is an entry
// whose name is its text and whose default value names a page of a library:
// "res://<folder><library file>/<number>". Only pages of the canonical library run, read from
// that library itself (never from the folder the value names), and only when a page has exactly
// the form of a context-menu page: one object created by its programmatic identifier and one of
// its methods called. No page script is ever evaluated.
namespace com {

inline constexpr const char* kMenuExtensionsKey = "Software\\Microsoft\\Internet Explorer\\MenuExt";

struct MenuExtension {
    std::string text;    // the subkey's name, code page 936
    unsigned resourceId; // the page's number in the library
};

// The page number of a value "res://<folder><libraryName>/<number>" (ignoring case; the folder
// may be empty and must end in '\' or '/'); none for any other value.
std::optional<unsigned> ParsePageAddress(std::string_view value, std::string_view libraryName);

// The entries whose value names a page of libraryName, in key order.
std::vector<MenuExtension> ReadMenuExtensions(platform::RegistryStore& registry,
                                              std::string_view libraryName);

// What a context-menu page does: create the object and call the method.
struct PageCall {
    std::string progId;
    std::string method;
};

// The call of a page of exactly this form (white space, line breaks and the case of keywords
// free; the variable any name; "call OnContextMenu()" or "OnContextMenu"):
//
//     <SCRIPT LANGUAGE="VBScript">
//     Sub OnContextMenu()
//         Set o = CreateObject("Prog.Id.1")
//         o.Method
//     End Sub
//     call OnContextMenu()
//     </SCRIPT>
//     <FONT face="…"></FONT>
//
// None for any other page.
std::optional<PageCall> MatchContextMenuPage(std::string_view page);

// Runs page resourceId of the canonical library: reads it, matches it, creates its object by
// programmatic identifier and calls its method through dispatch. The method's result, or the
// failure (told to trace) of any step; E_INVALIDARG for a page that is not of the form above.
HRESULT RunContextMenuPage(platform::RegistryStore& registry, const std::string& libraryPath,
                           unsigned resourceId, const TraceSink& trace);

} // namespace com
