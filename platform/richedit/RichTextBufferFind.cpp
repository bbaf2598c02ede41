// RichTextBuffer's find and replace: matching by case and whole words over the text read one
// unit per position, and Find Next, Replace and Replace All for the find and replace dialog.

#include "platform/richedit/RichTextBuffer.h"
#include "platform/richedit/RichTextBufferInternal.h"

#include <algorithm>

#include <QTextDocument>

namespace platform {

namespace {

// Character classes whose changes bound a whole word.
enum class CharacterClass { Word, Separator, Cjk };

CharacterClass ClassOf(char16_t unit) {
    if (unit < 0x80) {
        const bool alphanumeric = (unit >= u'0' && unit <= u'9') ||
                                  (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
        return alphanumeric ? CharacterClass::Word : CharacterClass::Separator;
    }
    if (!QChar(unit).isLetterOrNumber() && !QChar::isSurrogate(unit)) {
        return CharacterClass::Separator;
    }
    const bool cjk = (unit >= 0x2E80 && unit <= 0x2FDF) || // radicals
                     (unit >= 0x3040 && unit <= 0x31FF) || // kana, bopomofo
                     (unit >= 0x3400 && unit <= 0x4DBF) || // ideographs, extension A
                     (unit >= 0x4E00 && unit <= 0x9FFF) || // ideographs
                     (unit >= 0xAC00 && unit <= 0xD7AF) || // hangul
                     (unit >= 0xF900 && unit <= 0xFAFF) || // compatibility ideographs
                     QChar::isSurrogate(unit);             // ideographs beyond U+FFFF
    return cjk ? CharacterClass::Cjk : CharacterClass::Word;
}

// A search text as positions read: each line end is one paragraph end.
std::u16string SearchText(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        out += text[i] == u'\n' ? kParagraphEndReading : text[i];
    }
    std::replace(out.begin(), out.end(), kQtLineSeparator, kLineBreakReading);
    return out;
}

char16_t Folded(char16_t unit) {
    return static_cast<char16_t>(QChar::toCaseFolded(unit));
}

// Whether pattern (as SearchText gives it) matches haystack at position at.
bool MatchesAt(std::u16string_view haystack, std::u16string_view pattern, int at, bool matchCase,
               bool wholeWord) {
    const int size = static_cast<int>(pattern.size());
    for (int k = 0; k < size; ++k) {
        const char16_t a = haystack[static_cast<size_t>(at + k)];
        const char16_t b = pattern[static_cast<size_t>(k)];
        if (a != b && (matchCase || Folded(a) != Folded(b))) {
            return false;
        }
    }
    if (!wholeWord) {
        return true;
    }
    const int end = static_cast<int>(haystack.size());
    const auto classAt = [&](int i) { return ClassOf(haystack[static_cast<size_t>(i)]); };
    return (at == 0 || classAt(at - 1) != classAt(at)) &&
           (at + size == end || classAt(at + size) != classAt(at + size - 1));
}

} // namespace

TextRange RichTextBuffer::find(std::u16string_view text, bool matchCase, bool wholeWord, int from,
                               int to) const {
    const std::u16string pattern = SearchText(text);
    const std::u16string& haystack = positionText();
    const int end = static_cast<int>(haystack.size());
    const auto clamped = [end](int value) { return value < 0 || value > end ? end : value; };
    const bool forward = clamped(from) <= clamped(to);
    const int low = std::min(clamped(from), clamped(to));
    const int high = std::max(clamped(from), clamped(to));
    const int size = static_cast<int>(pattern.size());
    if (size == 0 || high - low < size) {
        return {};
    }
    if (forward) {
        for (int at = low; at <= high - size; ++at) {
            if (MatchesAt(haystack, pattern, at, matchCase, wholeWord)) {
                return {at, at + size};
            }
        }
    } else {
        for (int at = high - size; at >= low; --at) {
            if (MatchesAt(haystack, pattern, at, matchCase, wholeWord)) {
                return {at, at + size};
            }
        }
    }
    return {};
}

TextRange RichTextBuffer::find(const CString& text, bool matchCase, bool wholeWord, int from,
                               int to) const {
    return find(DecodeText(text.view(), TextEncoding::Cp936), matchCase, wholeWord, from, to);
}

bool RichTextBuffer::FindNext(std::u16string_view text, const SearchOptions& options) {
    const TextRange current = selection();
    TextRange found;
    if (options.forward) {
        found = find(text, options.matchCase, options.wholeWord, current.end, -1);
        if (found.start < 0) {
            found = find(text, options.matchCase, options.wholeWord, 0, -1);
        }
    } else {
        found = find(text, options.matchCase, options.wholeWord, current.start, 0);
        if (found.start < 0) {
            found = find(text, options.matchCase, options.wholeWord, length(), 0);
        }
    }
    if (found.start < 0) {
        return false;
    }
    setSelection(found.start, found.end);
    return true;
}

bool RichTextBuffer::ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                                      const SearchOptions& options) {
    const TextRange current = selection();
    if (current.start == current.end ||
        find(text, options.matchCase, options.wholeWord, current.start, current.end) != current) {
        return false;
    }
    return replaceSelection(replacement, true);
}

