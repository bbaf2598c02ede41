#pragma once

#include "platform/html/HtmlDocument.h"

#include <memory>
#include <string>

class CString;

// Pages read from disk without a browser: an HTML file or an ".mht" archive, with the documents
// of its first-level frames, and its page text. Nothing is fetched from the network and no script
// runs.
namespace platform::html {

struct LoadedPage {
    std::shared_ptr<Document> document; // null on failure
    std::string error;                  // why it failed (UTF-8, Chinese)
};

// Loads a page file (path in code page 936). A name ending in ".mht" or ".mhtml" (any case) is
// read as a MIME archive, any other as HTML. Frames and inline frames of the page get the
// documents they show when those can be read without leaving the page: a file beside the page or
// in a folder below it, a part of the same archive, or an empty frame; other frames stay
// unreadable.
LoadedPage LoadPageFile(const CString& path);

// The text of a page as the word statistics take it: the body text followed by "\r\n", then for
// each readable frame its body text followed by "\r\n"; code page 936.
CString PageText(const Document& document);
// The same text in UTF-16, its letters as the page has them.
std::u16string PageTextUtf16(const Document& document);

// LoadPageFile and PageText in one; false with the reason in error when the file cannot be read.
bool ExtractPageText(const CString& path, CString& text, std::string& error);

// Page files larger than this are refused, so that a stray file cannot exhaust memory.
constexpr size_t kMaxPageFileBytes = 64 * 1024 * 1024;

} // namespace platform::html
