/*
 * Serves the plug-in's resources from a map keyed by resource type and id. The map holds three
 * registry scripts in registrar syntax and three HTML context-menu pages built from one template.
 * The map is built on the first FindResource call and never changes afterwards, so the pointers
 * FindResource returns remain usable while the program runs. The placeholders %APPID% and %MODULE%
 * stay in the script text as written.
 */
#include "plugin/PluginResources.h"

#include "platform/base/CodePage.h"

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

// The CLSID and TypeLib values here spell out kSaveHtmlClass and kLibraryId from
// PluginIdentifiers.h as text, so a change to one side must be made on the other too.
constexpr const char* kSaveHtml = R"(HKCR
{
    Kornavelle.SaveHtml.1 = s 'SaveHtml Class'
    {
        CLSID = s '{1421AE6F-677E-4249-A301-2CCE6A9F765B}'
    }
    Kornavelle.SaveHtml = s 'SaveHtml Class'
    {
        CLSID = s '{1421AE6F-677E-4249-A301-2CCE6A9F765B}'
        CurVer = s 'Kornavelle.SaveHtml.1'
    }
    NoRemove CLSID
    {
        ForceRemove {1421AE6F-677E-4249-A301-2CCE6A9F765B} = s 'SaveHtml Class'
        {
            ProgID = s 'Kornavelle.SaveHtml.1'
            VersionIndependentProgID = s 'Kornavelle.SaveHtml'
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val AppID = s '%APPID%'
            'TypeLib' = s '{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}'
        }
    }
}
)";

// The CLSID here spells out kRemarkHtmlClass, and TypeLib spells out kLibraryId, so they must be
// changed together.
constexpr const char* kRemarkHtml = R"(HKCR
{
    Kornavelle.RemarkHtml.1 = s 'RemarkHtml Class'
    {
        CLSID = s '{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}'
    }
    Kornavelle.RemarkHtml = s 'RemarkHtml Class'
    {
        CLSID = s '{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}'
        CurVer = s 'Kornavelle.RemarkHtml.1'
    }
    NoRemove CLSID
    {
        ForceRemove {2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB} = s 'RemarkHtml Class'
        {
            ProgID = s 'Kornavelle.RemarkHtml.1'
            VersionIndependentProgID = s 'Kornavelle.RemarkHtml'
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val AppID = s '%APPID%'
            'TypeLib' = s '{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}'
        }
    }
}
)";

// A context-menu page: the script that creates the object and calls the method, then the empty
// FONT element. UTF-8 here, code page 936 as a resource.
std::string MenuPage(const char* progId, const char* method) {
    // For example, ("Kornavelle.SaveHtml.1", "SaveRemarkHtml") yields the lines Set o =
    // CreateObject("Kornavelle.SaveHtml.1") and o.SaveRemarkHtml. Both arguments are inserted
    // unescaped.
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
    // The conversion runs last, so the whole page, the font name included, leaves in code page
    // 936.
    return platform::Utf8ToCp936(page);
}

using ResourceKey = std::pair<std::string, unsigned>;

const std::map<ResourceKey, std::string>& Resources() {
    static const std::map<ResourceKey, std::string> resources = {
        {{"REGISTRY", kAppIdScript}, kAppId},
        {{"REGISTRY", kSaveHtmlScript}, kSaveHtml},
        {{"REGISTRY", kRemarkHtmlScript}, kRemarkHtml},
        {{"HTML", kSavePage}, MenuPage("Kornavelle.SaveHtml.1", "SaveRemarkHtml")},
        {{"HTML", kRemarkAllPage}, MenuPage("Kornavelle.RemarkHtml.1", "RemarkAll")},
        {{"HTML", kRemarkSelectPage}, MenuPage("Kornavelle.RemarkHtml.1", "RemarkSelect")},
    };
    return resources;
}

} // namespace

const std::string* FindResource(const char* type, unsigned id) {
    if (type == nullptr) {
        return nullptr;
    }
    // The type is compared by content and with case kept, so "html" does not find "HTML".
    const auto found = Resources().find({type, id});
    return found != Resources().end() ? &found->second : nullptr;
}

} // namespace plugin
