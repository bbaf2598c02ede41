#pragma once

#include "platform/html/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::html {

// What a character of the page text is to the "word" unit.
enum class CharClass : std::uint8_t {
    Word,  // ASCII letter, digit, letter with marks or apostrophe ("'", and the typographic
           // one between letters): runs of these make a word
    Blank, // space, tab, no-break space, ideographic space: trail the word before them
    Break, // a line break, read as "\r\n"
    Other, // any other character: punctuation, CJK, symbols; each is a word of its own
};

// One character of the page text and where it sits in the tree (read from the model, which keeps
// its characters in runs).
struct ModelChar {
    Boundary before; // the point just before the character
    Boundary after;  // the point just after it
    int event;       // number of `before` in the model's numbering of the body's points
    int textOffset;  // where the character's UTF-16 text starts in the text built so far
    CharClass charClass;
};

// The page text of a body, as characters tied to the points of the tree around them, with the
// "character" and "word" units of text ranges. docs/html-model.md gives the rules.
//
// The model is built lazily, in document order, only as far as a question needs, and a change of
// the tree drops only what was built from the change's start on (back to the last element entered
// before it), so a walk that pastes behind itself re-reads only the text near its position.
// The walk's state is kept at every element it entered, so that building can resume there.
//
// The characters are kept in runs: the characters of a text node that follow one another in it
// and in the text (one UTF-16 unit each) share one record, and only their classes are kept one a
// character, so that a page costs a few bytes a character and a record a text node.
//
// Positions count characters from the start of the body text (0..length()). A point of the tree
// maps to the number of characters whose `before` point lies before it; points outside the body
// map to 0 or length().
class TextModel {
public:
    // Points are numbered from firstPoint on (0 but in tests of the renumbering).
    explicit TextModel(const Element* body, int firstPoint = 0);
    TextModel(const TextModel&) = delete;
    TextModel& operator=(const TextModel&) = delete;

    // The tree is about to change at the point: what was built from there on is dropped. Call it
    // before the change, while the nodes before the point are still where they were.
    void invalidateFrom(Boundary point);

    int length();
    // The whole text: one UTF-16 character (or surrogate pair) per character, "\r\n" per break.
    const std::u16string& text();
    std::u16string textBetween(int from, int to);
    // The text of the characters built so far; has(index) builds further.
    const std::u16string& builtText() const { return text_; }
    // True when there is a character at index (0-based).
    bool has(int index);
    // The character at index; has(index) must hold.
    ModelChar at(int index) const;
    // The character at a UTF-16 offset of text() (the one that covers it).
    int indexOfTextOffset(int textOffset);

    int positionOf(Boundary point);
    // positionOf(point) == position, building no further than the characters around position.
    bool isAtPosition(Boundary point, int position);

    // The next word boundary after the position (a word's start, or the end of the text), and the
    // last one before it (a word's start); -1 when there is none.
    int nextWordBoundary(int position);
    int previousWordBoundary(int position);

    // Points for a boundary placed at a position. hugStart is right before the character at the
    // position, inside every element that holds it; hugEnd right after the character before the
    // position. outsideStart is hugStart moved out of the inline elements that open right there
    // (never out of a block).
    Boundary hugStart(int position);
    Boundary hugEnd(int position);
    Boundary outsideStart(int position);

private:
    // The characters' classes, four to a byte.
    class ClassList {
    public:
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        CharClass operator[](size_t index) const {
            return static_cast<CharClass>((bytes_[index / 4] >> (index % 4 * 2)) & 3);
        }
        CharClass back() const { return (*this)[size_ - 1]; }
        void push_back(CharClass charClass) {
            if (size_ % 4 == 0) {
                bytes_.push_back(0);
            }
            bytes_.back() |=
                static_cast<std::uint8_t>(static_cast<unsigned>(charClass) << (size_ % 4 * 2));
            ++size_;
        }
        // Keeps the first size classes; size must not exceed size().
        void resize(size_t size) {
            bytes_.resize((size + 3) / 4);
            if (size % 4 != 0) {
                bytes_.back() &= static_cast<std::uint8_t>((1U << (size % 4 * 2)) - 1);
            }
            size_ = size;
        }
        void clear() {
            bytes_.clear();
            size_ = 0;
        }

