#pragma once

#include "platform/base/process/RegistryStore.h"
#include "platform/com/HResult.h"
#include "platform/com/TypeLibrary.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The registrar: registry scripts that a library carries as texts, turned into the changes that
// register or unregister it. A script names a root ("HKCR", "HKCU", "HKLM" or their long names)
// and, in braces, its keys:
//
//     HKCR
//     {
//         NoRemove CLSID
//         {
//             ForceRemove {…} = s 'SaveHtml Class'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Apartment'
//                 }
//             }
//         }
//     }
//
// A key is a bare name or one in single quotes ('' stands for a quote), optionally "= s 'text'"
// (its default value; "d 'number'" for a number) and optionally a braced body of keys and
// "val name = s 'text'" values. "NoRemove" keys are never removed; "ForceRemove" keys are removed
// whole before they are written; "Delete" keys are removed on registration. "%NAME%" in a name or
// a text stands for a replacement, "%%" for "%". Texts are code page 936.
namespace com {

struct RegistryScriptValue {
    std::string name;
    std::uint32_t type = REG_SZ;
    std::string data;
};

struct RegistryScriptKey {
    enum class Flag { Normal, NoRemove, ForceRemove, Delete };
    Flag flag = Flag::Normal;
    std::string name;
    bool hasDefault = false;
    RegistryScriptValue defaultValue;
    std::vector<RegistryScriptValue> values;
    std::vector<RegistryScriptKey> subkeys;
};

struct RegistryScript {
    HKEY root = HKEY_CLASSES_ROOT;
    std::vector<RegistryScriptKey> keys;
};

using RegistrarReplacements = std::map<std::string, std::string>;

// Reads a script; false with the reason (and its line) when it is malformed or names a
// replacement it was not given.
bool ParseRegistryScript(std::string_view text, const RegistrarReplacements& replacements,
                         RegistryScript& script, std::string& error);

// The changes that register and unregister what the script describes.
void AddRegistration(const RegistryScript& script, platform::RegistryEdit& edit);
void AddUnregistration(const RegistryScript& script, platform::RegistryEdit& edit);

// The type library's registration under HKEY_CLASSES_ROOT: "TypeLib\{LIBID}\<version>" with its
// help string, "0\linux" (the library's path), "FLAGS" and "HELPDIR" (its folder), and
// "Interface\{IID}" for each interface with its name and its type library.
void AddTypeLibraryRegistration(const TypeLibraryInfo& library, const std::string& modulePath,
                                const std::string& helpFolder, platform::RegistryEdit& edit);
void AddTypeLibraryUnregistration(const TypeLibraryInfo& library, platform::RegistryEdit& edit);

// The result code of a registry status.
HRESULT RegistryResult(platform::RegistryStatus status);

} // namespace com
