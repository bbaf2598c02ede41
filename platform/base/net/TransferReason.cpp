/*
 * Turns a failed transfer's libcurl code into the reason shown to the user. A fixed table pairs
 * known codes with UTF-8 Chinese texts. TransferReasonText searches the table linearly and
 * converts the match to code page 936. Unless the row is marked as named by the client, it then
 * appends the transfer's own error text in brackets. A code outside the table gets a generic text
 * followed by the decimal code.
 */
#include "platform/base/net/TransferReason.h"

#include "platform/base/text/Locale.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <curl/curl.h>
#include <iterator>

namespace platform {

namespace {

// One row of the table, matched on code alone; the flag defaults to false, so only the last three
// rows set it.
struct TransferReason {
    int code;         // libcurl's
    const char* text; // UTF-8
    // The client names this failure itself ("larger than the limit", "cancelled"), in English for
    // the log: the Chinese says all of it, so the user reads no English gloss after it.
    bool namedByClient = false;
};

// Several TLS codes share one text, but each code appears once, so find_if's first match is the
// only match.
constexpr TransferReason kTransferReasons[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, "不支持这种地址"},
    {CURLE_URL_MALFORMAT, "地址的格式不正确"},
    {CURLE_COULDNT_RESOLVE_PROXY, "找不到代理服务器"},
    {CURLE_COULDNT_RESOLVE_HOST, "找不到服务器"},
    {CURLE_COULDNT_CONNECT, "无法连接到服务器，连接被拒绝或服务器无法到达"},
    {CURLE_OPERATION_TIMEDOUT, "连接超时"},
    {CURLE_SSL_CONNECT_ERROR, "无法建立安全连接 (TLS)"},
    {CURLE_PEER_FAILED_VERIFICATION, "服务器的证书无法验证"},
    {CURLE_SSL_CERTPROBLEM, "无法建立安全连接 (TLS)"},
    {CURLE_SSL_CIPHER, "无法建立安全连接 (TLS)"},
    {CURLE_SSL_CACERT_BADFILE, "无法读取验证证书所需的文件"},
    {CURLE_TOO_MANY_REDIRECTS, "服务器重定向的次数过多"},
    {CURLE_HTTP_RETURNED_ERROR, "服务器返回了错误状态"},
    {CURLE_GOT_NOTHING, "服务器没有回复"},
    {CURLE_WEIRD_SERVER_REPLY, "服务器的回复无法识别"},
    {CURLE_SEND_ERROR, "发送数据时连接中断"},
    {CURLE_RECV_ERROR, "接收数据时连接中断"},
    {CURLE_PARTIAL_FILE, "回复不完整"},
    {CURLE_FILESIZE_EXCEEDED, "回复超出允许的大小", true},
    {CURLE_WRITE_ERROR, "无法保存收到的数据", true},
    {CURLE_ABORTED_BY_CALLBACK, "传输已取消", true},
};

} // namespace

CString TransferReasonText(const HttpResult& result) {
    // Only the transfer error is read: a reply with status 404 and transferError 0 gives an empty
    // reason.
    if (result.transferError == 0) {
        return {};
    }
    const int code = result.transferError;
    CString reason;
    const auto known =
        std::find_if(std::begin(kTransferReasons), std::end(kTransferReasons),
                     [code](const TransferReason& entry) { return entry.code == code; });
    if (known != std::end(kTransferReasons)) {
        // Every piece of Chinese text, table row or generic text, goes through Cp936Text before it
        // is joined.
        reason = Cp936Text(known->text);
    } else {
        // For example, a code missing from the table such as 99 gives the generic text followed by
        // "99", built with printf-style %d.
        reason = Cp936Text("网络传输失败，错误 ") + CString(FormatC("%d", code).c_str());
    }
    // A code outside the table never counts as named by the client, so its libcurl text is still
    // appended.
    const bool namedByClient = known != std::end(kTransferReasons) && known->namedByClient;
    // An empty error text adds nothing, so a reason never ends in empty brackets.
    if (!result.error.empty() && !namedByClient) {
        reason += CString(" (") + CString(result.error) + ")";
    }
    return reason;
}

} // namespace platform
