#include "dictui/core/StoreMessages.h"

#include "engine/stores/UserDictFile.h"
#include "platform/base/text/CodePage.h"

namespace dictui {

CString StoreFailureText(StoreFailure failure, const CString& dictName) {
    // The name is put in as it is, never read as a format.
    if (failure == StoreFailure::Lock) {
        return CString(platform::Utf8ToCp936("词典 ")) + dictName +
               CString(platform::Utf8ToCp936(" 正被其他程序使用,请稍后再试!"));
    }
    return CString(platform::Utf8ToCp936("写入词典 ")) + dictName +
           CString(platform::Utf8ToCp936(" 失败!"));
}

StoreFailure FailureOf(const CUserDictFile& store) {
    return store.IsLockedByCallingThread() ? StoreFailure::Write : StoreFailure::Lock;
}

} // namespace dictui