    private:
        std::vector<std::uint8_t> bytes_;
        size_t size_ = 0;
    };

    // A white-space character or a block's line break that is written only when visible text
    // follows it.
    struct Pending {
        bool active = false;
        Boundary before;
        Boundary after;
        int event = 0;
    };
    enum class Phase { Enter, InText, Leave, Done };
    // Characters from first to first + count - 1. A run of one has its own points; in a longer
    // run the k-th character lies in before's text node at before.offset + k, one unit wide,
    // with event + k and textOffset + k.
    struct Run {
        // The points before the first character and after the last, laid out without padding.
        Node* beforeNode;
        Node* afterNode;
        int beforeOffset;
        int afterOffset;
        int event;
        int textOffset;
        int first;
        int count;

        Boundary before() const { return {beforeNode, beforeOffset}; }
        Boundary after() const { return {afterNode, afterOffset}; }
    };
    // The builder's state just before it entered an element. A page has a checkpoint an element,
    // so it is kept small: at most one pending character is active at a time (a break cancels a
    // pending space, and no space waits behind a break), and only that one is kept, its points
    // laid out without padding.
    enum class Waiting : std::uint8_t { None, Break, Space };
    struct Checkpoint {
        const Node* node;
        Node* pendingBeforeNode;
        Node* pendingAfterNode;
        int pendingBeforeOffset;
        int pendingAfterOffset;
        int pendingEvent;
        int chars;
        int textSize;
        int textless;
        int preformatted;
        Waiting waiting;
    };

    Checkpoint checkpointAt(const Node& node) const;
    void resumeAt(const Checkpoint& checkpoint);
    void reset();
    // One step of the walk: enter a node, one character of a text node, or leave a node.
    void step();
    void enter(const Node& node);
    void textStep(const Text& text);
    void leave(const Node& node);
    void advanceFrom(const Node& node);
    void giveBackGrowth();
    // Builds until there are count characters or the text is complete.
    void ensureChars(int count);
    // Builds until the point's position is final.
    void ensureResolved(Boundary point);
    Boundary frontier() const;
    bool isWordStart(int index) const;
    int size() const { return static_cast<int>(classes_.size()); }
    // The run that holds the character at index (0 <= index < size()).
    const Run& runOf(int index) const;

    void requestBreak(Boundary at, int event);
    void markBlockBoundary(Boundary at);
    void addLineBreak(Boundary before, Boundary after, int event);
    void flushPending();
    void push(Boundary before, Boundary after, int event, std::u16string_view text,
              CharClass charClass);

    const Element* body_;
    std::vector<Run> runs_;
    ClassList classes_; // one a character
    std::u16string text_;
    mutable size_t lastRun_ = 0;          // where runOf looks first: reads go mostly forward
    std::vector<Checkpoint> checkpoints_; // in document order

    // The walk: the node it is at, what it does there next, and the offset in a text node.
    const Node* cursor_ = nullptr;
    Phase phase_ = Phase::Done;
    int textOffset_ = 0;
    // Numbers of points; they grow while the model lives, so that points numbered after a change
    // sort after the points kept from before it. Every change re-reads the page from near the
    // change on, so a page read whole after each of many changes (a large page edited at its top
    // and searched or analysed again) would run them past the largest int: once they pass
    // kRenumberAfter, the next change builds the model anew, numbered from 0. A walk of one page
    // numbers about one point a character and two a node, far below kRenumberAfter for any page
    // the programs open.
    static constexpr int kRenumberAfter = 1 << 30;
    int event_ = 0;
    int textless_ = 0;     // depth inside elements whose content is not page text
    int preformatted_ = 0; // depth inside elements that keep their white space
    Pending pendingBreak_;
    Pending pendingSpace_;
    int sizeWhenGivenBack_ = 0; // the text's size when the model last gave memory back
};

CharClass ClassOf(char32_t c);

} // namespace platform::html
