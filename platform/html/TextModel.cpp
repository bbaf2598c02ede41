/*
 * Builds the plain text of a body element on demand, as a sequence of classified characters, each
 * tied to the tree points before and after it. A cursor walks the tree one step at a time:
 * entering a node, taking one character of text, or leaving a node. Each query steps only as far
 * as it needs. The walk numbers every node boundary and text offset with rising event numbers
 * stored on the nodes; runs sorted by event let positionOf turn any point into a character index.
 * Collapsible spaces and block line breaks wait as pending until a later character needs them, and
 * checkpoints taken at element entries let invalidateFrom cut the model back and resume the walk.
 */
#include "platform/html/TextModel.h"

#include "platform/base/text/LatinLetters.h"
#include "platform/html/NodeAccess.h"
#include "platform/html/Tree.h"

#include <algorithm>
#include <limits>
#include <malloc.h>

namespace platform::html {
namespace {

constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kIdeographicSpace = 0x3000;

// The spaces that collapse outside preformatted text; a no-break space is not among them and is
// kept as a character.
bool IsCollapsibleSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A text node is not inline here, only a non-block element.
bool IsInline(const Node& node) {
    const Element* element = node.asElement();
    return element != nullptr && !element->isBlock();
}

// Leaves the inline elements that open at the point, moving towards the start of the document.
Boundary ClimbOutOfStart(Boundary point) {
    // For a point at offset 0 of "x" inside <b> inside <p>, this climbs to before <b> in <p>. It
    // stops at a nonzero offset, at a block element, or at a node without a parent.
    while (point.offset == 0 && point.node->parent() != nullptr &&
           (point.node->asText() != nullptr || IsInline(*point.node))) {
        point = PointBefore(*point.node);
    }
    return point;
}

// A text node right behind another: only edits make them, the parser joins its text.
bool FollowsText(const Node& node) {
    if (node.asText() == nullptr || node.parent() == nullptr) {
        return false;
    }
    const int index = node.index();
    return index > 0 && node.parent()->child(index - 1)->asText() != nullptr;
}

} // namespace

// Letters, digits, apostrophes, Latin letters with marks and combining marks join words. Break
// never comes from here, only from line breaks pushed by the walk.
CharClass ClassOf(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
        c == U'\'' || IsLatinLetterWithMarks(c) || IsCombiningMark(c)) {
        return CharClass::Word;
    }
    if (c == U' ' || c == U'\t' || c == kNoBreakSpace || c == kIdeographicSpace) {
        return CharClass::Blank;
    }
    return CharClass::Other;
}

// reset sets the counter to zero; the first numbering of the walk then starts at firstPoint
// instead.
TextModel::TextModel(const Element* body, int firstPoint) : body_(body) {
    reset();
    event_ = firstPoint;
}

void TextModel::reset() {
    runs_.clear();
    classes_.clear();
    lastRun_ = 0;
    text_.clear();
    checkpoints_.clear();
    pendingBreak_ = {};
    pendingSpace_ = {};
    textless_ = 0;
    preformatted_ = 0;
    cursor_ = body_;
    // Without a body the walk is done at once, and every query sees an empty text.
    phase_ = body_ != nullptr ? Phase::Enter : Phase::Done;
    textOffset_ = 0;
    // Nothing built is kept: the points are numbered anew as the walk reaches them.
    event_ = 0;
}

