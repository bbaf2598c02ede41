#pragma once

#include "platform/base/text/String.h"

class CUserDictFile;

// The one pair of messages for a user dictionary that could not be changed, shared by every
// dialog that writes to one. Texts are code page 936; they are shown as errors (ShowError).
namespace dictui {

enum class StoreFailure {
    Lock,  // the dictionary's lock could not be had (another program holds it)
    Write, // the lock was held, but the store was not open or a write failed
};

// "词典 <name> 正被其他程序使用,请稍后再试!" or "写入词典 <name> 失败!"; with a reason (a write
// that failed says why): "写入词典 <name> 失败：<reason>".
CString StoreFailureText(StoreFailure failure, const CString& dictName, const CString& reason = {});
// Why an operation on the store just failed: Lock when the calling thread does not hold the
// store's lock, Write otherwise.
StoreFailure FailureOf(const CUserDictFile& store);
// Why the store's last flush failed, in words (platform::FailureReasonText); empty when it gave no
// reason.
CString FlushFailureReason(const CUserDictFile& store);

} // namespace dictui
