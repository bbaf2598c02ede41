#pragma once

#include <string>
#include <string_view>

// Addresses inside saved pages: resolving a link against the page's address, the way browsers
// do for the absolute and relative forms that saved pages use.
namespace platform::html {

// The address of relative seen from base; relative unchanged when it has a scheme. The fragment
// ("#...") is dropped.
std::string ResolveUrl(std::string_view base, std::string_view relative);

// %XX escapes decoded to bytes; a malformed escape is kept as written.
std::string PercentDecode(std::string_view text);

// A file path as a "file://" address, bytes outside the unreserved set and '/' escaped.
std::string FileUrl(std::string_view utf8Path);

// The local path of a "file:" address, its escapes decoded ("file:///a/b%20c.htm" and
// "file://localhost/a/b%20c.htm" are "/a/b c.htm"); empty for any other address.
std::string LocalPathOfFileUrl(std::string_view address);

} // namespace platform::html
