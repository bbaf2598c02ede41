#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::html {

// One part of a MIME archive, its body decoded from its transfer encoding.
struct MimePart {
    std::string contentType; // lower case, without parameters: "text/html"
    std::string charset;     // the Content-Type's charset parameter, as written
    std::string location;    // Content-Location, as written
    std::string contentId;   // Content-ID without its angle brackets
    std::string body;        // the bytes after quoted-printable or base64 decoding
};

// A saved web page archive (".mht"): a MIME message whose parts are the page and its resources.
// Nested multipart parts are flattened into one list in the order they appear.
class MhtArchive {
public:
    // Parses the archive; on failure returns nothing and says why in error (UTF-8, Chinese).
    static std::optional<MhtArchive> parse(std::string_view bytes, std::string& error);

    const std::vector<MimePart>& parts() const { return parts_; }
    // The page: the part the message names as its start, else its first HTML part, else its
    // first part.
    const MimePart* root() const;
    // The part an address refers to, resolved against base: by Content-Location, or by
    // Content-ID for a "cid:" address; null when the archive holds none.
    const MimePart* find(std::string_view address, std::string_view base) const;

private:
    std::vector<MimePart> parts_;
    std::string startId_; // the multipart/related "start" parameter, without angle brackets
};

// True when the archive's first line ends in a line feed without a carriage return before it.
bool HasBareLineFeeds(std::string_view bytes);
// The archive with every line feed that lacks its carriage return given one, as MIME wants.
std::string WithCrLfLineBreaks(std::string_view bytes);

// Transfer decodings, lenient as mail readers are: a malformed escape is kept as written,
// characters outside the base64 alphabet are skipped.
std::string DecodeQuotedPrintable(std::string_view text);
std::string DecodeBase64(std::string_view text);

} // namespace platform::html
