#pragma once

#include "platform/base/text/CodePage.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/TextRange.h"

#include <memory>
#include <string>
#include <string_view>

// Shared helpers of the HTML tests: pages and expectations are written as UTF-8 literals.
namespace html_test {

inline std::shared_ptr<platform::html::Document> Parse(std::string_view utf8) {
    return platform::html::Document::parse(platform::Utf8ToUtf16(utf8));
}

inline std::string U8(std::u16string_view utf16) {
    return platform::Utf16ToUtf8(utf16);
}

inline std::u16string U16(std::string_view utf8) {
    return platform::Utf8ToUtf16(utf8);
}

inline platform::html::TextRange BodyRange(platform::html::Document& document) {
    return *document.createBodyRange();
}

// A collapsed range at the start of the body, as a page walk begins.
inline platform::html::TextRange StartOfBody(platform::html::Document& document) {
    platform::html::TextRange range = BodyRange(document);
    range.setEndPoint(platform::html::EndPoint::EndToStart, range);
    return range;
}

// The body's inner HTML as UTF-8.
inline std::string BodyHtml(const platform::html::Document& document) {
    return U8(document.body()->innerHTML());
}

} // namespace html_test
