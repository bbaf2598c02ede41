#include "plugin/PluginSetup.h"

#include "engine/support/RegistryKey.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/com/ServerLibrary.h"
#include "plugin/PluginIdentifiers.h"

#include <filesystem>
#include <system_error>

namespace plugin {
namespace {

// The plug-in's context-menu entries: the key below MenuExt and the number of its script page.
struct MenuEntry {
    const char* key; // UTF-8
    int page;
};
constexpr MenuEntry kMenuEntries[] = {
    {"Software\\Microsoft\\Internet Explorer\\MenuExt\\Quorin词典:标注全文...", 211},
    {"Software\\Microsoft\\Internet Explorer\\MenuExt\\Quorin词典:标注选择...", 212},
    {"Software\\Microsoft\\Internet Explorer\\MenuExt\\Quorin词典:网页另存为...", 201},
};

// True only when "Path" and every menu entry were written; a failure does not stop the later
// entries from being tried.
bool WriteMenuAndPath(const CString& installationFolder) {
    CRegistryKey key;
    key.SetRootKey(HKEY_CURRENT_USER);
    bool written = key.OpenKey(kPluginKey, true) && key.WriteString("Path", installationFolder);
    for (const MenuEntry& entry : kMenuEntries) {
        CString page;
        page.Format("res://%s%s/%d", installationFolder.GetString(), kRegisteredLibraryName,
                    entry.page);
        // written is tested last so that one failed entry does not short-circuit the writes of the
        // entries after it.
        written = key.OpenKey(CString(platform::Utf8ToCp936(entry.key)), true) &&
                  key.WriteString("", page) && written;
    }
    return written;
}

} // namespace

CString ReadPluginPath() {
    CRegistryKey key;
    key.SetRootKey(HKEY_CURRENT_USER);
    // Opened with false where the writer passes true; a key that cannot be opened reads as an
    // empty path.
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
    // A library that cannot be loaded or lacks the export gives a null pointer and so
    // CO_E_DLLNOTFOUND.
    return registerServer != nullptr ? registerServer() : CO_E_DLLNOTFOUND;
}

std::string PluginLibraryIn(const CString& programsFolder) {
    if (programsFolder.IsEmpty()) {
        return {};
    }
    const std::string path = platform::ToDiskPath(programsFolder) + kLibraryFileName;
    std::error_code error;
    // The error_code overload makes a file system error answer "not a file" instead of throwing.
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

bool PluginNeedsRegistration(const std::string& libraryPath) {
    if (libraryPath.empty()) {
        return false;
    }
    if (ReadPluginPath().IsEmpty()) {
        return true;
    }
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    return !IsPluginRegistered(registry, libraryPath);
}

HRESULT RegisterPlugin(const CString& installationFolder, const std::string& libraryPath) {
    // The registry is written first, so "Path" and the menu keys are set even when the library's
    // registration then fails.
    const bool written = WriteMenuAndPath(installationFolder);
    if (!libraryPath.empty()) {
        const HRESULT registered = RegisterPluginLibrary(libraryPath);
        // The library's failure code takes precedence over a failed registry write.
        if (FAILED(registered)) {
            return registered;
        }
    }
    return written ? S_OK : E_FAIL;
}

} // namespace plugin
