#pragma once

#include "platform/base/CString.h"
#include "platform/base/code_page.h"

#include <string_view>

// Code page 936 text from a UTF-8 literal, so that tests can spell Chinese text readably.
inline CString Gbk(std::string_view utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}
