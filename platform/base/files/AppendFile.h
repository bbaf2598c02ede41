#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <string_view>

namespace platform {

// Appends bytes to the end of the file in one write, creating the file when it is missing
// (mode 0666 less the umask). The file is opened for appending, so that what several threads or
// processes append at the same time never mixes inside one call's bytes. Nothing stays open
// between calls.
IoStatus AppendToFile(const CString& path, std::string_view bytes);

} // namespace platform