void TextModel::invalidateFrom(Boundary point) {
    // Points after the frontier have not been read yet, unless they lie in the node being walked.
    if (phase_ != Phase::Done && point.node != cursor_ && ComparePoints(point, frontier()) > 0) {
        return; // not built that far yet
    }
    // The last element entered before the point: its subtree and everything after it go.
    auto first = std::partition_point(checkpoints_.begin(), checkpoints_.end(),
                                      [&](const Checkpoint& entry) {
                                          return ComparePoints(PointBefore(*entry.node), point) < 0;
                                      });
    // The kept part keeps its lower event numbers and the rebuilt part gets higher ones, since
    // event_ is not rewound. The runs stay sorted by event, and a full reset restarts the numbers
    // once they pass kRenumberAfter.
    if (first == checkpoints_.begin() || event_ > kRenumberAfter) {
        reset();
        return;
    }
    const Checkpoint& resume = *(first - 1);
    classes_.resize(static_cast<size_t>(resume.chars));
    text_.resize(static_cast<size_t>(resume.textSize));
    while (!runs_.empty() && runs_.back().first >= resume.chars) {
        runs_.pop_back();
    }
    // Only a multi-character run can straddle the cut, and such a run covers consecutive units of
    // one text node. Its after point is therefore before plus count.
    if (!runs_.empty() && runs_.back().first + runs_.back().count > resume.chars) {
        Run& last = runs_.back();
        last.count = resume.chars - last.first;
        last.afterNode = last.beforeNode;
        last.afterOffset = last.beforeOffset + last.count;
    }
    // The cached run index may name a dropped run.
    lastRun_ = 0;
    resumeAt(resume);
    // The resume checkpoint goes too: entering its node again pushes a fresh one.
    checkpoints_.erase(first - 1, checkpoints_.end());
}

TextModel::Checkpoint TextModel::checkpointAt(const Node& node) const {
    // At most one of the two is active: a space is only set when no break is waiting, and a break
    // request clears the space. The one active pending is saved together with its kind.
    const Pending& pending = pendingBreak_.active ? pendingBreak_ : pendingSpace_;
    Waiting waiting = pendingBreak_.active   ? Waiting::Break
                      : pendingSpace_.active ? Waiting::Space
                                             : Waiting::None;
    return {&node,
            pending.before.node,
            pending.after.node,
            pending.before.offset,
            pending.after.offset,
            pending.event,
            size(),
            static_cast<int>(text_.size()),
            textless_,
            preformatted_,
            waiting};
}

// The node is entered again, so it and everything after it are numbered anew.
void TextModel::resumeAt(const Checkpoint& checkpoint) {
    Pending pending{checkpoint.waiting != Waiting::None,
                    {checkpoint.pendingBeforeNode, checkpoint.pendingBeforeOffset},
                    {checkpoint.pendingAfterNode, checkpoint.pendingAfterOffset},
                    checkpoint.pendingEvent};
    pendingBreak_ = checkpoint.waiting == Waiting::Break ? pending : Pending{};
    pendingSpace_ = checkpoint.waiting == Waiting::Space ? pending : Pending{};
    textless_ = checkpoint.textless;
    preformatted_ = checkpoint.preformatted;
    cursor_ = checkpoint.node;
    phase_ = Phase::Enter;
    textOffset_ = 0;
}

// How far the walk has read: before the node about to be entered, at the offset reached in a text,
// or at the end of a node being left.
Boundary TextModel::frontier() const {
    switch (phase_) {
    case Phase::Enter:
        return cursor_ == body_ ? Boundary{const_cast<Element*>(body_), 0} : PointBefore(*cursor_);
    case Phase::InText:
        return {const_cast<Node*>(cursor_), textOffset_};
    case Phase::Leave:
    case Phase::Done:
        break;
    }
    return {const_cast<Node*>(cursor_), MaxOffset(*cursor_)};
}

void TextModel::step() {
    switch (phase_) {
    case Phase::Enter:
        enter(*cursor_);
        break;
    case Phase::InText:
        textStep(*cursor_->asText());
        break;
    case Phase::Leave:
        leave(*cursor_);
        advanceFrom(*cursor_);
        break;
    case Phase::Done:
        break;
    }
}

