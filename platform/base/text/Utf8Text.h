#pragma once

#include "platform/base/text/CodePage.h"
#include "platform/base/text/String.h"

// Our own texts are UTF-8 in the source; in memory and on their way to the user they are code
// page 936, as all text is.
inline CString Cp936Text(const char* utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}
