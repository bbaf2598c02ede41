#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/TypeLibrary.h"

namespace com {

// An object whose interface is a dual interface described by an entry of its library's type
// table: calls by name go through the table to CallMethod.
template <class Interface>
class DispatchObject : public ComObject<Interface> {
public:
    HRESULT GetTypeInfoCount(unsigned* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(unsigned index, const InterfaceInfo** info) override {
        if (info == nullptr) {
            return E_POINTER;
        }
        *info = index == 0 ? &info_ : nullptr;
        return index == 0 ? S_OK : E_INVALIDARG;
    }
    HRESULT GetIDsOfNames(const char16_t* const* names, unsigned count, DISPID* ids) override {
        return com::GetIDsOfNames(info_, names, count, ids);
    }
    HRESULT Invoke(DISPID id, std::uint16_t flags, const DISPPARAMS& params) override {
        const HRESULT checked = CheckInvoke(info_, id, flags, params);
        return FAILED(checked) ? checked : CallMethod(id);
    }

protected:
    DispatchObject(IUnknown* outer, ModuleLock& module, const InterfaceInfo& info)
        : ComObject<Interface>(outer, module), info_(info) {}

    // Runs the method with the number, which the table holds.
    virtual HRESULT CallMethod(DISPID id) = 0;
    // The interface itself and IDispatch.
    void* FindInterface(const IID& iid) override {
        if (iid == info_.iid || iid == IID_IDispatch) {
            return static_cast<Interface*>(this);
        }
        return nullptr;
    }

private:
    const InterfaceInfo& info_;
};

} // namespace com
