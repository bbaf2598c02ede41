#include "remark/richtext/RemarkRemoval.h"

#include "engine/words/RemarkBrackets.h"
#include "engine/words/WordText.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/RemarkRunMonitor.h"
#include "remark/core/RemarkScope.h"
#include "remark/richtext/RemarkFormats.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace remark {

namespace {

// How far back from a remark its word is looked for over the remarks that directly follow the
// word ("word[phonetic][remark]"), in characters. Which brackets pair is RemarkBrackets.h's, on
// one line; this bounds only the walk back, which each remark of a chain makes over the remarks
// before it, so that a line of many remarks in a row costs no square of their number. A chain
// the annotation writes is far shorter.
constexpr int kMaxRemarkChain = 4096;

bool IsWordLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || IsAccentedLetter(ch) ||
           platform::IsCombiningMark(ch);
}

// The most words a phrase of the phrase store has.
constexpr int kMaxPhraseWords = 8;

bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\v' ||
           ch == u'\u2028' || ch == u'\u2029';
}

// The words that end right before open, passing back over the bracket pairs that directly
// follow the last of them ("word[phonetic][remark]"): the last word first, then the words before
// it that only blanks separate from the next, at most count; none when no word ends there.
std::vector<CString> WordsBefore(const platform::RichTextBuffer& buffer, int open, int count) {
    int p = open - 1;
    const int limit = std::max(0, open - kMaxRemarkChain);
    while (p >= limit && buffer.characterAt(p) == u']') {
        const int opening =
            PairedBracket(p, limit, [&buffer](int q) { return buffer.characterAt(q); });
        if (opening < 0) {
            return {};
        }
        p = opening - 1;
    }
    std::vector<CString> words;
    while (static_cast<int>(words.size()) < count) {
        const int last = p;
        for (; p >= 0; --p) {
            const char16_t ch = buffer.characterAt(p);
            const bool joiner =
                (ch == u'\'' || ch == u'-' || ch == platform::kTypographicApostrophe) && p < last &&
                p > 0 && IsWordLetter(buffer.characterAt(p - 1));
            if (!IsWordLetter(ch) && !joiner) {
                break;
            }
        }
        if (p == last) {
            break;
        }
        std::u16string word = buffer.textUtf16(p + 1, last + 1);
        std::replace(word.begin(), word.end(),
                     static_cast<char16_t>(platform::kTypographicApostrophe), u'\'');
        words.emplace_back(platform::Utf16ToCp936(platform::WithoutMarksCp936Lacks(word)));
        if (p < 0 || !IsBlank(buffer.characterAt(p))) {
            break;
        }
        while (p >= 0 && IsBlank(buffer.characterAt(p))) {
            --p;
        }
    }
    return words;
}

// Whether the judge takes the bracket pair for the remark of the word before it or of a phrase
// that ends with that word.
bool IsJudgedRemark(const platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                    const RemarkPair& pair) {
    const std::vector<CString> words = WordsBefore(buffer, pair.open, kMaxPhraseWords);
    const CString bracketText = buffer.text(pair.open, pair.close + 1);
    CString phrase;
    for (const CString& word : words) {
        phrase = phrase.IsEmpty() ? word : word + " " + phrase;
        if (judge(phrase, bracketText)) {
            return true;
        }
    }
    return false;
}

// How many characters a removal reads between two looks at its wait dialog.
constexpr int kReadStretch = 65536;

// Serves the wait dialog when a pump is due; false once the user stopped.
bool GoOn(RemarkRunMonitor& monitor) {
    if (monitor.IsPumpDue()) {
        monitor.PumpMessages();
    }
    return !monitor.IsStopped();
}

// The characters of from..to-1 and the stretches there that carry the style, read a stretch of
// the text at a time with the wait dialog served between them; false when the user stopped.
bool ReadStyled(const platform::RichTextBuffer& buffer, std::u16string_view style, int from, int to,
                RemarkRunMonitor& monitor, std::u16string* text,
                std::vector<platform::TextRange>& ranges) {
    for (int at = from; at < to; at += kReadStretch) {
        const int end = std::min(to, at + kReadStretch);
        if (text != nullptr) {
            *text += buffer.characters(at, end);
        }
        for (const platform::TextRange& range : buffer.styledRanges(style, at, end)) {
            if (!ranges.empty() && ranges.back().end == range.start) {
                ranges.back().end = range.end;
            } else {
                ranges.push_back(range);
            }
        }
        if (!GoOn(monitor)) {
            return false;
        }
    }
    return true;
}

