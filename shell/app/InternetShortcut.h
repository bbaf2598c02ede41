#pragma once

#include "platform/base/text/String.h"

// The target of an Internet shortcut file (".url"): the value of the first line whose key starts
// with "url" (any case), when "=" follows the key's first three letters, perhaps after blanks.
// Lines end at "\r\n" or at a lone "\n" (files written on Linux); each line and the value are
// trimmed. Empty when that first "url" line has no "=" right after "url", or when there is none.
CString ParseInternetShortcut(const CString& text);