// A text "ab" entered with event_ at 10 gets 10 before it, and 11, 12 and 13 for offsets 0 to 2;
// event_ becomes 14. Empty text and text under a textless element are numbered but give no
// characters.
void TextModel::enter(const Node& node) {
    bool isBody = &node == body_;
    // A change resumes from the last element entered before it, a few words back at most on a page
    // of text, and a text node costs no checkpoint; but one that follows a text node has one: text
    // split by edits (a replacement in a long stretch of text without elements) resumes behind
    // the last edit, not from the start of the stretch.
    if (!isBody && (node.asElement() != nullptr || FollowsText(node))) {
        checkpoints_.push_back(checkpointAt(node));
    }
    int before = event_++;
    if (const Text* text = node.asText()) {
        int base = event_;
        event_ += text->length() + 1;
        NodeAccess::SetEvents(node, before, base);
        textOffset_ = 0;
        phase_ = textless_ == 0 && text->length() > 0 ? Phase::InText : Phase::Leave;
        return;
    }
    NodeAccess::SetEvents(node, before, 0);
    const Element* element = node.asElement();
    if (element != nullptr && !isBody) {
        if (element->isTextless()) {
            ++textless_;
        }
        if (textless_ == 0) {
            // Preformatted elements inside a textless one are not counted here, nor in leave.
            if (element->isPreformatted()) {
                ++preformatted_;
            }
            if (element->localName() == "br") {
                addLineBreak(PointBefore(node), PointAfter(node), before);
            } else if (element->isBlock()) {
                requestBreak(PointBefore(node), before);
                markBlockBoundary({const_cast<Node*>(&node), 0});
            }
        }
    }
    // Only elements are descended into.
    if (element != nullptr && node.childCount() > 0) {
        cursor_ = node.child(0);
        phase_ = Phase::Enter;
    } else {
        phase_ = Phase::Leave;
    }
}

void TextModel::leave(const Node& node) {
    const Element* element = node.asElement();
    if (element == nullptr) {
        return;
    }
    // This numbers the element's end point, the one after its last child.
    int inner = event_++;
    NodeAccess::SetInnerEvent(node, inner);
    if (&node == body_) {
        return;
    }
    // Inside a textless element, only the nesting count is kept.
    if (textless_ > 0) {
        if (element->isTextless()) {
            --textless_;
        }
        return;
    }
    if (element->isPreformatted()) {
        --preformatted_;
    }
    if (element->isBlock()) {
        requestBreak({const_cast<Node*>(&node), node.childCount()}, inner);
        markBlockBoundary(PointAfter(node));
    }
}

void TextModel::advanceFrom(const Node& node) {
    if (&node == body_) {
        phase_ = Phase::Done;
        giveBackGrowth();
        return;
    }
    // The walk never rises above the body: leaving the body ends it.
    if (const Node* next = node.parent()->child(node.index() + 1); next != nullptr) {
        cursor_ = next;
        phase_ = Phase::Enter;
    } else {
        cursor_ = node.parent();
        phase_ = Phase::Leave;
    }
}

// A large page leaves many blocks free in the heap once its model is built: what parsing it freed
// and the model did not take, and the earlier, smaller copies of the model's grown arrays. The
// allocator keeps them unless asked to give them back; it is asked when a model is first built
// to a text of several megabytes, and again each time the text has doubled since.
void TextModel::giveBackGrowth() {
    // The threshold is 4,194,304 characters. After trimming at 5,000,000, the next trim waits for
    // 10,000,000.
    constexpr int kLargeText = 1 << 22;
    if (size() >= kLargeText && size() >= 2 * sizeWhenGivenBack_) {
        sizeWhenGivenBack_ = size();
        ::malloc_trim(0);
    }
}

