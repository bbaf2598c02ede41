#pragma once

#include "platform/base/process/RegistryStore.h"
#include "platform/com/Unknown.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// In-process servers: libraries that make objects through the standard exports, loaded only from
// the one file the program trusts (its canonical library), whatever the registry names.
namespace com {

// The exports of a server library.
using DllGetClassObjectFunction = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
// The library's resource of a type ("HTML", "REGISTRY") and number: its bytes, which stay valid
// while the library is loaded. E_INVALIDARG for a resource it does not have.
using DllGetResourceFunction = HRESULT (*)(const char* type, unsigned id, const char** data,
                                           std::size_t* size);

// Where failures are told (the trace log); may be empty.
using TraceSink = std::function<void(const std::string& line)>;

// The canonical library, loaded once (RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE: it stays mapped for
// the rest of the process, so objects and texts it gave out stay valid). libraryPath is a path on
// disk. Null when it cannot be loaded or lacks the export.
void* FindServerExport(const std::string& libraryPath, const char* exportName,
                       const TraceSink& trace);

// A copy of the library's resource; false when there is none.
bool ReadServerResource(const std::string& libraryPath, const char* type, unsigned id,
                        std::string& bytes, const TraceSink& trace);

// The server path and threading model that the registry gives for a class: HKEY_CLASSES_ROOT
// "CLSID\{…}\InprocServer32" (code page 936 texts). False when the key or its path is missing.
bool ReadInprocServer(platform::RegistryStore& registry, const CLSID& clsid, std::string& path,
                      std::string& threadingModel);

// True when the registered path (code page 936) names the canonical library: both resolve to the
// same real path.
bool IsCanonicalServer(const std::string& registeredPath, const std::string& libraryPath);

// Creates an object by its programmatic identifier (code page 936): HKEY_CLASSES_ROOT
// "<progId>\CLSID" gives the class, its "InprocServer32" must name the canonical library (real
// paths compared) with the threading model "Apartment"; the library's class object then makes the
// object, asked for iid. REGDB_E_CLASSNOTREG when the registry does not lead there,
// CO_E_DLLNOTFOUND when the library cannot be loaded; each failure is told to trace.
HRESULT CreateObjectByProgId(platform::RegistryStore& registry, std::string_view progId,
                             const std::string& libraryPath, const IID& iid, void** object,
                             const TraceSink& trace);

} // namespace com
