#pragma once

#include "platform/base/text/String.h"

// A file name or path as every place shows it (folder tree, tabs, titles, questions, recent
// files): the name's characters (platform::DisplayPath) by FromQStringNearest's rule, so that a
// character the code page lacks shows as its nearest one, else "□", and a byte of the name that
// is no character as "□".
CString ShownName(const CString& name);
