#include "plugin/PluginSetup.h"

#include "engine/support/RegistryKey.h"
#include "platform/com/ServerLibrary.h"
#include "plugin/PluginIdentifiers.h"

namespace plugin {

CString ReadPluginPath() {
    CRegistryKey key;
    key.SetRootKey(HKEY_CURRENT_USER);
    if (!key.OpenKey(kPluginKey, false)) {
        return {};
    }
    return key.ReadString("Path", "");
}

bool IsPluginRegistered(platform::RegistryStore& registry, const std::string& libraryPath) {
    for (const CLSID& clsid : kClasses) {
        std::string server;
        std::string threadingModel;
        if (!com::ReadInprocServer(registry, clsid, server, threadingModel) ||
            !com::IsCanonicalServer(server, libraryPath)) {
            return false;
        }
    }
    return true;
}

HRESULT RegisterPluginLibrary(const std::string& libraryPath) {
    auto registerServer = reinterpret_cast<com::DllRegisterServerFunction>(
        com::FindServerExport(libraryPath, "DllRegisterServer", {}));
    return registerServer != nullptr ? registerServer() : CO_E_DLLNOTFOUND;
}

} // namespace plugin
