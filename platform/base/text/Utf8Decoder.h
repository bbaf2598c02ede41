#pragma once

#include <cstddef>
#include <string_view>

// The one UTF-8 decoder of the programs: every conversion, codec and charset check that reads
// UTF-8 steps through it, so that all of them agree on what is well-formed.
namespace platform {

// One step of UTF-8 decoding: a character, or a maximal ill-formed subsequence (an unexpected
// byte, a truncated sequence, an overlong form, a surrogate or a value past U+10FFFF).
struct Utf8Step {
    std::size_t length; // bytes taken; at least 1
    char32_t codePoint; // the character; U+FFFD when ill-formed
    bool wellFormed;
};

// The step at index (below utf8.size()).
Utf8Step ReadUtf8(std::string_view utf8, std::size_t index);

// True when the bytes are well-formed UTF-8: no overlong forms, surrogates or code points beyond
// U+10FFFF, no sequence cut short.
bool IsStrictUtf8(std::string_view bytes);

} // namespace platform
