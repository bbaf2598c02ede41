/*
 * Answers dispatch questions from a static method table. FindMethod and CheckInvoke look a method
 * up by its number, and GetIDsOfNames maps one name to a number with ASCII case folding.
 */
#include "platform/com/TypeLibrary.h"

namespace com {
namespace {

// Folds only ASCII capitals; other UTF-16 units, non-ASCII letters included, must match exactly.
char16_t FoldAscii(char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

// Both texts must end at the same index, so "Save" does not match "SaveAll"; each char of the
// method name is widened before folding.
bool SameNameIgnoringCase(const char* method, const char16_t* name) {
    std::size_t i = 0;
    for (; method[i] != '\0'; ++i) {
        if (name[i] == u'\0' || FoldAscii(name[i]) != FoldAscii(static_cast<char16_t>(method[i]))) {
            return false;
        }
    }
    return name[i] == u'\0';
}

} // namespace

const MethodInfo* FindMethod(const InterfaceInfo& info, DISPID id) {
    for (const MethodInfo& method : info.methods) {
        if (method.id == id) {
            return &method;
        }
    }
    return nullptr;
}

HRESULT GetIDsOfNames(const InterfaceInfo& info, const char16_t* const* names, unsigned count,
                      DISPID* ids) {
    if (names == nullptr || ids == nullptr || count == 0) {
        return E_INVALIDARG;
    }
    HRESULT result = S_OK;
    // Preset to unknown, so a null first name or no match leaves DISPID_UNKNOWN. When several
    // methods match, the later one in the table wins.
    ids[0] = DISPID_UNKNOWN;
    if (names[0] != nullptr) {
        for (const MethodInfo& method : info.methods) {
            if (SameNameIgnoringCase(method.name, names[0])) {
                ids[0] = method.id;
            }
        }
    }
    if (ids[0] == DISPID_UNKNOWN) {
        result = DISP_E_UNKNOWNNAME;
    }
    // Every further name is answered unknown and forces DISP_E_UNKNOWNNAME, even when the method
    // name matched.
    for (unsigned i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT CheckInvoke(const InterfaceInfo& info, DISPID id, std::uint16_t flags,
                    const DISPPARAMS& params) {
    // A number absent from the table and a call without the DISPATCH_METHOD bit both give
    // DISP_E_MEMBERNOTFOUND.
    if (FindMethod(info, id) == nullptr || (flags & DISPATCH_METHOD) == 0) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Any argument, positional or named, is refused.
    if (params.cArgs != 0 || params.cNamedArgs != 0) {
        return DISP_E_BADPARAMCOUNT;
    }
    return S_OK;
}

} // namespace com
