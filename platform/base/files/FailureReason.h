#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

namespace platform {

// Why a file operation failed, in Chinese for the user (code page 936): "磁盘空间不足" for a
// full disk, "文件超出允许的大小" for a file-size limit, and so on; the system's number for a
// failure without a text of its own; empty for success.
CString FailureReasonText(const IoStatus& status);

} // namespace platform
