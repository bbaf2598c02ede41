#pragma once

#include "platform/base/process/RegistryStore.h"
#include "platform/base/text/String.h"
#include "platform/com/HResult.h"

#include <string>

// The plug-in's setup as the programs and the plug-in itself read it: the installation folder
// in the registry, whether the registry's classes lead to the canonical library, and the
// registration that an installation writes and the repair writes again.
namespace plugin {

// HKEY_CURRENT_USER "Software\Harvo\Pendrel" value "Path": empty when not configured.
CString ReadPluginPath();

// True when every class of the library is registered with the canonical library (libraryPath,
// on disk) as its server.
bool IsPluginRegistered(platform::RegistryStore& registry, const std::string& libraryPath);

// Registers the canonical library through its own DllRegisterServer; its code, or
// CO_E_DLLNOTFOUND when it cannot be loaded.
HRESULT RegisterPluginLibrary(const std::string& libraryPath);

// The plug-in's library in the programs' folder (ending in '/'), or empty when it is not there.
std::string PluginLibraryIn(const CString& programsFolder);

// True when the library (none when empty: nothing to set up) is not set up in the user's
// registry: "Path" is empty, or a class is missing or leads to another file.
bool PluginNeedsRegistration(const std::string& libraryPath);

// Sets the plug-in up for the installation folder (ending in '/'), as an installation does:
// "Path" and the three context-menu keys, each naming the plug-in's page in that folder, then the
// library's own registration of its classes (none without a library). S_OK, the library's
// failure, or E_FAIL when a registry write failed.
HRESULT RegisterPlugin(const CString& installationFolder, const std::string& libraryPath);

} // namespace plugin
