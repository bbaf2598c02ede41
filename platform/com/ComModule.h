#pragma once

#include "platform/com/ComObject.h"

#include <span>

namespace com {

// One creatable class of a library: its identifier and how an object of it is made.
struct ClassEntry {
    CLSID clsid;
    HRESULT (*create)(IUnknown* outer, const IID& iid, void** object, ModuleLock& module);
};

// A library's module: its lock count and the map of its creatable classes, behind the exports
// that find class objects and say whether the library may be unloaded.
class ComModule {
public:
    explicit ComModule(std::span<const ClassEntry> classes) : classes_(classes) {}

    ModuleLock& Lock() { return lock_; }
    // The class object of a class of the map, asked for iid; CLASS_E_CLASSNOTAVAILABLE for any
    // other class. A class object holds a lock like an object, and LockServer adds locks.
    HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** object);
    // S_OK when no object, class object or server lock is left; S_FALSE otherwise.
    HRESULT CanUnloadNow() const { return lock_.Count() == 0 ? S_OK : S_FALSE; }

private:
    std::span<const ClassEntry> classes_;
    ModuleLock lock_;
};

} // namespace com
