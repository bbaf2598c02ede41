#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

namespace platform {

// Why something failed, as the messages of the programs give it to the user (code page 936). A
// reason is always Chinese; a system error number is followed by the system's own text in
// brackets, which names the error exactly for anyone who looks it up:
// "文件或文件夹不存在 (No such file or directory)". Messages put the reason after a colon
// behind what failed: "无法写入文件 /tmp/a.htm：磁盘空间不足 (No space left on device)".

// The reason of the system error number code; a number without a text of its own here is
// "系统错误 <number>" with the system's text.
CString SystemReasonText(int code);

// Why a file operation failed: SystemReasonText for a failed system call, a Chinese text for the
// file layer's own failures ("文件不完整" for a file that ends early, ...); empty for success.
CString FailureReasonText(const IoStatus& status);

} // namespace platform
