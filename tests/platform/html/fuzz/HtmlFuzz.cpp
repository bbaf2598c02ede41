// libFuzzer target: parses the input as a page (or as a MIME archive) and runs a stream of range
// operations on it, checking after each that every range still lies in the tree, in order.
#include "platform/base/text/String.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/MhtArchive.h"
#include "platform/html/TextRange.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

using namespace platform::html;

namespace {

// Fragments and needles the operations draw from, with the markup the annotation code pastes.
constexpr std::array<std::u16string_view, 10> kFragments = {
    u"",
    u"x",
    u"<u>a</u>b",
    u"<font color=#FF0000><Sub>[int.\u5582]</Sub></font>",
    u"<p>block</p>",
    u"</b>stray<i>",
    u"<table><tr><td>c</td></tr></table>",
    u"a&nbsp;b\u3000",
    u"<br><br>",
    u"<iframe src=f.htm></iframe>"};
// Text that setText puts in place and that findText looks for, picked by the same count byte that
// picks a fragment.
constexpr std::array<std::u16string_view, 6> kNeedles = {u"[", u"]",    u"a",
                                                         u" ", u"\r\n", u"\u5582"};

// Reads the fuzz input from front to back. Once it runs out, byte() yields 0 and take() yields an
// empty view, so a short input never reads past its end.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Returns at most count bytes, and fewer near the end. at_ never passes size_, so the
    // subtraction cannot wrap.
    std::string_view take(size_t count) {
        count = std::min(count, size_ - at_);
        std::string_view taken(reinterpret_cast<const char*>(data_ + at_), count);
        at_ += count;
        return taken;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A point holds only if its node is still in the tree and is found again at its own path. Its
// offset must also lie from 0 to the node's text length, or to its child count for a node that is
// not text.
bool PointIsValid(const Document& document, Boundary point) {
    if (point.node == nullptr || document.nodeAt(document.pathOf(*point.node)) != point.node) {
        return false;
    }
    int limit =
        point.node->asText() != nullptr ? point.node->asText()->length() : point.node->childCount();
    return point.offset >= 0 && point.offset <= limit;
}

// Aborts, which the fuzzer reports as a crash, when any range has an end outside the tree. It also
// aborts when a copy whose start is moved by zero characters reports a move or no longer lies
// inside the range.
void Check(const Document& document, const std::vector<TextRange>& ranges) {
    for (const TextRange& range : ranges) {
        if (!PointIsValid(document, range.start()) || !PointIsValid(document, range.end())) {
            std::abort();
        }
        TextRange probe = range;
        if (probe.moveStart(Unit::Character, 0) != 0 || !range.inRange(probe)) {
            std::abort();
        }
    }
}

// Each operation takes three bytes: the op, the range it acts on, and a signed count from -128 to
// 127. Bit 0x10 of the op picks words over characters, and op % 12 picks the operation. For
// example, 0x19 0x00 0xFE moves the end of range 0 back two words.
void RunOperations(Document& document, Input& input) {
    std::optional<TextRange> body = document.createBodyRange();
    if (!body.has_value()) {
        return;
    }
    std::vector<TextRange> ranges{*body};
    while (!input.empty()) {
        uint8_t op = input.byte();
        // The index byte is taken modulo the current count of ranges, so it always names a range;
        // the list starts with the whole body.
        TextRange& range = ranges[input.byte() % ranges.size()];
        auto count = static_cast<int8_t>(input.byte());
        Unit unit = (op & 0x10) != 0 ? Unit::Word : Unit::Character;
        switch (op % 12) {
        case 0:
            range.moveStart(unit, count);
            break;
        case 1:
            range.moveEnd(unit, count);
            break;
        case 2:
            // The count read as unsigned picks both the kind of end point and the range that it is
            // copied from.
            range.setEndPoint(static_cast<EndPoint>(static_cast<uint8_t>(count) % 4),
                              ranges[static_cast<uint8_t>(count) % ranges.size()]);
            break;
        case 3:
            range.pasteHTML(kFragments[static_cast<uint8_t>(count) % kFragments.size()]);
            break;
        case 4:
            // Up to 31 raw bytes of the input become markup. They are consumed, so the next
            // operation reads after them.
            range.pasteHTML(CString(input.take(static_cast<uint8_t>(count) % 32)));
            break;
        case 5:
            range.setText(kNeedles[static_cast<uint8_t>(count) % kNeedles.size()]);
            break;
        case 6:
            range.findText(kNeedles[static_cast<uint8_t>(count) % kNeedles.size()], count,
                           input.byte() & 6);
            break;
        case 7:
            // These are read only to run the code-page conversions, and their results are dropped.
            range.htmlTextCp936();
            range.textCp936();
            break;
        case 8:
            // Copies stop at eight ranges, while case 9 adds selections without that limit.
            if (ranges.size() < 8) {
                ranges.push_back(range);
            }
            break;
        case 9:
            range.select();
            if (std::optional<TextRange> selection = document.createSelectionRange()) {
                ranges.push_back(*selection);
            }
            break;
        case 10:
            range.removeUnderlines();
            break;
        default:
            // Reparses the serialized page to run the round trip, and the new document is dropped.
            Document::parse(document.serialize());
            break;
        }
        // Every range is checked, not just the one acted on, because an edit through one range can
        // move the text under the others.
        Check(document, ranges);
    }
}

} // namespace

// Returns 0 for every input; only an abort in Check signals a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    uint8_t mode = input.byte();
    // Byte 0 picks the mode, with bit 0 meaning a MIME archive. Bytes 1 and 2 give the page
    // length, low byte first, so 01 10 00 reads a 16-byte archive and leaves the rest for
    // operations.
    size_t length = static_cast<size_t>(input.byte()) | static_cast<size_t>(input.byte()) << 8;
    std::string_view page = input.take(length);
    if ((mode & 1) != 0) {
        std::string error;
        std::optional<MhtArchive> archive = MhtArchive::parse(page, error);
        // An archive that fails to parse ends the run with no operations, and the result of the
        // lookup below is never used.
        if (archive.has_value()) {
            const MimePart* root = archive->root();
            auto document = Document::parseBytes(root->body, root->charset);
            archive->find("a.htm", root->location);
            RunOperations(*document, input);
        }
        return 0;
    }
    auto document = Document::parseBytes(page);
    RunOperations(*document, input);
    return 0;
}
