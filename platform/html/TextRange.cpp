/*
 * Implements the live text range over a document's body. Each operation reads text positions from
 * the document's TextModel, maps positions back to tree points with hugStart, hugEnd or
 * outsideStart, and makes changes through a DocumentEditor on the owned LiveRange. A range owns
 * its LiveRange and keeps it registered with the document from construction until destruction or
 * move-assignment; a moved-from range holds null and unregisters nothing. The code page 936
 * overloads convert and forward to the UTF-16 ones. Searches build the model only as far as a
 * match needs, and replaceAll collects matches before it changes anything.
 */
#include "platform/html/TextRange.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/String.h"
#include "platform/html/DocumentEditor.h"
#include "platform/html/HtmlParser.h"
#include "platform/html/Serializer.h"
#include "platform/html/TextModel.h"
#include "platform/html/Tree.h"

#include <algorithm>

namespace platform::html {
namespace {

// A no-break space folds to a space on both sides, so either matches the other. Without matchCase
// only ASCII A-Z are lowered by adding 32, e.g. 'Q' (0x51) to 'q' (0x71); other letters compare as
// they are.
char16_t FoldForFind(char16_t c, bool matchCase) {
    if (c == u'\u00A0') {
        return u' ';
    }
    if (!matchCase && c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c + 32);
    }
    return c;
}

// Moves a text position by count units (negative: backward), stopping at the ends of the text;
// sets to and returns how many units it moved.
int MovePosition(TextModel& model, int from, Unit unit, int count, int& to) {
    to = from;
    if (unit == Unit::Character) {
        // Computed in long long so that from + count cannot overflow int, e.g. from 5, count -10
        // gives target -5, so to is 0 and the result is -5.
        long long target = static_cast<long long>(from) + count;
        if (target <= 0) {
            to = 0;
        } else {
            // Only as far as the text goes: the model is built no further than needed.
            int wanted = static_cast<int>(std::min<long long>(target, INT32_MAX));
            // has(wanted - 1) builds no further than the target character. With length 8, from 5
            // and count 10: wanted is 15, has(14) is false, so to is 8 and the result is 3.
            to = model.has(wanted - 1) ? wanted : model.length();
        }
        return to - from;
    }
    int moved = 0;
    // Steps one word boundary at a time and stops at -1, so the result can be smaller in magnitude
    // than count; a count of 0 returns 0 at once.
    for (; moved != count; moved += count > 0 ? 1 : -1) {
        int next = count > 0 ? model.nextWordBoundary(to) : model.previousWordBoundary(to);
        if (next < 0) {
            break;
        }
        to = next;
    }
    return moved;
}

// The character index just past a match of needle at character first, or -1 when there is none
// there. The text is built only as far as the match needs: every character is at least one unit.
int MatchEndAt(TextModel& model, std::u16string_view needle, int first, int flags) {
    const bool matchCase = (flags & kFindMatchCase) != 0;
    const bool wholeWord = (flags & kFindWholeWord) != 0;
    // Every character is at least one unit, so building needle.size() + 1 characters past first
    // covers the needle's units and the character after them, which the whole-word test reads.
    // at(first) below needs has(first); both callers check it.
    model.has(first + static_cast<int>(needle.size()));
    const std::u16string& text = model.builtText();
    size_t offset = static_cast<size_t>(model.at(first).textOffset);
    // Fewer built units than the needle remain only when the text ends there.
    if (text.size() - offset < needle.size()) {
        return -1;
    }
    for (size_t i = 0; i < needle.size(); ++i) {
        if (FoldForFind(text[offset + i], matchCase) != FoldForFind(needle[i], matchCase)) {
            return -1;
        }
    }
    int endOffset = static_cast<int>(offset + needle.size());
    // Finds the first character at or past the match's last unit, so last is the index just past
    // the match.
    int last = first;
    while (model.has(last) && model.at(last).textOffset < endOffset) {
        ++last;
    }
    // A match must end exactly on a character's start. For example, the needle "\r" meets the
    // first unit of a "\r\n" break, but endOffset falls inside the break, so it is rejected; a
    // lone half of a surrogate pair is rejected the same way.
    if (model.has(last) ? model.at(last).textOffset != endOffset
                        : endOffset != static_cast<int>(model.builtText().size())) {
        return -1; // the match ends inside a character
    }
    // Only an end where the needle itself has a word character must not touch a word character; a
    // needle "-x" may follow any character.
    if (wholeWord) {
        const bool needleStartsWord = ClassOf(needle.front()) == CharClass::Word;
        const bool needleEndsWord = ClassOf(needle.back()) == CharClass::Word;
        if (needleStartsWord && first > 0 && model.at(first - 1).charClass == CharClass::Word) {
            return -1;
        }
        if (needleEndsWord && model.has(last) && model.at(last).charClass == CharClass::Word) {
            return -1;
        }
    }
    return last;
}

} // namespace