// The remarks of the buffer's from..to; with all false only the first. A large text is read in
// stretches, the monitor served between them; none when the user stopped.
std::optional<std::vector<RemarkPair>> MatchRemarks(const platform::RichTextBuffer& buffer,
                                                    const RemarkJudge& judge, int from, int to,
                                                    bool all, RemarkRunMonitor& monitor) {
    from = std::max(from, 0);
    to = std::min(to, buffer.length() - 1);
    if (from > to) {
        return std::vector<RemarkPair>();
    }
    std::u16string text;
    std::vector<platform::TextRange> marked;
    if (!ReadStyled(buffer, kRemarkStyle, from, to + 1, monitor, &text, marked)) {
        return std::nullopt;
    }
    std::vector<RemarkPair> accepted;
    if (!marked.empty()) {
        // The characters that carry the remark style are read, the text's own as blanks; then
        // the other way round, for the remarks of an earlier annotation read back as plain text.
        // Line breaks stay in both readings: a remark's brackets lie on one line.
        std::u16string inserted(text.size(), u' ');
        for (size_t i = 0; i < text.size(); ++i) {
            if (IsRemarkLineBreak(text[i])) {
                inserted[i] = text[i];
            }
        }
        for (const platform::TextRange& range : marked) {
            for (int p = std::max(range.start, from); p < std::min(range.end, to + 1); ++p) {
                char16_t& own = text[static_cast<size_t>(p - from)];
                if (!IsRemarkLineBreak(own)) {
                    inserted[static_cast<size_t>(p - from)] = own;
                    own = u' ';
                }
            }
        }
        if (!GoOn(monitor)) {
            return std::nullopt;
        }
        accepted = ::MatchRemarks(
            from, to, [&](int p) { return inserted[static_cast<size_t>(p - from)]; }, all);
        if (!GoOn(monitor)) {
            return std::nullopt;
        }
    }
    // The remarks of an earlier annotation read back as plain text stand where the annotation
    // writes them: right behind a word, also inside the text's own brackets ("[OPTIONS[...]]").
    WordRemarkMatcher matcher;
    for (int p = from; p <= to; ++p) {
        const char16_t ch = text[static_cast<size_t>(p - from)];
        matcher.Read(p, ch, IsWordLetter(ch));
    }
    const std::vector<RemarkPair>& pairs = matcher.Remarks();
    std::vector<RemarkPair> judged;
    for (const RemarkPair& pair : pairs) {
        if (!all && !accepted.empty() && pair.open > accepted.front().open) {
            break;
        }
        if (!GoOn(monitor)) {
            return std::nullopt;
        }
        if (IsJudgedRemark(buffer, judge, pair)) {
            judged.push_back(pair);
            if (!all) {
                break;
            }
        }
    }
    accepted.insert(accepted.end(), judged.begin(), judged.end());
    std::sort(accepted.begin(), accepted.end(),
              [](const RemarkPair& a, const RemarkPair& b) { return a.open < b.open; });
    if (!all && accepted.size() > 1) {
        accepted.resize(1);
    }
    return accepted;
}

void Select(platform::RichTextBuffer& buffer, int from, int to) {
    buffer.setSelection(from, to);
}

// The monitor of a removal that nobody watches: never stopped, never pumped.
class Unwatched : public RemarkRunMonitor {
public:
    void SetProgress(double) override {}
    bool IsStopped() override { return false; }
    bool IsPumpDue() override { return false; }
    void PumpMessages() override {}
    void FinishWork() override {}
};

// The steps of one removal inside its undo group: after each the progress, when a pump is due a
// pause in which the layout catches up and the event loop runs, and the user's stop.
class RemovalSteps {
public:
    RemovalSteps(platform::RichTextBuffer& buffer, RemarkRunMonitor& monitor, size_t total)
        : m_buffer(buffer), m_monitor(monitor), m_total(std::max<size_t>(total, 1)) {}