// One step takes one character: a surrogate pair, or, in preformatted text, a CR LF, counts as
// one.
void TextModel::textStep(const Text& text) {
    const std::u16string& data = text.data();
    Node* node = const_cast<Text*>(&text);
    int offset = textOffset_;
    int base = NodeAccess::EventInner(text);
    char16_t c = data[static_cast<size_t>(offset)];
    int width = 1;
    if (IsHighSurrogate(c) && offset + 1 < text.length() &&
        IsLowSurrogate(data[static_cast<size_t>(offset + 1)])) {
        width = 2;
    }
    Boundary before{node, offset};
    if (preformatted_ > 0 && (c == u'\r' || c == u'\n')) {
        if (c == u'\r' && offset + 1 < text.length() &&
            data[static_cast<size_t>(offset + 1)] == u'\n') {
            width = 2;
        }
        addLineBreak(before, {node, offset + width}, base + offset);
    } else if (preformatted_ == 0 && IsCollapsibleSpace(c)) {
        // Spaces at the start of the text or right after a line break are dropped. A stretch of
        // spaces keeps only its first unit as a pending space.
        if (!pendingBreak_.active && !pendingSpace_.active && !classes_.empty() &&
            classes_.back() != CharClass::Break) {
            pendingSpace_ = {true, before, {node, offset + 1}, base + offset};
        }
    } else {
        flushPending();
        std::u16string_view unit(data.data() + offset, static_cast<size_t>(width));
        // For the pair D83D DE00 the code point is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An
        // unpaired surrogate stays as it is and is classed Other.
        char32_t codePoint = width == 2 ? 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                              (data[static_cast<size_t>(offset + 1)] - 0xDC00)
                                        : c;
        CharClass charClass = ClassOf(codePoint);
        // Judged from the last written unit, which may belong to a line break or an earlier node,
        // and from the next unit in this node.
        if (IsApostropheOfWord(text_.empty() ? 0 : text_.back(), codePoint,
                               offset + 1 < text.length() ? data[static_cast<size_t>(offset + 1)]
                                                          : 0)) {
            charClass = CharClass::Word; // an apostrophe of its word, as "'" is
        }
        push(before, {node, offset + width}, base + offset, unit, charClass);
    }
    textOffset_ = offset + width;
    if (textOffset_ >= text.length()) {
        phase_ = Phase::Leave;
    }
}

// A block boundary: the text needs a line break here unless it is empty or has just had one.
void TextModel::requestBreak(Boundary at, int event) {
    // A space before a block boundary is dropped. Back-to-back boundaries give one break.
    pendingSpace_.active = false;
    if (pendingBreak_.active) {
        return;
    }
    if (classes_.empty() || classes_.back() == CharClass::Break) {
        return;
    }
    pendingBreak_ = {true, at, at, event};
}

// The line break a block boundary asked for ends at the last block boundary before the next
// character, so that the text after it starts inside the block it belongs to.
void TextModel::markBlockBoundary(Boundary at) {
    if (pendingBreak_.active) {
        pendingBreak_.after = at;
    }
}

void TextModel::addLineBreak(Boundary before, Boundary after, int event) {
    pendingSpace_.active = false;
    // A waiting block break is written first, so a br right after a block boundary gives two line
    // breaks; a waiting space is dropped.
    flushPending();
    push(before, after, event, u"\r\n", CharClass::Break);
}

void TextModel::flushPending() {
    if (pendingBreak_.active) {
        pendingBreak_.active = false;
        push(pendingBreak_.before, pendingBreak_.after, pendingBreak_.event, u"\r\n",
             CharClass::Break);
    }
    if (pendingSpace_.active) {
        pendingSpace_.active = false;
        push(pendingSpace_.before, pendingSpace_.after, pendingSpace_.event, u" ",
             CharClass::Blank);
    }
}

