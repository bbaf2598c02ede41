#pragma once

#include <string_view>

// What the find and replace dialog asks of the text it searches: a rich-text buffer, a web page.
// Texts are UTF-16, as the dialog's edit boxes give them.
namespace platform {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool forward = true; // down from the selection's end; up from its start when false
};

// Whoever waits for a Replace All that may take long: told how far it got now and then, and able
// to stop it there.
class ReplaceMonitor {
public:
    virtual ~ReplaceMonitor() = default;

    // Whether a report is due; asked after every replacement, so cheap.
    virtual bool IsDue() = 0;
    // The part done, 0 to 1. False stops the replacement: what was replaced so far stays.
    virtual bool Report(double fraction) = 0;
    // Told before the first replacement when the last count matches of the text will stay as
    // they are: replacing them too would take the text beyond its length limit.
    virtual void LeftOut(int count) { (void)count; }
};

class TextSearchTarget {
public:
    virtual ~TextSearchTarget() = default;

    // Finds text after the selection (before it when searching up), going on from the other end
    // of the text when the first part holds none, and selects the match. False when the text
    // holds none; the selection then stays.
    virtual bool FindNext(std::u16string_view text, const SearchOptions& options) = 0;
    // Replaces the selection by replacement when the selection is a match of text. False when it
    // is not one (nothing changed).
    virtual bool ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                                  const SearchOptions& options) = 0;
    // Replaces every match of text from the start of the text to its end, as one undo step; the
    // number replaced. A monitor, when given, hears of the progress and may stop the run, and of
    // the matches left out at the text's length limit (none is replaced in part).
    virtual int ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                           const SearchOptions& options, ReplaceMonitor* monitor) = 0;
};

} // namespace platform
