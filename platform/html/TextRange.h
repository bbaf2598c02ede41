#pragma once

#include "platform/base/text/TextSearch.h"
#include "platform/html/HtmlDocument.h"

#include <memory>
#include <string>
#include <string_view>

class CString;

namespace platform::html {

// Units by which a range's ends move.
enum class Unit {
    Character, // one character of the page text; a line break is one character
    Word,      // one word: a run of ASCII letters, digits and apostrophes with the blanks after
               // it, or a single other character with the blanks after it, or a line break
};

// Which end of a range setEndPoint moves, and to which end of the source range.
enum class EndPoint { StartToStart, StartToEnd, EndToStart, EndToEnd };

// findText flags, with the original platform's values.
constexpr int kFindWholeWord = 2;
constexpr int kFindMatchCase = 4;

// A live range of a document's body text, with the operations of the original platform's text
// ranges. Both ends follow every change made to the document through any range: content inserted
// inside the range grows it; content inserted at its start or end stays outside it (a collapsed
// range ends up behind it); an end inside removed content moves to where the content was. A range
// is never inverted: moving one end past the other drags the other along. Every text that crosses
// the interface is also available as code page 936 bytes. Copies are independent ranges.
class TextRange {
public:
    TextRange(const TextRange& other);
    TextRange& operator=(const TextRange& other);
    TextRange(TextRange&& other) noexcept;
    TextRange& operator=(TextRange&& other) noexcept;
    ~TextRange();

    // The page text of the range: collapsed white space, "\r\n" for line breaks. The code page
    // 936 form reads a no-break space as a space and a character it cannot hold as '?'.
    std::u16string text() const;
    CString textCp936() const;
    // Replaces the range's content by the text; the range then spans it.
    void setText(std::u16string_view text);
    void setText(const CString& text);

    // The HTML of the range, balanced: an element the range covers in part is written with its
    // tags around the covered part. The code page 936 form writes "&#N;" for characters the code
    // page cannot hold.
    std::u16string htmlText() const;
    CString htmlTextCp936() const;
    // Replaces the range's content by the HTML fragment; the range then spans what was inserted.
    // An empty fragment deletes the content.
    void pasteHTML(std::u16string_view html);
    void pasteHTML(const CString& html);

    // Move an end by count units (backwards when negative). Return how many units it moved, with
    // the sign of the direction; 0 at the start or end of the body.
    int moveStart(Unit unit, int count);
    int moveEnd(Unit unit, int count);
    // Moves one end of this range to an end of source; false when source belongs to another
    // document.
    bool setEndPoint(EndPoint how, const TextRange& source);
    // True when other lies within this range (by text position).
    bool inRange(const TextRange& other) const;

    // Searches text from the range's start to the end of the body (count >= 0), or backwards
    // for the last match that ends by the range's end (count < 0). On a match the range spans it
    // and the result is true; otherwise the range stays as it was.
    bool findText(std::u16string_view text, int count = 1, int flags = 0);
    bool findText(const CString& text, int count = 1, int flags = 0);
    // Replaces every match of text (as findText finds them forward, flags alike, and reading as
    // the text: a no-break space does not match a space here) from the range's start to the end of
    // the body by replacement, front to back, and returns how many it replaced. The matches are
    // those of the text as it stands. A match inside one text node is written into it, all of that
    // node's matches at once, so that the run stays linear in a long text without elements. The
    // monitor, when given, hears of the progress whenever it is due and may stop the run there:
    // what was replaced so far stays.
    int replaceAll(std::u16string_view text, std::u16string_view replacement, int flags,
                   ReplaceMonitor* monitor);

    // Makes the range the document's selection.
    void select();
    // Removes underlining from the range's text.
    void removeUnderlines();

    Boundary start() const;
    Boundary end() const;
    Document& document() const { return *document_; }

private:
    friend class Document;

    TextRange(std::shared_ptr<Document> document, Boundary start, Boundary end);
    void replaceWith(std::vector<std::unique_ptr<Node>> nodes, const std::u16string& logHtml);
    // After one end moved: the other end follows when the range would be inverted.
    void keepOrdered(bool startMoved);

    std::shared_ptr<Document> document_;
    std::unique_ptr<LiveRange> live_;
};

} // namespace platform::html