// A line break is one character but two units of text_, so character indices and text offsets
// drift apart after it.
void TextModel::push(Boundary before, Boundary after, int event, std::u16string_view text,
                     CharClass charClass) {
    int textOffset = static_cast<int>(text_.size());
    classes_.push_back(charClass);
    text_ += text;
    // A character one unit wide right behind the last run's, in the same text node, joins it.
    if (!runs_.empty() && text.size() == 1 && after.node == before.node &&
        after.offset == before.offset + 1) {
        Run& last = runs_.back();
        if (last.beforeNode == before.node && before.offset == last.beforeOffset + last.count &&
            event == last.event + last.count && textOffset == last.textOffset + last.count &&
            last.afterNode == before.node && last.afterOffset == last.beforeOffset + last.count) {
            ++last.count;
            last.afterNode = after.node;
            last.afterOffset = after.offset;
            return;
        }
    }
    runs_.push_back(
        {before.node, after.node, before.offset, after.offset, event, textOffset, size() - 1, 1});
}

// Sequential reads hit the cached run or the one after it; otherwise a binary search finds the
// last run starting at or before index. index must lie in [0, size()).
const TextModel::Run& TextModel::runOf(int index) const {
    auto holds = [index](const Run& run) {
        return run.first <= index && index < run.first + run.count;
    };
    if (lastRun_ < runs_.size() && holds(runs_[lastRun_])) {
        return runs_[lastRun_];
    }
    if (lastRun_ + 1 < runs_.size() && holds(runs_[lastRun_ + 1])) {
        return runs_[++lastRun_];
    }
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](int value, const Run& run) { return value < run.first; });
    lastRun_ = static_cast<size_t>(it - runs_.begin()) - 1;
    return runs_[lastRun_];
}

// In a run with first 30, before offset 5, event 40 and text offset 12, index 32 gives k 2. That
// yields points 7 and 8 in the node, event 42 and text offset 14.
ModelChar TextModel::at(int index) const {
    const Run& run = runOf(index);
    CharClass charClass = classes_[static_cast<size_t>(index)];
    if (run.count == 1) {
        return {run.before(), run.after(), run.event, run.textOffset, charClass};
    }
    int k = index - run.first;
    return {{run.beforeNode, run.beforeOffset + k},
            {run.beforeNode, run.beforeOffset + k + 1},
            run.event + k,
            run.textOffset + k,
            charClass};
}

void TextModel::ensureChars(int count) {
    while (phase_ != Phase::Done && size() < count) {
        step();
    }
}

// A waiting break or space numbered before the point is not in the runs yet, and positionOf would
// skip it.
void TextModel::ensureResolved(Boundary point) {
    // A pending character numbered before the point may still be written: build on until none is.
    while (phase_ != Phase::Done && (pendingBreak_.active || pendingSpace_.active ||
                                     ComparePoints(point, frontier()) >= 0)) {
        step();
    }
}

int TextModel::length() {
    ensureChars(std::numeric_limits<int>::max());
    return size();
}

const std::u16string& TextModel::text() {
    length();
    return text_;
}

bool TextModel::has(int index) {
    if (index < 0) {
        return false;
    }
    ensureChars(index + 1);
    return index < size();
}

// The text "a\r\nb" holds three characters. textBetween(1, 3) maps them to offsets 1 and 4 and
// returns "\r\nb".
std::u16string TextModel::textBetween(int from, int to) {
    ensureChars(to);
    to = std::clamp(to, 0, size());
    from = std::clamp(from, 0, to);
    auto offsetOf = [&](int index) {
        return index < size() ? at(index).textOffset : static_cast<int>(text_.size());
    };
    return text_.substr(static_cast<size_t>(offsetOf(from)),
                        static_cast<size_t>(offsetOf(to) - offsetOf(from)));
}

int TextModel::indexOfTextOffset(int textOffset) {
    length();
    auto it = std::upper_bound(runs_.begin(), runs_.end(), textOffset,
                               [](int offset, const Run& run) { return offset < run.textOffset; });
    if (it == runs_.begin()) {
        return -1;
    }
    const Run& run = *(it - 1);
    // In "a\r\nb", offset 2 falls in the break's run (first 1, text offset 1, count 1) and gives
    // index 1. Offsets past the end give the last character, and negative ones give -1.
    return run.first + std::min(textOffset - run.textOffset, run.count - 1);
}

