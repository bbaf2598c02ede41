#include "remark/richtext/RemarkRemoval.h"

#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/RemarkBrackets.h"
#include "remark/core/RemarkScope.h"

#include <algorithm>
#include <vector>

namespace remark {

namespace {

// The remarks of the buffer's from..to; with all false only the first.
std::vector<RemarkPair> MatchRemarks(const platform::RichTextBuffer& buffer, int from, int to,
                                     bool all) {
    return remark::MatchRemarks(
        from, std::min(to, buffer.length() - 1), [&](int p) { return buffer.characterAt(p); }, all);
}

void Select(platform::RichTextBuffer& buffer, int from, int to) {
    buffer.setSelection(from, to);
}

} // namespace

bool FindRemark(const platform::RichTextBuffer& buffer, int from, int to, int& open, int& close) {
    const std::vector<RemarkPair> found = MatchRemarks(buffer, from, to, false);
    if (found.empty()) {
        return false;
    }
    open = found.front().open;
    close = found.front().close;
    return true;
}

int DeleteRemarksInRange(platform::RichTextBuffer& buffer, int from, int& to, bool canUndo) {
    const std::vector<RemarkPair> found = MatchRemarks(buffer, from, to, true);
    int deleted = 0;
    for (auto pair = found.rbegin(); pair != found.rend(); ++pair) {
        Select(buffer, pair->open, pair->close + 1);
        buffer.replaceSelection(CString(), canUndo);
        deleted += pair->close - pair->open + 1;
    }
    to -= deleted;
    return deleted;
}

void RemoveUnderline(platform::RichTextBuffer& buffer, int from, int to) {
    Select(buffer, from, to);
    buffer.setFormat(platform::CharFormat(), platform::CFM_UNDERLINE);
    Select(buffer, from, from);
}

bool PrefersSelectionScope(const CString& selectedText) {
    const int close = selectedText.Find(']');
    return !selectedText.IsEmpty() && selectedText.Find('[') >= 0 && close >= 0 &&
           close != selectedText.GetLength() - 1;
}

bool ApplyDeleteRemarksChoice(platform::RichTextBuffer& buffer, const DeleteRemarksChoice& choice,
                              RemarkScope& scope, bool canUndo) {
    if (choice.deleteAll) {
        if (choice.currentDocument) {
            int to = buffer.length();
            DeleteRemarksInRange(buffer, 0, to, canUndo);
            if (choice.removeUnderlines) {
                RemoveUnderline(buffer, 0, buffer.length());
            }
        } else if (choice.selectedText) {
            const platform::TextRange selection = buffer.selection();
            int to = selection.end;
            DeleteRemarksInRange(buffer, selection.start, to, canUndo);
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
    return GoToNextRemark(buffer, scope);
}

bool GoToNextRemark(platform::RichTextBuffer& buffer, RemarkScope& scope) {
    const int start = std::max(buffer.selection().end, 0);
    int open = 0;
    int close = 0;
    if (scope.m_bWholeDocument != 0) {
        const int length = buffer.length();
        if (FindRemark(buffer, start, length, open, close) ||
            FindRemark(buffer, 0, length, open, close)) {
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
        if (FindRemark(buffer, start, end, open, close)) {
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

bool DeleteCurrentRemark(platform::RichTextBuffer& buffer, RemarkScope& scope, bool canUndo) {
    const platform::TextRange selection = buffer.selection();
    const int length = selection.end - selection.start;
    if (length >= 2 && buffer.characterAt(selection.start) == u'[' &&
        buffer.characterAt(selection.end - 1) == u']') {
        buffer.replaceSelection(CString(), canUndo);
        if (scope.m_bSelection != 0) {
            scope.m_nScopeEnd -= length;
        }
    }
    return GoToNextRemark(buffer, scope);
}

bool DeleteAllRemarksInScope(platform::RichTextBuffer& buffer, RemarkScope& scope, bool canUndo) {
    if (scope.m_bWholeDocument != 0) {
        int to = buffer.length();
        DeleteRemarksInRange(buffer, 0, to, canUndo);
        if (scope.m_bRemoveUnderlines != 0) {
            RemoveUnderline(buffer, 0, buffer.length());
        }
    } else if (scope.m_bSelection != 0) {
        const int from = std::max(buffer.selection().start, scope.m_nScopeStart);
        int to = std::max(std::min(scope.m_nScopeEnd, buffer.length()), from);
        DeleteRemarksInRange(buffer, from, to, canUndo);
        if (scope.m_bRemoveUnderlines != 0) {
            RemoveUnderline(buffer, from, to);
        }
    }
    return false;
}

} // namespace remark
