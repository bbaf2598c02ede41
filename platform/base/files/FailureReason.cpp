/*
 * Turns error codes into the reasons shown to users in code page 936. SystemReasonText looks the
 * number up in a fixed table, or falls back to a generic text with the number. It then appends the
 * system's English description in brackets. FailureReasonText maps the file layer's own IoError
 * values to fixed texts and passes IoError::System on to SystemReasonText.
 */
#include "platform/base/files/FailureReason.h"

#include "platform/base/text/Locale.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

// One row of the table. The lookup takes the first row with a matching code, so a number listed
// twice reads with the earlier row's text.
struct SystemReason {
    int code;
    const char* text; // UTF-8
};

// The error numbers that file, folder, process and network operations meet. Linux gives
// EWOULDBLOCK the number of EAGAIN, ENOTSUP that of EOPNOTSUPP and EDEADLOCK that of EDEADLK.
constexpr SystemReason kSystemReasons[] = {
    {ENOENT, "文件或文件夹不存在"},
    {EACCES, "没有访问权限"},
    {EPERM, "没有进行此操作的权限"},
    {ENOSPC, "磁盘空间不足"},
    {EDQUOT, "超出磁盘配额"},
    {EFBIG, "文件超出允许的大小"},
    {EROFS, "磁盘只读"},
    {EIO, "磁盘读写错误"},
    {EISDIR, "这是文件夹，不是文件"},
    {ENOTDIR, "路径中有一部分不是文件夹"},
    {EEXIST, "文件或文件夹已存在"},
    {ENOTEMPTY, "文件夹不是空的"},
    {ENAMETOOLONG, "文件名或路径过长"},
    {ELOOP, "符号链接层次过多"},
    {EXDEV, "不能在不同的磁盘之间移动"},
    {EMFILE, "程序打开的文件过多"},
    {ENFILE, "系统打开的文件过多"},
    {EBUSY, "文件或设备正忙"},
    {ETXTBSY, "文件正在被使用"},
    {EAGAIN, "暂时无法完成，请稍后再试"},
    {EINTR, "操作被中断"},
    {EINVAL, "参数无效"},
    {ENOMEM, "内存不足"},
    {EBADF, "文件未打开"},
    {EOVERFLOW, "文件过大，无法处理"},
    {ENXIO, "设备不存在"},
    {ENODEV, "设备不存在"},
    {ENOEXEC, "不是可以执行的程序"},
    {ENOSYS, "系统不支持此功能"},
    {EOPNOTSUPP, "不支持此操作"},
    {ENOLCK, "没有可用的文件锁"},
    {EDEADLK, "等待文件锁会造成死锁"},
    {EPIPE, "连接的另一端已关闭"},
    {ESTALE, "网络文件已失效"},
    {ETIMEDOUT, "连接超时"},
    {ECONNREFUSED, "连接被拒绝"},
    {ECONNRESET, "连接被对方重置"},
    {EADDRINUSE, "地址已被占用"},
    {EHOSTUNREACH, "无法到达主机"},
    {ENETUNREACH, "网络不可达"},
    {ENETDOWN, "网络已断开"},
};

} // namespace

CString SystemReasonText(int code) {
    CString reason;
    const auto known =
        std::find_if(std::begin(kSystemReasons), std::end(kSystemReasons),
                     [code](const SystemReason& entry) { return entry.code == code; });
    if (known != std::end(kSystemReasons)) {
        // The table holds UTF-8, and Cp936Text gives the code page the messages use.
        reason = Cp936Text(known->text);
    } else {
        // An unlisted number such as 9999 becomes the generic prefix followed by "9999".
        reason = Cp936Text("系统错误 ") + CString(FormatC("%d", code).c_str());
    }
    // strerrordesc_np gives the English text whatever the locale, so no other encoding slips in.
    if (const char* description = strerrordesc_np(code); description != nullptr) {
        reason += CString(" (") + description + ")";
    }
    return reason;
}

CString FailureReasonText(const IoStatus& status) {
    // Any value not handled here, including IoError::System, leaves the switch and is read as a
    // system error number.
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
    case IoError::Damaged:
        return Cp936Text("文件已损坏或不是这种文件");
    case IoError::System:
        break;
    }
    return SystemReasonText(status.SystemCode());
}

} // namespace platform
