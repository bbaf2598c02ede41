/*
 * Turns the addresses of result-page links into actions and builds online and add-on addresses
 * from words. Every prefix test goes through one case-folding comparison. The word of a "play:" or
 * "qn-lookup:" link is percent-decoded, read as UTF-8 and re-encoded into code page 936, and a
 * word that does not survive that round trip is dropped whole.
 */
#include "lookup/results/core/ResultLinks.h"

#include "engine/support/WebText.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/PlainTextCodec.h"
#include "platform/html/Url.h"

#include <string>

namespace {

constexpr std::string_view kPlay = "play:";
constexpr std::string_view kLookUp = "qn-lookup:";
constexpr const char* kWordMarker = "::WORD";

// Only the text's ASCII capitals are folded; the prefix is compared as written, so it must be
// lower case. Bytes of two-byte characters lie at 0x80 or above and never fold. For example,
// "PLAY:x" matches "play:" because 'P' folds to 'p'.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
        if (ch != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<CString> DecodeLinkWord(std::string_view encoded) {
    std::u16string text = platform::Utf8ToUtf16(platform::html::PercentDecode(encoded));
    // Ill-formed UTF-8 decodes to U+FFFD, which code page 936 cannot hold either.
    std::u32string unmappable;
    std::string cp936 = platform::EncodeCp936Checked(text, unmappable);
    // The word is refused as a whole rather than with characters left out, so no action ever runs
    // on part of a word.
    if (!unmappable.empty() || text.find(u'\uFFFD') != std::u16string::npos) {
        return std::nullopt;
    }
    return CString(cp936);
}

ResultLink ClassifyResultLink(const CString& address) {
    std::string_view text = address.view();
    if (StartsWithNoCase(text, kPlay)) {
        // The prefix has the same length in any case, so "Qn-Lookup:%E4%BD%A0" gives LookUp with
        // 你.
        return {ResultLink::Speak, DecodeLinkWord(text.substr(kPlay.size()))};
    }
    if (StartsWithNoCase(text, kLookUp)) {
        return {ResultLink::LookUp, DecodeLinkWord(text.substr(kLookUp.size()))};
    }
    if (StartsWithNoCase(text, "http:") || StartsWithNoCase(text, "https:")) {
        return {ResultLink::OpenExternal, std::nullopt};
    }
    // The default link is Load with no word.
    return {};
}

bool IsSpeakLink(const CString& address) {
    return StartsWithNoCase(address.view(), kPlay);
}

std::optional<CString> OnlineDictionaryAddress(const CString& urlTemplate, const CString& word,
                                               CString& why) {
    std::string encoded;
    AppendPercentEncoded(encoded, word.view());
    // The template is copied, so the caller's text stays as it is, and Replace puts the word in at
    // every marker.
    CString address = urlTemplate;
    address.Replace(kWordMarker, CString(encoded));
    std::string_view text = address.view();
    // The scheme is tested after the word is put in, so it judges the address that would actually
    // be loaded.
    if (!StartsWithNoCase(text, "http://") && !StartsWithNoCase(text, "https://")) {
        why = "Online dictionary address is not http or https: " + address;
        return std::nullopt;
    }
    return address;
}

CString AddOnPageAddress(const CString& address, const CString& installationFolder) {
    // A relative path such as "AddOns/x.htm" is joined to the installation folder; anything else
    // passes through unchanged.
    if (platform::IsAddress(address) || platform::IsAbsolutePath(address)) {
        return address;
    }
    return platform::JoinPath(installationFolder, address);
}
