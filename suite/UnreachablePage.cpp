/*
 * Builds one self-contained UTF-8 HTML page: the caller's title, used both as the page title and
 * as its heading, then the description, each escaped, then a fixed offline notice.
 */
#include "suite/UnreachablePage.h"

#include "engine/config/XML.h"

namespace {

// Passes through CString because that is the type EscapeXmlText takes.
std::string Escaped(std::string_view text) {
    return EscapeXmlText(CString(std::string(text))).str();
}

} // namespace

std::string UnreachablePaneHtml(std::string_view title, std::string_view whatItShows) {
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" +
           Escaped(title) +
           "</title><style>body{font-family:sans-serif;margin:1em;color:#333;line-height:1.5}"
           "h1{font-size:1.1em;color:#2e7d4f}p.offline{color:#888}</style></head><body><h1>" +
           Escaped(title) + "</h1><p>" + Escaped(whatItShows) +
           "</p><p class=\"offline\">现在无法打开这个页面：电脑没有连接网络（离线），"
           "或者网站暂时无法访问。连接网络后重新启动程序即可显示。</p></body></html>";
}