TextRange::TextRange(std::shared_ptr<Document> document, Boundary start, Boundary end)
    : document_(std::move(document)), live_(std::make_unique<LiveRange>(LiveRange{start, end})) {
    // The document holds the raw pointer until the destructor or move-assignment unregisters it,
    // so the LiveRange must outlive that registration.
    document_->registerRange(live_.get());
}

TextRange::TextRange(const TextRange& other)
    : TextRange(other.document_, other.live_->start, other.live_->end) {}

TextRange& TextRange::operator=(const TextRange& other) {
    if (this != &other) {
        // Copy-then-move: the copy registers its own LiveRange, and the move assignment
        // unregisters this range's old one.
        TextRange copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TextRange::TextRange(TextRange&& other) noexcept = default;

TextRange& TextRange::operator=(TextRange&& other) noexcept {
    if (this != &other) {
        // The old LiveRange is unregistered from the old document before both members are taken
        // from other, whose document may differ.
        if (live_ != nullptr) {
            document_->unregisterRange(live_.get());
        }
        document_ = std::move(other.document_);
        live_ = std::move(other.live_);
    }
    return *this;
}

TextRange::~TextRange() {
    if (live_ != nullptr) {
        document_->unregisterRange(live_.get());
    }
}

Boundary TextRange::start() const {
    return live_->start;
}

Boundary TextRange::end() const {
    return live_->end;
}

std::u16string TextRange::text() const {
    TextModel& model = document_->model();
    return model.textBetween(model.positionOf(live_->start), model.positionOf(live_->end));
}

CString TextRange::textCp936() const {
    return PlainTextToCp936(text());
}

void TextRange::setText(std::u16string_view text) {
    std::vector<std::unique_ptr<Node>> nodes;
    // An empty text gives no nodes, so replaceRange only removes the content; the log gets the
    // escaped text.
    if (!text.empty()) {
        nodes.push_back(std::make_unique<Text>(std::u16string(text)));
    }
    replaceWith(std::move(nodes), EscapeText(text));
}

void TextRange::setText(const CString& text) {
    setText(Cp936ToUtf16(text.view()));
}

std::u16string TextRange::htmlText() const {
    // The tags of a block that the range only touches at an edge are not part of its HTML.
    Boundary start = IntoFollowingBlock(live_->start);
    Boundary end = IntoPrecedingBlock(live_->end);
    // When the moved points cross, e.g. for a collapsed range at a block's edge, the unmoved
    // points are serialized instead.
    if (ComparePoints(start, end) > 0) {
        return SerializeRange(live_->start, live_->end);
    }
    return SerializeRange(start, end);
}

CString TextRange::htmlTextCp936() const {
    return HtmlToCp936(htmlText());
}

void TextRange::pasteHTML(std::u16string_view html) {
    replaceWith(ParseHtmlFragment(html), std::u16string(html));
}

void TextRange::pasteHTML(const CString& html) {
    pasteHTML(Cp936ToUtf16(html.view()));
}

void TextRange::replaceWith(std::vector<std::unique_ptr<Node>> nodes,
                            const std::u16string& logHtml) {
    DocumentEditor(*document_).replaceRange(*live_, std::move(nodes), logHtml);
}

int TextRange::moveStart(Unit unit, int count) {
    TextModel& model = document_->model();
    int to = 0;
    int moved = MovePosition(model, model.positionOf(live_->start), unit, count, to);
    // With no movement the end keeps its point, even where it differs from the point outsideStart
    // or hugEnd would give for the same position.
    if (moved != 0) {
        live_->start = model.outsideStart(to);
        keepOrdered(true);
    }
    return moved;
}

int TextRange::moveEnd(Unit unit, int count) {
    TextModel& model = document_->model();
    int to = 0;
    int moved = MovePosition(model, model.positionOf(live_->end), unit, count, to);
    if (moved != 0) {
        live_->end = model.hugEnd(to);
        keepOrdered(false);
    }
    return moved;
}

void TextRange::keepOrdered(bool startMoved) {
    // Equal points count as ordered, so a collapsed range is left as it is.
    if (ComparePoints(live_->start, live_->end) <= 0) {
        return;
    }
    if (startMoved) {
        live_->end = live_->start;
    } else {
        live_->start = live_->end;
    }
}

bool TextRange::setEndPoint(EndPoint how, const TextRange& source) {
    // Documents are compared by pointer identity, not content.
    if (source.document_ != document_) {
        return false;
    }
    bool fromStart = how == EndPoint::StartToStart || how == EndPoint::EndToStart;
    Boundary point = fromStart ? source.live_->start : source.live_->end;
    bool moveStartEnd = how == EndPoint::StartToStart || how == EndPoint::StartToEnd;
    if (moveStartEnd) {
        live_->start = point;
    } else {
        live_->end = point;
    }
    keepOrdered(moveStartEnd);
    return true;
}

bool TextRange::inRange(const TextRange& other) const {
    if (other.document_ != document_) {
        return false;
    }
    TextModel& model = document_->model();
    // Compares text positions, not points, so two different points at the same position count as
    // inside each other.
    return model.positionOf(live_->start) <= model.positionOf(other.live_->start) &&
           model.positionOf(other.live_->end) <= model.positionOf(live_->end);
}

bool TextRange::findText(std::u16string_view needle, int count, int flags) {
    if (needle.empty()) {
        return false;
    }
    TextModel& model = document_->model();
    int found = -1;
    int foundEnd = -1;
    // Only the sign of count is used; its magnitude does not pick a later match.
    if (count >= 0) {
        // The end is not asked for: a search forward builds the text only as far as its match.
        for (int first = model.positionOf(live_->start); model.has(first) && found < 0; ++first) {
            int last = MatchEndAt(model, needle, first, flags);
            if (last >= 0) {
                found = first;
                foundEnd = last;
            }
        }
    } else {
        const int to = model.positionOf(live_->end);
        // Starts at the last character before the end position, clamped to the text, and takes the
        // first match found backwards that also ends by that position.
        for (int first = std::min(to, model.length()) - 1; first >= 0 && found < 0; --first) {
            int last = MatchEndAt(model, needle, first, flags);
            if (last >= 0 && last <= to) {
                found = first;
                foundEnd = last;
            }
        }
    }
    if (found < 0) {
        return false;
    }
    // The start is placed inside every element holding the first matched character, the end right
    // after the last one.
    live_->start = model.hugStart(found);
    live_->end = model.hugEnd(foundEnd);
    return true;
}

int TextRange::replaceAll(std::u16string_view needle, std::u16string_view replacement, int flags,
                          ReplaceMonitor* monitor) {
    if (needle.empty()) {
        return 0;
    }
    TextModel& model = document_->model();
    DocumentEditor editor(*document_);
    // The matches of one text node not written yet (when waiting), as the text that replaces
    // first..end of its data; shift is what the node's earlier writes added to its offsets.
    struct Pending {
        Text* node = nullptr;
        bool waiting = false;
        int first = 0;
        int end = 0;
        std::u16string text;
        int shift = 0;
    } pending;
    // Flushes the waiting matches of one node as a single replaceData. For data "a-b-a", needle
    // "a" and replacement "XY", the two matches give first 0, end 5 and text "XY-b-XY"; the write
    // adds 7 - 5 = 2 to shift.
    const auto write = [&] {
        if (pending.waiting) {
            const int removed = pending.end - pending.first;
            editor.replaceData(*pending.node, pending.first, removed, pending.text);
            pending.shift += static_cast<int>(pending.text.size()) - removed;
            pending.text.clear();
            pending.waiting = false;
        }
    };
    // Points were taken before any change, so a point in the node already written is moved by what
    // its writes added.
    const auto shifted = [&](Boundary point) {
        if (point.node == pending.node) {
            point.offset += pending.shift;
        }
        return point;
    };
    int replaced = 0;
    int from = model.positionOf(live_->start);
    for (bool more = true; more;) {
        more = false;
        // The matches from `from` on, each as the points around it, taken before any change.
        struct Match {
            Boundary start;
            Boundary end;
            int first;
        };
        std::vector<Match> matches;
        // Match collection resumes at last after each match, so matches never overlap.
        for (int first = from; model.has(first);) {
            const int last = MatchEndAt(model, needle, first, flags);
            if (last < 0) {
                ++first;
                continue;
            }
            // The match reads as the text: no no-break space for a space.
            const std::u16string_view read(model.builtText().data() + model.at(first).textOffset,
                                           needle.size());
            // FoldForFind equates no-break space and space; here a match that reads a no-break
            // space counts only when the needle holds one too.
            if (read.find(u'\u00A0') == std::u16string_view::npos ||
                needle.find(u'\u00A0') != std::u16string_view::npos) {
                matches.push_back({model.at(first).before, model.at(last - 1).after, first});
            }
            first = last;
        }
        // At least 1, so the progress fraction never divides by zero.
        const double length = std::max(1, model.length());
        for (const Match& match : matches) {
            Text* node = match.start.node->asText();
            if (node != nullptr && match.end.node == node) {
                // A new node first flushes the previous node's matches, then starts with no shift.
                if (node != pending.node) {
                    write();
                    pending = {node, false, 0, 0, {}, 0};
                }
                const int first = match.start.offset + pending.shift;
                if (!pending.waiting) {
                    pending.waiting = true;
                    pending.first = first;
                } else {
                    // The node is unchanged while matches wait, so the gap between the previous
                    // match's end and this one is copied from its current data.
                    pending.text.append(node->data(), static_cast<size_t>(pending.end),
                                        static_cast<size_t>(first - pending.end));
                }
                pending.text += replacement;
                pending.end = match.end.offset + pending.shift;
                ++replaced;
            } else {
                // A match across nodes goes as a range's text; what follows it is found anew.
                write();
                TextRange range(document_, shifted(match.start), shifted(match.end));
                range.setText(replacement);
                ++replaced;
                pending = {};
                from = model.positionOf(range.live_->end);
                more = true;
            }
            if (monitor != nullptr && monitor->IsDue()) {
                // Waiting writes are flushed before reporting, so a stop keeps every match counted
                // in replaced.
                write();
                if (!monitor->Report(std::min(1.0, match.first / length))) {
                    return replaced;
                }
            }
            if (more) {
                break;
            }
        }
    }
    // Writes the last node's waiting matches.
    write();
    return replaced;
}

bool TextRange::findText(const CString& text, int count, int flags) {
    return findText(Cp936ToUtf16(text.view()), count, flags);
}

void TextRange::select() {
    document_->setSelection(live_->start, live_->end);
}

void TextRange::removeUnderlines() {
    DocumentEditor(*document_).removeUnderlines(*live_);
}

} // namespace platform::html
