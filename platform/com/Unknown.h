#pragma once

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <cstdint>

// The three interfaces every object of the component layer builds on, with their methods in the
// original platform's order. An interface pointer is an object pointer; the caller releases every
// pointer it was given.

struct IUnknown {
    // Puts a counted pointer to the interface into *object, or null with E_NOINTERFACE. Asking
    // any interface of one object for IUnknown gives the same pointer: its identity.
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

using DISPID = std::int32_t;
inline constexpr DISPID DISPID_UNKNOWN = -1;
// Invoke's kind of call: a method.
inline constexpr std::uint16_t DISPATCH_METHOD = 1;

// The arguments of a dispatched call. The methods of this layer take none, so only the counts
// are carried.
struct DISPPARAMS {
    unsigned cArgs = 0;
    unsigned cNamedArgs = 0;
};

namespace com {
struct InterfaceInfo;
}

// Calls by name: a script finds a method's number by its name and calls it by that number.
struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(unsigned* count) = 0;
    // The interface's entry of the type library.
    virtual HRESULT GetTypeInfo(unsigned index, const com::InterfaceInfo** info) = 0;
    // The numbers of the names (ignoring case); DISP_E_UNKNOWNNAME with DISPID_UNKNOWN for a name
    // the interface does not have.
    virtual HRESULT GetIDsOfNames(const char16_t* const* names, unsigned count, DISPID* ids) = 0;
    // Calls the method and returns its own result; DISP_E_MEMBERNOTFOUND for another number or
    // kind of call, DISP_E_BADPARAMCOUNT for arguments the method does not take.
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, const DISPPARAMS& params) = 0;

protected:
    ~IDispatch() = default;
};

// Makes the objects of one class.
struct IClassFactory : IUnknown {
    // A new object; outer is the object that aggregates it (it may then ask only for IUnknown).
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    // Keeps the library loaded (lock) or lets it go.
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The platform's identifiers of the three interfaces.
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
