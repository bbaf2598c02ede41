#pragma once

#include "platform/html/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::html {

// What a character of the page text is to the "word" unit.
enum class CharClass : std::uint8_t {
    Word,  // ASCII letter, digit or apostrophe: runs of these make a word
    Blank, // space, tab, no-break space, ideographic space: trail the word before them
    Break, // a line break, read as "\r\n"
    Other, // any other character: punctuation, CJK, symbols; each is a word of its own
};

// One character of the page text and where it sits in the tree.
struct ModelChar {
    Boundary before; // the point just before the character
    Boundary after;  // the point just after it
    int event;       // number of `before` in the model's numbering of the body's points
    int textOffset;  // where the character's UTF-16 text starts in TextModel::text()
    CharClass charClass;
};

// The page text of a body, as characters tied to the points of the tree around them, with the
// "character" and "word" units of text ranges. Built from the tree as it stands; any change of
// the tree makes a new model. docs/html-model.md gives the rules.
//
// Positions count characters from the start of the body text (0..length()). A point of the tree
// maps to the number of characters whose `before` point lies before it; points outside the body
// map to 0 or length().
class TextModel {
public:
    TextModel(const Element* body, std::uint64_t version);
    // Builds the model anew for the tree as it now stands, keeping the buffers of the last build.
    void rebuild(const Element* body, std::uint64_t version);
    std::uint64_t version() const { return version_; }

    int length() const { return static_cast<int>(chars_.size()); }
    // The whole text: one UTF-16 character (or surrogate pair) per character, "\r\n" per break.
    const std::u16string& text() const { return text_; }
    std::u16string textBetween(int from, int to) const;
    const ModelChar& at(int index) const { return chars_[static_cast<size_t>(index)]; }
    // The character at a UTF-16 offset of text() (the one that covers it).
    int indexOfTextOffset(int textOffset) const;

    int positionOf(Boundary point) const;

    // The next word boundary after the position (a word's start, or the end of the text), and the
    // last one before it (a word's start); -1 when there is none.
    int nextWordBoundary(int position) const;
    int previousWordBoundary(int position) const;

    // Points for a boundary placed at a position. hugStart is right before the character at the
    // position, inside every element that holds it; hugEnd right after the character before the
    // position. outsideStart is hugStart moved out of the inline elements that open right there
    // (never out of a block).
    Boundary hugStart(int position) const;
    Boundary hugEnd(int position) const;
    Boundary outsideStart(int position) const;

private:
    friend class TextModelBuilder;

    bool isWordStart(int index) const;

    const Element* body_;
    std::uint64_t version_;
    std::vector<ModelChar> chars_;
    std::u16string text_;
};

CharClass ClassOf(char32_t c);

} // namespace platform::html