int RichTextBuffer::ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                               const SearchOptions& options, ReplaceMonitor* monitor) {
    const std::u16string pattern = SearchText(text);
    const int size = static_cast<int>(pattern.size());
    std::vector<int> starts;
    {
        // Reading and searching a text of megabytes take a time that shows: the monitor hears of
        // them too (no replacement done yet), and a stop there replaces nothing.
        const std::u16string* read = positionText(monitor);
        if (read == nullptr) {
            return 0;
        }
        const std::u16string& haystack = *read;
        const int end = static_cast<int>(haystack.size());
        int nextQuestion = kSearchStretch;
        for (int at = 0; size > 0 && at <= end - size;) {
            if (MatchesAt(haystack, pattern, at, options.matchCase, options.wholeWord)) {
                starts.push_back(at);
                at += size;
            } else {
                ++at;
            }
            if (monitor != nullptr && at >= nextQuestion) {
                nextQuestion = at + kSearchStretch;
                if (monitor->IsDue() && !monitor->Report(0)) {
                    return 0;
                }
            }
        }
    }
    // Each replacement moves the text behind it by shift; the last ones, which would take the
    // text beyond the limit, are left out, and the monitor hears how many.
    const int shift = PositionsOf(replacement) - size;
    if (shift > 0) {
        const size_t fit = static_cast<size_t>((kTextLimit - length()) / shift);
        if (starts.size() > fit) {
            if (monitor != nullptr) {
                monitor->LeftOut(static_cast<int>(starts.size() - fit));
            }
            starts.resize(fit);
        }
    }
    if (starts.empty()) {
        return 0;
    }
    const QString inserted = DocumentText(replacement);
    const int count = static_cast<int>(starts.size());
    QTextCursor edit(document_);
    int replaced = 0;
    bool deferred = false;
    beginUndoGroup();
    for (const int start : starts) {
        const int at = start + replaced * shift;
        CharFormat format = formatAtInsertionPoint(at);
        format.characterStyle.clear();
        edit.setPosition(at);
        edit.setPosition(at + size, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        if (!inserted.isEmpty()) {
            edit.insertText(inserted, preparedFormat(format));
        }
        ++replaced;
        if (monitor == nullptr || replaced == count) {
            continue;
        }
        const bool due = monitor->IsDue();
        if (due && !monitor->Report(static_cast<double>(replaced) / count)) {
            break;
        }
        // A run that reports, or whose changes span a stretch that takes long to lay out, lays
        // nothing out from then on to its end: laid out at its end, the stretch would hold the
        // window; laid out at each pause, each part of it would also move every paragraph
        // behind it, over and over to the text's end. The changes between two reports are a
        // part of their own, which an undo takes back in about the time the run spent on it.
        if (!deferred && (due || edit.position() - starts.front() >= kLargeStepSpan)) {
            beginDeferredLayout();
            deferred = true;
        }
        if (due) {
            pauseUndoGroup([] {});
        }
    }
    endUndoGroup();
    setSelection(edit.position(), edit.position());
    if (deferred) {
        endDeferredLayout();
    }
    return replaced;
}

} // namespace platform
