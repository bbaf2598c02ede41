/*
 * Builds the failure messages for a user dictionary and tells which kind of failure a store is in.
 * The fixed texts are written as UTF-8 and converted to code page 936, and then the name and
 * reason are appended.
 */
#include "dictui/core/StoreMessages.h"

#include "engine/stores/UserDictFile.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/CodePage.h"

namespace dictui {

CString StoreFailureText(StoreFailure failure, const CString& dictName, const CString& reason) {
    // The name is put in as it is, never read as a format.
    if (failure == StoreFailure::Lock) {
        return CString(platform::Utf8ToCp936("词典 ")) + dictName +
               CString(platform::Utf8ToCp936(" 正被其他程序使用,请稍后再试!"));
    }
    const CString failed = CString(platform::Utf8ToCp936("写入词典 ")) + dictName;
    if (reason.IsEmpty()) {
        return failed + CString(platform::Utf8ToCp936(" 失败!"));
    }
    return failed + CString(platform::Utf8ToCp936(" 失败：")) + reason;
}

StoreFailure FailureOf(const CUserDictFile& store) {
    // A lock held by this thread shows the lock itself was had, so the failure lies in opening or
    // writing.
    return store.IsLockedByCallingThread() ? StoreFailure::Write : StoreFailure::Lock;
}

CString FlushFailureReason(const CUserDictFile& store) {
    return platform::FailureReasonText(store.LastWriteFailure());
}

} // namespace dictui
