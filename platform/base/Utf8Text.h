#pragma once

#include "platform/base/CString.h"
#include "platform/base/CodePage.h"

// The dialogs' own texts are UTF-8 in the source; messages go to UiServices in code page 936.
inline CString Cp936Text(const char* utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}
