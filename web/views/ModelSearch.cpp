/*
 * Finds and replaces text in the page's HTML model, using text ranges over the body and over the
 * selection. Each operation first takes the host's current document and gives up when there is
 * none. A change that succeeds (a match that is found and selected, or text that is replaced) is
 * followed by the host's Flush.
 */
#include "web/views/ModelSearch.h"

#include "platform/html/HtmlDocument.h"
#include "platform/html/TextRange.h"
#include "web/core/HtmlPageHost.h"

#include <QString>

using platform::html::EndPoint;
using platform::html::TextRange;

namespace {

// Maps the dialog's options onto the range search flags; with neither option set the search takes
// whole words or parts alike and ignores case.
int FlagsOf(const platform::SearchOptions& options) {
    return (options.wholeWord ? platform::html::kFindWholeWord : 0) |
           (options.matchCase ? platform::html::kFindMatchCase : 0);
}

bool SameText(const std::u16string& found, std::u16string_view text, bool matchCase) {
    return QString::fromStdU16String(found).compare(QString::fromStdU16String(std::u16string(text)),
                                                    matchCase ? Qt::CaseSensitive
                                                              : Qt::CaseInsensitive) == 0;
}

// Searches from the range's start; a match is kept only when its text is the text (ignoring
// case), as the find dialog's request is answered.
bool FindFrom(TextRange& range, std::u16string_view text, int flags) {
    return range.findText(text, 1, flags) && SameText(range.text(), text, false);
}

} // namespace

bool ModelSearch::FindNext(std::u16string_view text, const platform::SearchOptions& options) {
    std::shared_ptr<platform::html::Document> document = host_.GetDocument();
    // An empty search text never matches.
    if (document == nullptr || text.empty()) {
        return false;
    }
    std::optional<TextRange> body = document->createBodyRange();
    std::optional<TextRange> selection = document->createSelectionRange();
    if (!body) {
        return false;
    }
    // The rest of the page after the selection, then the whole page from the top.
    TextRange rest = *body;
    // With no selection the first pass already covers the whole body, so after a miss the second
    // pass searches the same body again.
    if (selection) {
        // The range now starts at the selection's end: with "cat" selected at the top, the search
        // begins just after it and does not find the same match again.
        rest.setEndPoint(EndPoint::StartToEnd, *selection);
    }
    bool found = FindFrom(rest, text, FlagsOf(options));
    if (!found) {
        rest = *body;
        found = FindFrom(rest, text, FlagsOf(options));
    }
    if (found) {
        rest.select();
        host_.Flush();
    }
    return found;
}

bool ModelSearch::ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                                   const platform::SearchOptions& options) {
    std::shared_ptr<platform::html::Document> document = host_.GetDocument();
    std::optional<TextRange> selection =
        document != nullptr ? document->createSelectionRange() : std::nullopt;
    // The selection must still hold the searched text, compared by the dialog's case rule, so a
    // replace with no match selected before it, or after the user moved the selection, does
    // nothing.
    if (!selection || !SameText(selection->text(), text, options.matchCase)) {
        return false;
    }
    selection->setText(replacement);
    host_.Flush();
    return true;
}

int ModelSearch::ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                            const platform::SearchOptions& options,
                            platform::ReplaceMonitor* monitor) {
    std::shared_ptr<platform::html::Document> document = host_.GetDocument();
    std::optional<TextRange> body =
        document != nullptr ? document->createBodyRange() : std::nullopt;
    if (!body || text.empty()) {
        return 0;
    }
    // The monitor is passed on as given; the result is the number of replacements made, and only a
    // positive count flushes.
    const int replaced = body->replaceAll(text, replacement, FlagsOf(options), monitor);
    if (replaced > 0) {
        host_.Flush();
    }
    return replaced;
}
