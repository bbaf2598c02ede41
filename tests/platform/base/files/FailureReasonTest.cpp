/*
 * Checks the reason text shown for a failed file operation: a Chinese reason passed through
 * Cp936Text, followed for system errors by the system's own text in parentheses. SystemReasonText
 * takes an errno value directly. FailureReasonText takes an IoStatus, which the tests build from a
 * system code, from one of the file layer's IoError values, or take from a real
 * ReplaceFileAtomically call. A success status gives an empty text.
 */
#include "platform/base/files/FailureReason.h"

#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

using platform::FailureReasonText;
using platform::IoError;
using platform::IoStatus;
using platform::SystemReasonText;

namespace {

// One row of the system-error table; the expected result is the reason converted by Cp936Text,
// then the system text appended in parentheses.
struct ReasonCase {
    int code;
    const char* reason; // UTF-8
    const char* system; // the system's own text
};

TEST(FailureReasonTest, CommonSystemErrorsReadInChineseWithTheSystemsText) {
    const ReasonCase cases[] = {
        {ENOENT, "文件或文件夹不存在", "No such file or directory"},
        {EACCES, "没有访问权限", "Permission denied"},
        {EPERM, "没有进行此操作的权限", "Operation not permitted"},
        {ENOSPC, "磁盘空间不足", "No space left on device"},
        {EDQUOT, "超出磁盘配额", "Disk quota exceeded"},
        {EFBIG, "文件超出允许的大小", "File too large"},
        {EROFS, "磁盘只读", "Read-only file system"},
        {EIO, "磁盘读写错误", "Input/output error"},
        {EISDIR, "这是文件夹，不是文件", "Is a directory"},
        {ENOTDIR, "路径中有一部分不是文件夹", "Not a directory"},
        {EEXIST, "文件或文件夹已存在", "File exists"},
        {ENOTEMPTY, "文件夹不是空的", "Directory not empty"},
        {ENAMETOOLONG, "文件名或路径过长", "File name too long"},
        {ELOOP, "符号链接层次过多", "Too many levels of symbolic links"},
        {EXDEV, "不能在不同的磁盘之间移动", "Invalid cross-device link"},
        {EMFILE, "程序打开的文件过多", "Too many open files"},
        {ENFILE, "系统打开的文件过多", "Too many open files in system"},
        {EBUSY, "文件或设备正忙", "Device or resource busy"},
        {ETXTBSY, "文件正在被使用", "Text file busy"},
        {EWOULDBLOCK, "暂时无法完成，请稍后再试", "Resource temporarily unavailable"},
        {ENOTSUP, "不支持此操作", "Operation not supported"},
        {ETIMEDOUT, "连接超时", "Connection timed out"},
        {ECONNREFUSED, "连接被拒绝", "Connection refused"},
        {EADDRINUSE, "地址已被占用", "Address already in use"},
    };
    // Each code goes through both entry points and both must give the same text. The system text
    // is streamed on failure so the broken row can be told apart.
    for (const ReasonCase& entry : cases) {
        const CString expected = Cp936Text(entry.reason) + " (" + entry.system + ")";
        EXPECT_EQ(SystemReasonText(entry.code), expected) << entry.system;
        // The operation and path given to FromSystem do not show in the reason; only the code
        // decides it.
        EXPECT_EQ(FailureReasonText(IoStatus::FromSystem(entry.code, "open", "/a")), expected)
            << entry.system;
    }
}

TEST(FailureReasonTest, AnErrorWithoutAChineseTextGivesItsNumberAndTheSystemsText) {
    EXPECT_EQ(SystemReasonText(EDOM), Cp936Text("系统错误 ") + std::to_string(EDOM).c_str() +
                                          " (Numerical argument out of domain)");
    // A code with no system text gets only its number after the Chinese prefix, with no
    // parenthesised part.
    EXPECT_EQ(SystemReasonText(100000), Cp936Text("系统错误 100000"));
}

TEST(FailureReasonTest, TheFileLayersOwnFailuresReadInChinese) {
    const struct {
        IoError error;
        const char* reason;
    } cases[] = {
        {IoError::ShortRead, "文件不完整"},
        {IoError::NotOpen, "文件未能打开"},
        {IoError::BadPath, "路径无效"},
        {IoError::TooLarge, "文件过大"},
        {IoError::Damaged, "文件已损坏或不是这种文件"},
    };
    for (const auto& entry : cases) {
        // File-layer failures carry no system code, so their reason has no parenthesised system
        // text.
        EXPECT_EQ(FailureReasonText(IoStatus::Failure(entry.error, "read", "/a")),
                  Cp936Text(entry.reason));
    }
    EXPECT_TRUE(FailureReasonText(IoStatus::Ok()).IsEmpty());
}

TEST(FailureReasonTest, AFailedWriteOfARealFileGivesTheChineseReason) {
    const TemporaryFolder folder;
    // The path lies under a folder that does not exist, so the save fails with ENOENT and gives
    // the same reason the table gives for that code.
    const IoStatus written =
        platform::ReplaceFileAtomically(CString((folder.path() + "/none/a.htm").c_str()), "x");
    ASSERT_FALSE(written.IsOk());
    EXPECT_EQ(FailureReasonText(written),
              Cp936Text("文件或文件夹不存在 (No such file or directory)"));
}

} // namespace
