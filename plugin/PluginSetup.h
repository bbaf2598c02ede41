#pragma once

#include "platform/base/process/RegistryStore.h"
#include "platform/base/text/String.h"
#include "platform/com/HResult.h"

#include <string>

// The plug-in's setup as the main program and the plug-in itself read it: the main program's
// folder in the registry, and whether the registry's classes lead to the canonical library.
namespace plugin {

// HKEY_CURRENT_USER "Software\Harvo\Pendrel" value "Path": empty when not configured.
CString ReadPluginPath();

// True when every class of the library is registered with the canonical library (libraryPath,
// on disk) as its server.
bool IsPluginRegistered(platform::RegistryStore& registry, const std::string& libraryPath);

// Registers the canonical library through its own DllRegisterServer; its code, or
// CO_E_DLLNOTFOUND when it cannot be loaded.
HRESULT RegisterPluginLibrary(const std::string& libraryPath);

} // namespace plugin
