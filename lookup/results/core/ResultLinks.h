#pragma once

#include "platform/base/text/String.h"

#include <optional>
#include <string_view>

// The links of the look-up program's pages and the addresses it builds from words.

// The word of a "play:" or "qn-lookup:" link (the text after the prefix): percent-decoded, then
// read as UTF-8 into code page 936, so "%20" is a blank and "%E4%BD%A0" is 你. None when the
// bytes are not UTF-8 or hold a character that code page 936 lacks. A '%' that starts no escape
// stays as it is.
std::optional<CString> DecodeLinkWord(std::string_view encoded);

// What the local result view does with an address it is asked to go to.
struct ResultLink {
    enum Kind {
        Speak,        // "play:": speak the word
        LookUp,       // "qn-lookup:": look the word up
        OpenExternal, // "http:" or "https:": the desktop's browser opens it
        Load,         // anything else loads in the view
    };
    Kind kind = Load;
    // The decoded word of Speak and LookUp; none when it could not be decoded (nothing happens).
    std::optional<CString> word;
};

// The prefixes are compared ignoring case, in the order of ResultLink::Kind.
ResultLink ClassifyResultLink(const CString& address);

// True when the address begins with "play:", in any case.
bool IsSpeakLink(const CString& address);

// An online dictionary's address for the word: every "::WORD" of the template becomes the word
// percent-encoded as UTF-8 (a blank is "%20"). None, with why set, when the result is no http or
// https address.
std::optional<CString> OnlineDictionaryAddress(const CString& urlTemplate, const CString& word,
                                               CString& why);

// An add-on page's address: one with a scheme, or an absolute path, as it is; otherwise a path
// relative to the installation folder.
CString AddOnPageAddress(const CString& address, const CString& installationFolder);
