#pragma once

#include <string>
#include <string_view>

// Finding and undoing the character encoding of a page read from bytes: the byte-order mark
// decides first, then a charset the container declared (a MIME part's header), then the page's
// own meta charset, else UTF-8 when the bytes are valid UTF-8, else code page 936.
namespace platform::html {

// Page bytes ready for the HTML parser: either converted to UTF-8 here, or left as they are with
// the name of the encoding the parser is to convert from.
struct PageBytes {
    std::string bytes;
    std::string encoding; // a name the parser knows: "UTF-8", "windows-1252", "big5"...
};

PageBytes DecodePageBytes(std::string_view bytes, std::string_view declaredCharset = {});

// The charset named by the first meta element that names one, within the first
// kMetaScanLimit bytes; empty when there is none.
std::string FindMetaCharset(std::string_view bytes);

// Bytes scanned for a meta charset. Browsers scan 1024; pages saved with long heads name their
// charset later, and 4096 still keeps the scan to the head of any page.
constexpr size_t kMetaScanLimit = 4096;

} // namespace platform::html
