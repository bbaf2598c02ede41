/*
 * Builds the library's resource table once, on the first lookup. It holds the
 * application-identifier script as written, two class scripts made from one template by text
 * replacement, and three context-menu pages from one page builder. The %MODULE% and %APPID%
 * markers stay in the scripts for the registration code to replace. FindResource looks entries up
 * by type name and number in a function-local static map.
 */
#include "web/plugin/PluginResources.h"

#include "platform/base/text/CodePage.h"
#include "platform/com/Guid.h"
#include "plugin/PluginIdentifiers.h"

#include <map>
#include <utility>

namespace plugin {
namespace {

constexpr const char* kAppId = R"(HKCR
{
    NoRemove AppID
    {
        '%APPID%' = s 'Kornavelle'
        'Kornavelle.DLL'
        {
            val AppID = s '%APPID%'
        }
    }
}
)";

// The script of a class: its programmatic identifiers and its key under CLSID, replaced whole on
// registration. "NAME" and "{CLSID}" stand for the class's.
constexpr const char* kClassScript = R"(HKCR
{
    Kornavelle.NAME.1 = s 'NAME Class'
    {
        CLSID = s '{CLSID}'
    }
    Kornavelle.NAME = s 'NAME Class'
    {
        CLSID = s '{CLSID}'
        CurVer = s 'Kornavelle.NAME.1'
    }
    NoRemove CLSID
    {
        ForceRemove {CLSID} = s 'NAME Class'
        {
            ProgID = s 'Kornavelle.NAME.1'
            VersionIndependentProgID = s 'Kornavelle.NAME'
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val AppID = s '%APPID%'
            'TypeLib' = s '{LIBID}'
        }
    }
}
)";

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. For example, "a" replaced by "aa" in "a" gives "aa", and then the loop ends.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string ClassScript(const std::string& name, const CLSID& clsid) {
    std::string script = kClassScript;
    // Each marker is replaced wherever it occurs, so "Kornavelle.NAME.1" becomes
    // "Kornavelle.SaveHtml.1" for the SaveHtml class.
    ReplaceAll(script, "NAME", name);
    ReplaceAll(script, "{CLSID}", com::FormatGuid(clsid));
    ReplaceAll(script, "{LIBID}", com::FormatGuid(kLibraryId));
    return script;
}

// A context-menu page: the script that creates the object and calls the method, then the empty
// FONT element. UTF-8 here, code page 936 as a resource.
std::string MenuPage(const char* progId, const char* method) {
    // For the progId P and the method M, the script runs Set o = CreateObject("P") and then o.M.
    // Both are pasted in unescaped, so a quote in either would end the string literal.
    std::string page = "<SCRIPT LANGUAGE=\"VBScript\">\r\n"
                       "Sub OnContextMenu()\r\n"
                       "  Set o = CreateObject(\"";
    page += progId;
    page += "\")\r\n  o.";
    page += method;
    page += "\r\n"
            "End Sub\r\n"
            "call OnContextMenu()\r\n"
            "</SCRIPT>\r\n"
            "<FONT face=\"宋体\"></FONT>\r\n";
    return platform::Utf8ToCp936(page);
}

using ResourceKey = std::pair<std::string, unsigned>;

const std::map<ResourceKey, std::string>& Resources() {
    // The initializer of a function-local static runs only once. Map nodes never move, so the
    // pointers that FindResource returns keep pointing at the same strings.
    static const std::map<ResourceKey, std::string> resources = {
        {{"REGISTRY", kAppIdScript}, kAppId},
        {{"REGISTRY", kSaveHtmlScript}, ClassScript("SaveHtml", kSaveHtmlClass)},
        {{"REGISTRY", kRemarkHtmlScript}, ClassScript("RemarkHtml", kRemarkHtmlClass)},
        {{"HTML", kSavePage}, MenuPage(kSaveHtmlProgId, "SaveRemarkHtml")},
        {{"HTML", kRemarkAllPage}, MenuPage(kRemarkHtmlProgId, "RemarkAll")},
        {{"HTML", kRemarkSelectPage}, MenuPage(kRemarkHtmlProgId, "RemarkSelect")},
    };
    return resources;
}

} // namespace

const std::string* FindResource(const char* type, unsigned id) {
    if (type == nullptr) {
        return nullptr;
    }
    // The type becomes a std::string key, so lookups compare by content and not by pointer; the
    // null check above is needed because a std::string cannot be built from null.
    const auto found = Resources().find({type, id});
    return found != Resources().end() ? &found->second : nullptr;
}

} // namespace plugin
