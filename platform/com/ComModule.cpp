/*
 * Implements the class-object export of ComModule. GetClassObject finds the entry for a CLSID,
 * wraps it in a ClassFactory and hands out the asked interface. The factory holds a module lock
 * for its life through ComObject, and CreateInstance passes its arguments to the entry's create
 * function together with that same lock.
 */
#include "platform/com/ComModule.h"

namespace com {
namespace {

// The class object of one entry of the map.
class ClassFactory final : public ComObject<IClassFactory> {
public:
    ClassFactory(const ClassEntry& entry, ModuleLock& module)
        : ComObject(nullptr, module), module_(module), entry_(entry) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        return entry_.create(outer, iid, object, module_);
    }
    HRESULT LockServer(bool lock) override {
        if (lock) {
            module_.Lock();
        } else {
            module_.Unlock();
        }
        return S_OK;
    }

protected:
    void* FindInterface(const IID& iid) override {
        return iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
    }

private:
    ModuleLock& module_;
    const ClassEntry& entry_;
};

} // namespace

HRESULT ComModule::GetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    for (const ClassEntry& entry : classes_) {
        if (entry.clsid == clsid) {
            auto* factory = new (std::nothrow) ClassFactory(entry, lock_);
            if (factory == nullptr) {
                return E_OUTOFMEMORY;
            }
            // The temporary reference keeps the new factory alive through QueryInterface; if the
            // query fails, Release drops the count to zero and deletes the factory.
            IUnknown* identity = factory->InnerUnknown();
            identity->AddRef();
            const HRESULT result = identity->QueryInterface(iid, object);
            identity->Release();
            return result;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace com
