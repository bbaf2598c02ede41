#include "remark/richtext/RemarkRemoval.h"

#include "analysis/core/WordText.h"
#include "platform/base/CodePage.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/RemarkBrackets.h"
#include "remark/core/RemarkScope.h"
#include "remark/richtext/RemarkFormats.h"

#include <algorithm>
#include <vector>

namespace remark {

namespace {

// How far back a remark's word is looked for over the remarks that follow it.
constexpr int kMaxRemarkChain = 4096;

bool IsWordLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || IsAccentedLetter(ch);
}

// The word that ends right before open, passing back over the bracket pairs that directly
// follow it ("word[phonetic][remark]"); empty when there is none.
CString WordBefore(const platform::RichTextBuffer& buffer, int open) {
    int p = open - 1;
    const int limit = std::max(0, open - kMaxRemarkChain);
    while (p >= limit && buffer.characterAt(p) == u']') {
        int depth = 0;
        for (; p >= limit; --p) {
            const char16_t ch = buffer.characterAt(p);
            depth += ch == u']' ? 1 : ch == u'[' ? -1 : 0;
            if (depth == 0) {
                break;
            }
        }
        if (p < limit) {
            return CString();
        }
        --p;
    }
    const int last = p;
    for (; p >= 0; --p) {
        const char16_t ch = buffer.characterAt(p);
        const bool joiner = (ch == u'\'' || ch == u'-') && p < last && p > 0 &&
                            IsWordLetter(buffer.characterAt(p - 1));
        if (!IsWordLetter(ch) && !joiner) {
            break;
        }
    }
    if (p == last) {
        return CString();
    }
    return CString(platform::Utf16ToCp936(buffer.textUtf16(p + 1, last + 1)));
}

// The remarks of the buffer's from..to; with all false only the first.
std::vector<RemarkPair> MatchRemarks(const platform::RichTextBuffer& buffer,
                                     const RemarkJudge& judge, int from, int to, bool all) {
    from = std::max(from, 0);
    to = std::min(to, buffer.length() - 1);
    if (from > to) {
        return {};
    }
    const std::u16string text = buffer.characters(from, to + 1);
    const std::vector<platform::TextRange> marked = buffer.styledRanges(kRemarkStyle, 0, -1);
    if (!marked.empty()) {
        // Only the characters that carry the remark style are read; the text's own are blanks.
        std::u16string inserted(text.size(), u' ');
        for (const platform::TextRange& range : marked) {
            for (int p = std::max(range.start, from); p < std::min(range.end, to + 1); ++p) {
                inserted[static_cast<size_t>(p - from)] = text[static_cast<size_t>(p - from)];
            }
        }
        return remark::MatchRemarks(
            from, to, [&](int p) { return inserted[static_cast<size_t>(p - from)]; }, all);
    }
    std::vector<RemarkPair> accepted;
    const std::vector<RemarkPair> pairs = remark::MatchRemarks(
        from, to, [&](int p) { return text[static_cast<size_t>(p - from)]; }, true);
    for (const RemarkPair& pair : pairs) {
        const CString word = WordBefore(buffer, pair.open);
        if (!word.IsEmpty() && judge(word, buffer.text(pair.open, pair.close + 1))) {
            accepted.push_back(pair);
            if (!all) {
                break;
            }
        }
    }
    return accepted;
}

void Select(platform::RichTextBuffer& buffer, int from, int to) {
    buffer.setSelection(from, to);
}

} // namespace

bool FindRemark(const platform::RichTextBuffer& buffer, const RemarkJudge& judge, int from, int to,
                int& open, int& close) {
    const std::vector<RemarkPair> found = MatchRemarks(buffer, judge, from, to, false);
    if (found.empty()) {
        return false;
    }
    open = found.front().open;
    close = found.front().close;
    return true;
}

int DeleteRemarksInRange(platform::RichTextBuffer& buffer, const RemarkJudge& judge, int from,
                         int& to, bool canUndo) {
    const std::vector<RemarkPair> found = MatchRemarks(buffer, judge, from, to, true);
    int deleted = 0;
    // One edit: the document is laid out again once, not once a remark.
    buffer.beginUndoGroup();
    for (auto pair = found.rbegin(); pair != found.rend(); ++pair) {
        Select(buffer, pair->open, pair->close + 1);
        buffer.replaceSelection(CString(), canUndo);
        deleted += pair->close - pair->open + 1;
    }
    buffer.endUndoGroup();
    to -= deleted;
    return deleted;
}

void RemoveUnderline(platform::RichTextBuffer& buffer, int from, int to) {
    buffer.beginUndoGroup();
    for (const platform::TextRange& range : buffer.styledRanges(kRemarkUnderlineStyle, from, to)) {
        Select(buffer, range.start, range.end);
        buffer.setFormat(platform::CharFormat(), platform::CFM_UNDERLINE | platform::CFM_STYLE);
    }
    buffer.endUndoGroup();
    Select(buffer, from, from);
}

bool PrefersSelectionScope(const CString& selectedText) {
    const int close = selectedText.Find(']');
    return !selectedText.IsEmpty() && selectedText.Find('[') >= 0 && close >= 0 &&
           close != selectedText.GetLength() - 1;
}

bool ApplyDeleteRemarksChoice(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                              const DeleteRemarksChoice& choice, RemarkScope& scope, bool canUndo) {
    if (choice.deleteAll) {
        if (choice.currentDocument) {
            int to = buffer.length();
            DeleteRemarksInRange(buffer, judge, 0, to, canUndo);
            if (choice.removeUnderlines) {
                RemoveUnderline(buffer, 0, buffer.length());
            }
        } else if (choice.selectedText) {
            const platform::TextRange selection = buffer.selection();
            int to = selection.end;
            DeleteRemarksInRange(buffer, judge, selection.start, to, canUndo);
            if (choice.removeUnderlines) {
                RemoveUnderline(buffer, selection.start, to);
            }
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
                             RemarkScope& scope, bool canUndo) {
    if (scope.m_bWholeDocument != 0) {
        int to = buffer.length();
        DeleteRemarksInRange(buffer, judge, 0, to, canUndo);
        if (scope.m_bRemoveUnderlines != 0) {
            RemoveUnderline(buffer, 0, buffer.length());
        }
    } else if (scope.m_bSelection != 0) {
        const int from = std::max(buffer.selection().start, scope.m_nScopeStart);
        int to = std::max(std::min(scope.m_nScopeEnd, buffer.length()), from);
        DeleteRemarksInRange(buffer, judge, from, to, canUndo);
        if (scope.m_bRemoveUnderlines != 0) {
            RemoveUnderline(buffer, from, to);
        }
    }
    return false;
}

} // namespace remark
