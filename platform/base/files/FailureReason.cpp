#include "platform/base/files/FailureReason.h"

#include "platform/base/text/Locale.h"
#include "platform/base/text/Utf8Text.h"

#include <cerrno>

namespace platform {

CString FailureReasonText(const IoStatus& status) {
    switch (status.Error()) {
    case IoError::None:
        return {};
    case IoError::ShortRead:
        return Cp936Text("文件不完整");
    case IoError::NotOpen:
        return Cp936Text("文件未能打开");
    case IoError::BadPath:
        return Cp936Text("路径无效");
    case IoError::TooLarge:
        return Cp936Text("文件过大");
    case IoError::System:
        break;
    }
    switch (status.SystemCode()) {
    case ENOSPC:
        return Cp936Text("磁盘空间不足");
    case EDQUOT:
        return Cp936Text("超出磁盘配额");
    case EFBIG:
        return Cp936Text("文件超出允许的大小");
    case EACCES:
    case EPERM:
        return Cp936Text("没有访问权限");
    case EROFS:
        return Cp936Text("磁盘只读");
    case ENOENT:
        return Cp936Text("文件或文件夹不存在");
    case EIO:
        return Cp936Text("磁盘读写错误");
    default:
        return Cp936Text("系统错误 ") + CString(FormatC("%d", status.SystemCode()).c_str());
    }
}

} // namespace platform
