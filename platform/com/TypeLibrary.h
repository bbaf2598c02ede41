#pragma once

#include "platform/com/Unknown.h"

#include <span>

// A library's type information as a table it carries: its interfaces with their methods' names,
// numbers and help strings, and its classes. Dispatch reads it to call methods by name, and the
// registrar writes its registration from it. Texts are UTF-8.
namespace com {

struct MethodInfo {
    const char* name;
    DISPID id;
    const char* helpString;
};

struct InterfaceInfo {
    const char* name;
    IID iid;
    const char* helpString;
    std::span<const MethodInfo> methods;
};

struct ClassInfo {
    const char* name;
    CLSID clsid;
    const char* helpString;
    const InterfaceInfo* defaultInterface;
};

struct TypeLibraryInfo {
    const char* name;
    GUID libid;
    unsigned short majorVersion;
    unsigned short minorVersion;
    const char* helpString;
    std::span<const InterfaceInfo> interfaces;
    std::span<const ClassInfo> classes;
};

// The method of the interface with the number, or null.
const MethodInfo* FindMethod(const InterfaceInfo& info, DISPID id);

// GetIDsOfNames over the table: the first name is a method's, compared ignoring the case of ASCII
// letters; any further names (named arguments) are unknown, as the methods take none.
HRESULT GetIDsOfNames(const InterfaceInfo& info, const char16_t* const* names, unsigned count,
                      DISPID* ids);

// The dispatch part of an object whose methods the table describes: the argument checks of
// Invoke before the method runs.
HRESULT CheckInvoke(const InterfaceInfo& info, DISPID id, std::uint16_t flags,
                    const DISPPARAMS& params);

} // namespace com
