// The library's exports: the class objects of its two classes, whether it may be unloaded, its
// registration and its resources. Nothing else leaves the library (exports.map).
#include "platform/base/text/CodePage.h"
#include "platform/com/ComModule.h"
#include "platform/com/Guid.h"
#include "platform/com/Registrar.h"
#include "plugin/PluginIdentifiers.h"
#include "web/plugin/PluginResources.h"
#include "web/plugin/RemarkHtml.h"
#include "web/plugin/SaveHtml.h"
#include "web/plugin/TypeTable.h"

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace {

template <class Object>
HRESULT Create(IUnknown* outer, const IID& iid, void** object, com::ModuleLock& module) {
    return com::CreateComObject<Object>(outer, iid, object, module);
}

constexpr com::ClassEntry kClassMap[] = {
    {plugin::kSaveHtmlClass, &Create<CSaveHtml>},
    {plugin::kRemarkHtmlClass, &Create<CRemarkHtml>},
};

com::ComModule& Module() {
    static com::ComModule module(kClassMap);
    return module;
}

// The library's own file, its symbolic links resolved, in code page 936; false when code page
// 936 cannot hold the path (it would be registered with '?' in place of its characters).
bool ModulePath(std::string& path, std::string& folder) {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&Module), &info) == 0 || info.dli_fname == nullptr) {
        return false;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(info.dli_fname, nullptr),
                                                     &std::free);
    if (real == nullptr) {
        return false;
    }
    const std::string disk = real.get();
    path = platform::Utf8ToCp936(disk);
    if (platform::Cp936ToUtf8(path) != disk) {
        return false;
    }
    folder = path.substr(0, path.rfind('/') + 1);
    return true;
}

// The three scripts, read with the library's replacements (its path and folder as ModulePath
// gives them).
bool ReadScripts(com::RegistryScript (&scripts)[3], std::string& modulePath, std::string& folder) {
    if (!ModulePath(modulePath, folder)) {
        return false;
    }
    const com::RegistrarReplacements replacements = {
        {"MODULE", modulePath},
        {"APPID", com::FormatGuid(plugin::kApplicationId)},
    };
    const unsigned ids[] = {plugin::kAppIdScript, plugin::kSaveHtmlScript,
                            plugin::kRemarkHtmlScript};
    for (int i = 0; i < 3; ++i) {
        const std::string* text = plugin::FindResource("REGISTRY", ids[i]);
        std::string error;
        if (text == nullptr || !com::ParseRegistryScript(*text, replacements, scripts[i], error)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return Module().CanUnloadNow();
}

__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,
                                                                 void** object) {
    return Module().GetClassObject(clsid, iid, object);
}

// The application identifier's script, then the classes' scripts and the type library, in one
// change of the registry: all of it or, on a failure, nothing.
__attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    com::RegistryScript scripts[3];
    std::string path;
    std::string folder;
    if (!ReadScripts(scripts, path, folder)) {
        return SELFREG_E_CLASS;
    }
    platform::RegistryEdit edit;
    for (const com::RegistryScript& script : scripts) {
        com::AddRegistration(script, edit);
    }
    com::AddTypeLibraryRegistration(plugin::kTypeLibrary, path, folder, edit);
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    return com::RegistryResult(registry.Apply(edit));
}

// The classes and the type library first, then the application identifier.
__attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    com::RegistryScript scripts[3];
    std::string path;
    std::string folder;
    if (!ReadScripts(scripts, path, folder)) {
        return SELFREG_E_CLASS;
    }
    platform::RegistryEdit edit;
    com::AddUnregistration(scripts[1], edit);
    com::AddUnregistration(scripts[2], edit);
    com::AddTypeLibraryUnregistration(plugin::kTypeLibrary, edit);
    com::AddUnregistration(scripts[0], edit);
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    return com::RegistryResult(registry.Apply(edit));
}

__attribute__((visibility("default"))) HRESULT
DllGetResource(const char* type, unsigned id, const char** data, std::size_t* size) {
    if (data == nullptr || size == nullptr) {
        return E_POINTER;
    }
    const std::string* resource = plugin::FindResource(type, id);
    if (resource == nullptr) {
        *data = nullptr;
        *size = 0;
        return E_INVALIDARG;
    }
    *data = resource->data();
    *size = resource->size();
    return S_OK;
}

} // extern "C"