    // False when the user stopped the removal.
    bool Done() {
        ++m_done;
        m_monitor.SetProgress(std::min(1.0, static_cast<double>(m_done) / m_total));
        if (m_monitor.IsPumpDue()) {
            m_buffer.pauseUndoGroup([this] { m_monitor.PumpMessages(); });
        }
        return !m_monitor.IsStopped();
    }

private:
    platform::RichTextBuffer& m_buffer;
    RemarkRunMonitor& m_monitor;
    size_t m_total;
    size_t m_done = 0;
};

// Deletes the remarks, the last first, so that the earlier positions stay; the characters
// deleted go into deleted. False when the user stopped.
bool DeletePairs(platform::RichTextBuffer& buffer, const std::vector<RemarkPair>& pairs,
                 bool canUndo, RemovalSteps& steps, int& deleted) {
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
        Select(buffer, pair->open, pair->close + 1);
        buffer.replaceSelection(CString(), canUndo);
        deleted += pair->close - pair->open + 1;
        if (!steps.Done()) {
            return false;
        }
    }
    return true;
}

// Clears the annotation's underlines of from..to. False when the user stopped.
bool ClearUnderlines(platform::RichTextBuffer& buffer, int from, int to, RemarkRunMonitor& monitor,
                     RemovalSteps& steps) {
    std::vector<platform::TextRange> underlines;
    if (!ReadStyled(buffer, kRemarkUnderlineStyle, from, to, monitor, nullptr, underlines)) {
        return false;
    }
    for (const platform::TextRange& range : underlines) {
        Select(buffer, range.start, range.end);
        buffer.setFormat(platform::CharFormat(), platform::CFM_UNDERLINE | platform::CFM_STYLE);
        if (!steps.Done()) {
            return false;
        }
    }
    return true;
}

// Every remark of from..to and, when asked, the annotation's underlines there, as one undo
// step watched by the monitor; the caret ends at from. False when the user stopped: what was
// deleted until then stays deleted.
bool DeleteAllInRange(platform::RichTextBuffer& buffer, const RemarkJudge& judge, int from, int to,
                      bool removeUnderlines, bool canUndo, RemarkRunMonitor& monitor) {
    // The wait dialog shows before the remarks are looked for, and is served while they are.
    std::optional<std::vector<RemarkPair>> found;
    std::vector<platform::TextRange> underlines;
    if (!GoOn(monitor) || !(found = MatchRemarks(buffer, judge, from, to, true, monitor)) ||
        (removeUnderlines &&
         !ReadStyled(buffer, kRemarkUnderlineStyle, from, to, monitor, nullptr, underlines))) {
        return false;
    }
    RemovalSteps steps(buffer, monitor, found->size() + underlines.size());
    int deleted = 0;
    // One edit, laid out once at its end, as an annotation run is: a layout at each pump took
    // seconds in a large text.
    buffer.beginDeferredLayout();
    buffer.beginUndoGroup();
    bool finished = DeletePairs(buffer, *found, canUndo, steps, deleted);
    if (finished && removeUnderlines) {
        finished = ClearUnderlines(buffer, from, to - deleted, monitor, steps);
    }
    buffer.endUndoGroup();
    buffer.endDeferredLayout();
    Select(buffer, from, from);
    if (finished) {
        monitor.FinishWork();
    }
    return finished;
}

} // namespace

bool FindRemark(const platform::RichTextBuffer& buffer, const RemarkJudge& judge, int from, int to,
                int& open, int& close) {
    Unwatched unwatched;
    const std::vector<RemarkPair> found = *MatchRemarks(buffer, judge, from, to, false, unwatched);
    if (found.empty()) {
        return false;
    }
    open = found.front().open;
    close = found.front().close;
    return true;
}

int DeleteRemarksInRange(platform::RichTextBuffer& buffer, const RemarkJudge& judge, int from,
                         int& to, bool canUndo) {
    Unwatched unwatched;
    const std::vector<RemarkPair> found = *MatchRemarks(buffer, judge, from, to, true, unwatched);
    RemovalSteps steps(buffer, unwatched, found.size());
    int deleted = 0;
    // One edit: the document is laid out again once, not once a remark.
    buffer.beginUndoGroup();
    DeletePairs(buffer, found, canUndo, steps, deleted);
    buffer.endUndoGroup();
    to -= deleted;
    return deleted;
}