int TextModel::positionOf(Boundary point) {
    if (body_ == nullptr || point.node == nullptr) {
        return 0;
    }
    const Node& node = *point.node;
    if (!body_->contains(&node)) {
        // Outside the body: before or after all of it.
        return ComparePoints(point, {const_cast<Element*>(body_), 0}) <= 0 ? 0 : length();
    }
    ensureResolved(point);
    int event = 0;
    if (node.asText() != nullptr) {
        // For point 1 in "ab" with base 11, the event is 12.
        event = NodeAccess::EventInner(node) + std::clamp(point.offset, 0, MaxOffset(node));
    } else if (point.offset < node.childCount()) {
        // The event of a child point is that of the child after it; a point at the end uses the
        // element's end number.
        event = NodeAccess::EventBefore(*node.child(std::max(point.offset, 0)));
    } else {
        event = NodeAccess::EventInner(node);
    }
    // The first character numbered from the event on.
    auto it = std::lower_bound(runs_.begin(), runs_.end(), event, [](const Run& run, int value) {
        return run.event + run.count - 1 < value;
    });
    if (it == runs_.end()) {
        return size();
    }
    // Finds the first run whose last event is not below the point's. A point inside dropped spaces
    // lands on the next written character.
    return it->first + std::max(0, event - it->event);
}

bool TextModel::isAtPosition(Boundary point, int position) {
    if (body_ == nullptr || point.node == nullptr || !body_->contains(point.node)) {
        return positionOf(point) == position;
    }
    // The characters whose `before` lies before the point are exactly the first `position`.
    if (position > 0 &&
        (!has(position - 1) || ComparePoints(point, at(position - 1).before) <= 0)) {
        return false;
    }
    return !has(position) || ComparePoints(point, at(position).before) <= 0;
}

// Reads classes_ without building, so index must already be built. A Blank starts a word only
// right after a line break, so blanks otherwise stay with the word before them. Break and Other
// characters each start their own.
bool TextModel::isWordStart(int index) const {
    if (index <= 0) {
        return true;
    }
    CharClass current = classes_[static_cast<size_t>(index)];
    CharClass previous = classes_[static_cast<size_t>(index - 1)];
    switch (current) {
    case CharClass::Break:
    case CharClass::Other:
        return true;
    case CharClass::Blank:
        return previous == CharClass::Break;
    case CharClass::Word:
        return previous != CharClass::Word;
    }
    return true;
}

int TextModel::nextWordBoundary(int position) {
    if (!has(std::max(position, 0))) {
        return -1;
    }
    // Returns size() when no word starts after position, and -1 when there is no character at
    // position.
    int next = std::max(position + 1, 1);
    while (has(next) && !isWordStart(next)) {
        ++next;
    }
    return next;
}

// The nearest word start before position; index 0 is the lowest result.
int TextModel::previousWordBoundary(int position) {
    if (position <= 0) {
        return -1;
    }
    ensureChars(position);
    int previous = std::min(position, size()) - 1;
    if (previous < 0) {
        return -1;
    }
    while (previous > 0 && !isWordStart(previous)) {
        --previous;
    }
    return previous;
}

Boundary TextModel::hugStart(int position) {
    if (has(std::max(position, 0))) {
        return at(std::max(position, 0)).before;
    }
    return hugEnd(position);
}

// An empty text gives the start of the body; a position of 0 or less gives the point before the
// first character.
Boundary TextModel::hugEnd(int position) {
    if (!has(0)) {
        return {const_cast<Element*>(body_), 0};
    }
    if (position > 0) {
        ensureChars(position);
        return at(std::min(position, size()) - 1).after;
    }
    return at(0).before;
}

// The point before the character is lifted out of the texts and inline elements that open there.
Boundary TextModel::outsideStart(int position) {
    if (has(std::max(position, 0))) {
        return ClimbOutOfStart(hugStart(position));
    }
    return hugEnd(position);
}

} // namespace platform::html
