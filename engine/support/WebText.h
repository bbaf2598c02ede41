#pragma once

#include <string>
#include <string_view>

// Dictionary text put into pages and addresses: the engine's word links, the look-up program's
// result page and the addresses built from words all use these two, so that no text of a
// dictionary or of the user can change a page's markup or an address's meaning.

// Appends text with '<', '>', '&', '"' and '\'' written as character references. Code page 936
// text passes unchanged otherwise: none of the five is ever a trail byte.
void AppendEscaped(std::string& out, std::string_view text);

// Appends code page 936 text as a URL component: its UTF-8 bytes, every byte but the unreserved
// ones (A-Z a-z 0-9 - . _ ~) as %XX with upper-case digits, so a blank is "%20".
void AppendPercentEncoded(std::string& out, std::string_view cp936);
