#pragma once

#include "platform/base/net/HttpClient.h"
#include "platform/base/text/String.h"

namespace platform {

// Why a transfer failed, in the one form of reasons the programs give the user (code page 936):
// a Chinese text for the common failures (host not found, connection refused, time-out, secure
// connection, redirects, size limit), then the transfer's own text in brackets, which names the
// failure exactly: "找不到服务器 (Couldn't resolve host name)"; a failure the client names itself
// (the size limit, a cancel, a download not written) reads in Chinese alone, its English being
// for the log. Another failed transfer is "网络传输失败" with its code; empty when the transfer
// itself did not fail (result.transferError 0), whatever the status.
CString TransferReasonText(const HttpResult& result);

} // namespace platform
