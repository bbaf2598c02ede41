/*
 * Locates and calls into the in-process server library. FindServerExport resolves the given path
 * to its real path, loads it with dlopen and looks up one export; ReadServerResource and
 * CreateObjectByProgId build on it. CreateObjectByProgId walks the registry from a programmatic
 * identifier to a class identifier and then to its InprocServer32 entry. It calls the library's
 * class object only when that entry resolves to the same real path as libraryPath and names the
 * Apartment model. Each failure is passed to the optional trace sink as one line before returning.
 */
#include "platform/com/ServerLibrary.h"

#include "platform/base/files/Path.h"
#include "platform/base/process/SystemCalls.h"
#include "platform/base/text/String.h"
#include "platform/com/Guid.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <optional>

namespace com {
namespace {

// Calls the sink only when one was given, because calling an empty std::function throws
// std::bad_function_call.
void Tell(const TraceSink& trace, const std::string& line) {
    if (trace) {
        trace(line);
    }
}

bool SameText(const std::string& a, const char* b) {
    return CString(a.c_str()).CompareNoCase(b) == 0;
}

} // namespace

void* FindServerExport(const std::string& libraryPath, const char* exportName,
                       const TraceSink& trace) {
    // An empty real path is taken as no library, so dlopen is never tried on it; loading the
    // resolved name means the loaded file is the one IsCanonicalServer compares against.
    const std::string real = platform::RealPath(libraryPath);
    if (real.empty()) {
        Tell(trace, "no server library at " + libraryPath);
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
    // later call. RTLD_NODELETE keeps the library mapped although the handle is never closed.
    // Opening an already loaded path returns the same handle.
    void* library = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        // dlerror may return null, so an empty reason is used in its place to keep the
        // concatenation valid.
        const char* reason = ::dlerror();
        Tell(trace, "cannot load " + real + ": " + (reason != nullptr ? reason : ""));
        return nullptr;
    }
    // A null symbol is still returned; the callers' null checks cover a missing library and a
    // missing export alike.
    void* symbol = ::dlsym(library, exportName);
    if (symbol == nullptr) {
        Tell(trace, real + " does not export " + exportName);
    }
    return symbol;
}

bool ReadServerResource(const std::string& libraryPath, const char* type, unsigned id,
                        std::string& bytes, const TraceSink& trace) {
    auto getResource = reinterpret_cast<DllGetResourceFunction>(
        FindServerExport(libraryPath, "DllGetResource", trace));
    const char* data = nullptr;
    std::size_t size = 0;
    // The function is called only when it was found, and a successful call that leaves data null
    // still counts as no resource.
    if (getResource == nullptr || FAILED(getResource(type, id, &data, &size)) || data == nullptr) {
        Tell(trace, "no resource " + std::string(type) + " " + std::to_string(id));
        return false;
    }
    // Copies the bytes, so the caller's string does not point into the library's memory.
    bytes.assign(data, size);
    return true;
}

bool ReadInprocServer(platform::RegistryStore& registry, const CLSID& clsid, std::string& path,
                      std::string& threadingModel) {
    const std::string key = "CLSID\\" + FormatGuid(clsid) + "\\InprocServer32";
    platform::RegistryValue value;
    // The default value must be a plain or expandable string and non-empty; otherwise path and
    // threadingModel are left untouched.
    if (registry.QueryValue(HKEY_CLASSES_ROOT, key, "", value) != platform::RegistryStatus::Ok ||
        (value.type != REG_SZ && value.type != REG_EXPAND_SZ) ||
        platform::RegistryText(value).empty()) {
        return false;
    }
    path = platform::RegistryText(value);
    // Cleared first, so a missing or non-REG_SZ ThreadingModel reads as empty, which
    // CreateObjectByProgId then refuses.
    threadingModel.clear();
    if (registry.QueryValue(HKEY_CLASSES_ROOT, key, "ThreadingModel", value) ==
            platform::RegistryStatus::Ok &&
        value.type == REG_SZ) {
        threadingModel = platform::RegistryText(value);
    }
    return true;
}

bool IsCanonicalServer(const std::string& registeredPath, const std::string& libraryPath) {
    const std::string registered =
        platform::RealPath(platform::ToDiskPath(CString(registeredPath.c_str())));
    // An unresolvable registered path never matches, even when libraryPath also fails to resolve.
    return !registered.empty() && registered == platform::RealPath(libraryPath);
}

HRESULT CreateObjectByProgId(platform::RegistryStore& registry, std::string_view progId,
                             const std::string& libraryPath, const IID& iid, void** object,
                             const TraceSink& trace) {
    // *object is nulled right after the pointer check, so every later failure leaves it null.
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    const std::string name(progId);
    platform::RegistryValue value;
    if (name.empty() ||
        registry.QueryValue(HKEY_CLASSES_ROOT, name + "\\CLSID", "", value) !=
            platform::RegistryStatus::Ok ||
        value.type != REG_SZ) {
        Tell(trace, "class not registered: " + name);
        return REGDB_E_CLASSNOTREG;
    }
    // Text that does not parse as a GUID gives CO_E_CLASSSTRING rather than the not-registered
    // code.
    const std::optional<CLSID> clsid = ParseGuid(platform::RegistryText(value));
    if (!clsid) {
        Tell(trace, "malformed class of " + name + ": " + platform::RegistryText(value));
        return CO_E_CLASSSTRING;
    }
    std::string server;
    std::string threadingModel;
    if (!ReadInprocServer(registry, *clsid, server, threadingModel)) {
        Tell(trace, "no server registered for " + name);
        return REGDB_E_CLASSNOTREG;
    }
    // The registered path is only compared, never loaded: the load below always uses libraryPath,
    // so a registry entry naming another file cannot redirect it.
    if (!IsCanonicalServer(server, libraryPath)) {
        Tell(trace, "refused the server of " + name + ": " + server);
        return REGDB_E_CLASSNOTREG;
    }
    if (!SameText(threadingModel, "Apartment")) {
        Tell(trace, "refused the threading model of " + name + ": " + threadingModel);
        return REGDB_E_CLASSNOTREG;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(
        FindServerExport(libraryPath, "DllGetClassObject", trace));
    if (getClassObject == nullptr) {
        return CO_E_DLLNOTFOUND;
    }
    IClassFactory* factory = nullptr;
    // The factory comes back counted and is released right after CreateInstance, whatever that
    // returns.
    HRESULT result = getClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(result)) {
        Tell(trace, "no class object for " + name);
        return result;
    }
    result = factory->CreateInstance(nullptr, iid, object);
    factory->Release();
    if (FAILED(result)) {
        char code[16];
        // Eight upper-case hex digits, e.g. a result of 0x80004005 traces as 80004005.
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
        Tell(trace, "creating " + name + " failed: " + code);
    }
    return result;
}

} // namespace com