void RemoveUnderline(platform::RichTextBuffer& buffer, int from, int to) {
    Unwatched unwatched;
    RemovalSteps steps(buffer, unwatched, 0);
    buffer.beginUndoGroup();
    ClearUnderlines(buffer, from, to, unwatched, steps);
    buffer.endUndoGroup();
    Select(buffer, from, from);
}

bool PrefersSelectionScope(const CString& selectedText) {
    const int close = selectedText.Find(']');
    return !selectedText.IsEmpty() && selectedText.Find('[') >= 0 && close >= 0 &&
           close != selectedText.GetLength() - 1;
}

bool ApplyDeleteRemarksChoice(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                              const DeleteRemarksChoice& choice, RemarkScope& scope, bool canUndo,
                              RemarkRunMonitor& monitor) {
    if (choice.deleteAll) {
        if (choice.currentDocument) {
            DeleteAllInRange(buffer, judge, 0, buffer.length(), choice.removeUnderlines, canUndo,
                             monitor);
        } else if (choice.selectedText) {
            const platform::TextRange selection = buffer.selection();
            DeleteAllInRange(buffer, judge, selection.start, selection.end, choice.removeUnderlines,
                             canUndo, monitor);
        }
        return false;
    }
    if (!choice.navigate) {
        return false;
    }
    const platform::TextRange selection = buffer.selection();
    scope.m_bWholeDocument = choice.currentDocument ? 1 : 0;
    scope.m_bSelection = choice.selectedText ? 1 : 0;
    scope.m_bRemoveUnderlines = choice.removeUnderlines ? 1 : 0;
    if (choice.currentDocument) {
        scope.m_nScopeStart = 0;
        scope.m_nScopeEnd = buffer.length();
    } else {
        scope.m_nScopeStart = selection.start;
        scope.m_nScopeEnd = selection.end;
    }
    Select(buffer, selection.start, selection.start);
    return GoToNextRemark(buffer, judge, scope);
}

bool GoToNextRemark(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                    RemarkScope& scope) {
    const int start = std::max(buffer.selection().end, 0);
    int open = 0;
    int close = 0;
    if (scope.m_bWholeDocument != 0) {
        const int length = buffer.length();
        if (FindRemark(buffer, judge, start, length, open, close) ||
            FindRemark(buffer, judge, 0, length, open, close)) {
            Select(buffer, open, close + 1);
            return true;
        }
        if (scope.m_bRemoveUnderlines != 0) {
            RemoveUnderline(buffer, 0, length);
        }
        return false;
    }
    if (scope.m_bSelection != 0) {
        const int end = std::max(std::min(scope.m_nScopeEnd, buffer.length()), start);
        if (FindRemark(buffer, judge, start, end, open, close)) {
            Select(buffer, open, close + 1);
            return true;
        }
        if (scope.m_bRemoveUnderlines != 0) {
            RemoveUnderline(buffer, scope.m_nScopeStart, scope.m_nScopeEnd);
        }
        return false;
    }
    return true;
}

bool DeleteCurrentRemark(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                         RemarkScope& scope, bool canUndo) {
    const platform::TextRange selection = buffer.selection();
    const int length = selection.end - selection.start;
    int open = 0;
    int close = 0;
    if (length >= 2 && FindRemark(buffer, judge, selection.start, selection.end - 1, open, close) &&
        open == selection.start && close == selection.end - 1) {
        buffer.replaceSelection(CString(), canUndo);
        if (scope.m_bSelection != 0) {
            scope.m_nScopeEnd -= length;
        }
    }
    return GoToNextRemark(buffer, judge, scope);
}

bool DeleteAllRemarksInScope(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                             RemarkScope& scope, bool canUndo, RemarkRunMonitor& monitor) {
    if (scope.m_bWholeDocument != 0) {
        DeleteAllInRange(buffer, judge, 0, buffer.length(), scope.m_bRemoveUnderlines != 0, canUndo,
                         monitor);
    } else if (scope.m_bSelection != 0) {
        const int from = std::max(buffer.selection().start, scope.m_nScopeStart);
        const int to = std::max(std::min(scope.m_nScopeEnd, buffer.length()), from);
        DeleteAllInRange(buffer, judge, from, to, scope.m_bRemoveUnderlines != 0, canUndo, monitor);
    }
    return false;
}

} // namespace remark
