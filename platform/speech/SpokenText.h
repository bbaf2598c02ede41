#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text of one utterance as a synthesizer reads it: the caller's code page 936 bytes decoded to
// code points, with the byte position at which each code point's character starts. Synthesizers
// report positions in code points; this maps them back to the caller's bytes.
class SpokenText {
public:
    // A half-open range of code points.
    struct Range {
        std::size_t first = 0;
        std::size_t end = 0;
    };

    explicit SpokenText(std::string_view cp936);

    const std::u32string& CodePoints() const { return codePoints_; }
    int ByteLength() const { return byteOffsets_.back(); }

    // Byte position of the character that holds code point `index`; an index at or past the end
    // gives the byte length.
    int BytePosition(std::size_t index) const;

    // Splits the text into pieces of about `preferredLength` code points for synthesis one at a
    // time. A piece ends at the first sentence end or line break after that length; without one
    // within `maximumLength` it ends after the last white space before that limit, or at the limit.
    // Pieces cover the text without gaps; an empty text has none.
    std::vector<Range> Pieces(std::size_t preferredLength, std::size_t maximumLength) const;

private:
    std::u32string codePoints_;
    std::vector<int> byteOffsets_; // one per code point, then the byte length
};

} // namespace platform
