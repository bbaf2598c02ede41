/*
 * Checks TransferReasonText, which turns an HttpResult's curl error code into a Chinese reason in
 * code page 936. Common codes get a fixed text followed by the transfer's own English in
 * parentheses. Failures the client raises itself get the Chinese text alone. Any other code gets a
 * generic text that carries the number, and code 0 gives an empty string.
 */
#include "platform/base/net/TransferReason.h"

#include "platform/base/text/Utf8Text.h"

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace {

TEST(TransferReasonTest, CommonTransferFailuresReadInChineseWithTheTransfersOwnText) {
    const struct {
        int code;
        const char* error;  // the transfer's own text
        const char* reason; // UTF-8
    } cases[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "Couldn't resolve host name",
         "找不到服务器 (Couldn't resolve host name)"},
        {CURLE_COULDNT_CONNECT, "Couldn't connect to server",
         "无法连接到服务器，连接被拒绝或服务器无法到达 (Couldn't connect to server)"},
        {CURLE_OPERATION_TIMEDOUT, "Timeout was reached", "连接超时 (Timeout was reached)"},
        {CURLE_SSL_CONNECT_ERROR, "SSL connect error",
         "无法建立安全连接 (TLS) (SSL connect error)"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL peer certificate or SSH remote key was not OK",
         "服务器的证书无法验证 (SSL peer certificate or SSH remote key was not OK)"},
        {CURLE_TOO_MANY_REDIRECTS, "Number of redirects hit maximum amount",
         "服务器重定向的次数过多 (Number of redirects hit maximum amount)"},
        // Failures the client names itself: its English is for the log only.
        {CURLE_FILESIZE_EXCEEDED, "larger than the limit", "回复超出允许的大小"},
        {CURLE_ABORTED_BY_CALLBACK, "cancelled", "传输已取消"},
        {CURLE_WRITE_ERROR, "cannot write the download", "无法保存收到的数据"},
        {CURLE_LDAP_CANNOT_BIND, "LDAP: cannot bind", "网络传输失败，错误 38 (LDAP: cannot bind)"},
        {0, "status 404", ""},
    };
    for (const auto& c : cases) {
        platform::HttpResult result;
        result.transferError = c.code;
        result.error = c.error;
        // The expected reasons are written in UTF-8 and converted with Cp936Text, so the
        // comparison is between code page bytes.
        EXPECT_EQ(platform::TransferReasonText(result), Cp936Text(c.reason)) << c.error;
    }
}

} // namespace
