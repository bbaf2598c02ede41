/*
 * Tests how annotation remarks are found and removed in a RichTextBuffer: searching for a bracket
 * pair, deleting ranges, moving to and deleting the current remark within a RemarkScope, and
 * applying a delete choice under a progress monitor. The fixture gives every character the remark
 * style, so each bracket pair counts as a remark without asking the judge, and the judge fails the
 * test if it is called. The scope holds either the whole document or selection bounds, which
 * deletions pull in; the monitor records progress, pumps and stops. Several tests count
 * contentsChange signals and undo steps to check that each bulk deletion is one edit.
 */
#include "remark/richtext/RemarkRemoval.h"

#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/RemarkScope.h"
#include "remark/richtext/RemarkFormats.h"
#include "tests/remark/RecordingMonitor.h"

#include <algorithm>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using platform::RichTextBuffer;
using platform::TextRange;

// Texts whose every character carries the remark style: every bracket pair is the annotation's.
class RemarkRemovalTest : public ::testing::Test {
protected:
    void Load(const char* text) {
        buffer.loadPlainText(text);
        Style(0, buffer.length(), remark::kRemarkStyle);
    }
    // Only CFM_STYLE is in the mask, so the style changes and the other formats of the range stay.
    void Style(int from, int to, const char16_t* style) {
        platform::CharFormat format;
        format.characterStyle = style;
        buffer.setSelection(from, to);
        buffer.setFormat(format, platform::CFM_STYLE);
    }
    CString Selected() const {
        const TextRange selection = buffer.selection();
        return buffer.text(selection.start, selection.end);
    }
    // getFormat reports the selection's format, so one character is selected; this moves the
    // selection.
    bool UnderlinedAt(int position) {
        buffer.setSelection(position, position + 1);
        return buffer.getFormat().underline;
    }
    // An underline as the annotation makes it.
    void Underline(int from, int to) {
        platform::CharFormat format;
        format.underline = true;
        format.characterStyle = remark::kRemarkUnderlineStyle;
        buffer.setSelection(from, to);
        buffer.setFormat(format, platform::CFM_UNDERLINE | platform::CFM_STYLE);
    }

    // Texts with the remark style never ask the judge.
    const remark::RemarkJudge judge = [](const CString&, const CString&) {
        ADD_FAILURE() << "the judge was asked";
        return false;
    };
    RichTextBuffer buffer;
    RemarkScope scope;
    RecordingMonitor monitor;
};

TEST_F(RemarkRemovalTest, FindsTheFirstBracketThatCloses) {
    struct Case {
        const char* text;
        bool found;
        int open, close;
        const char* afterDeletion;
    };
    // "x [y [z] w": the "[" at 2 never closes, so the pair found is the inner one at 5 and 7, and
    // deletion leaves "x [y  w". In "a [b [c] d] e" the outer pair at 2 and 10 is taken whole.
    for (const Case& c : {
             Case{"a [b [c] d] e", true, 2, 10, "a  e"},
             Case{"x ] y [z", false, 0, 0, "x ] y [z"},
             Case{"x [y [z] w", true, 5, 7, "x [y  w"},
             Case{"[a][b] [c [d]", true, 0, 2, " [c "},
             Case{"no remark", false, 0, 0, "no remark"},
             // A remark's brackets lie on one line.
             Case{"a [b\nc] d", false, 0, 0, "a [b\nc] d"},
             Case{"x [y\n[z] w]", true, 5, 7, "x [y\n w]"},
         }) {
        Load(c.text);
        int open = -1;
        int close = -1;
        EXPECT_EQ(remark::FindRemark(buffer, judge, 0, buffer.length(), open, close), c.found)
            << c.text;
        if (c.found) {
            EXPECT_EQ(open, c.open) << c.text;
            EXPECT_EQ(close, c.close) << c.text;
        }
        // Passed by reference: the deletion updates it to the range's new end, which must equal
        // the new length.
        int to = buffer.length();
        remark::DeleteRemarksInRange(buffer, judge, 0, to, false);
        EXPECT_EQ(buffer.wholeText(), c.afterDeletion) << c.text;
        EXPECT_EQ(to, buffer.length()) << c.text;
    }
}

// Deleting all remarks and the underlines is one edit each, laid out again once (a change per
// remark laid a large text out again per remark), and one step to undo.
TEST_F(RemarkRemovalTest, DeletingAllIsOneEditAndOneUndoStep) {
    Load("a [x] b [y] c [z].");
    Underline(0, 1);
    Underline(6, 7);
    // Once a layout exists, every content change is laid out again, so counting contentsChange
    // shows how many relayouts a deletion costs.
    buffer.document()->documentLayout(); // as the view that shows it makes it
    int changes = 0;
    QObject::connect(buffer.document(), &QTextDocument::contentsChange,
                     [&changes](int, int, int) { ++changes; });
    int to = buffer.length();
    // Returns 9, the three remarks of three characters each.
    EXPECT_EQ(remark::DeleteRemarksInRange(buffer, judge, 0, to, true), 9);
    EXPECT_EQ(changes, 1);
    remark::RemoveUnderline(buffer, 0, buffer.length());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(buffer.wholeText(), "a  b  c .");
    EXPECT_TRUE(buffer.undo()); // the underlines
    EXPECT_TRUE(buffer.undo()); // the remarks
    EXPECT_EQ(buffer.wholeText(), "a [x] b [y] c [z].");
}

// "删除全部" under the wait dialog: a pump before the remarks are looked for (the dialog shows at
// once), a step per remark (the last first) and per underline, a pump after each, and a stop that
// keeps what was not deleted yet; either way one undo step.
TEST_F(RemarkRemovalTest, DeletingAllReportsProgressAndStopsWhenTold) {
    struct Case {
        int stopAfter; // steps; -1: never stopped
        const char* deleted;
        bool underlinesGone;
    };
    // Five steps (three remarks, then two underlines) report 0.2 each. With stopAfter 2, [z] and
    // [y] go because the last remark comes first, and [x] and the underlines stay; with 0 nothing
    // changes.
    for (const Case& c : {Case{-1, "a  b  c .", true}, Case{2, "a [x] b  c .", false},
                          Case{0, "a [x] b [y] c [z].", false}}) {
        Load("a [x] b [y] c [z].");
        Underline(0, 1);
        Underline(6, 7);
        // A fresh monitor per case, so the recorded progress and pumps hold this case's run only.
        monitor = RecordingMonitor();
        monitor.stopAfterWords = c.stopAfter;
        remark::DeleteRemarksChoice all;
        all.deleteAll = true;
        EXPECT_FALSE(remark::ApplyDeleteRemarksChoice(buffer, judge, all, scope, true, monitor));
        EXPECT_EQ(buffer.wholeText(), c.deleted) << c.stopAfter;
        EXPECT_EQ(UnderlinedAt(0), !c.underlinesGone) << c.stopAfter;
        const std::vector<double> progress{0.2, 0.4, 0.6, 0.8, 1.0};
        // The expected progress is the first stopAfter fractions, or all five when the run is
        // never stopped.
        const std::vector<double> steps(progress.begin(),
                                        progress.begin() + (c.stopAfter < 0 ? 5 : c.stopAfter));
        ASSERT_EQ(monitor.progress.size(), steps.size()) << c.stopAfter;
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_DOUBLE_EQ(monitor.progress[i], steps[i]) << c.stopAfter;
        }
        ASSERT_FALSE(monitor.pumpsAt.empty()) << c.stopAfter;
        // The first pump comes at step 0, before any remark is looked for.
        EXPECT_EQ(monitor.pumpsAt.front(), 0u) << c.stopAfter;
        for (size_t step = 1; step <= steps.size(); ++step) {
            EXPECT_NE(std::find(monitor.pumpsAt.begin(), monitor.pumpsAt.end(), step),
                      monitor.pumpsAt.end())
                << c.stopAfter << ": no pump after step " << step;
        }
        EXPECT_EQ(monitor.finished, c.stopAfter < 0 ? 1 : 0) << c.stopAfter;
        // One undo restores text and underlines whether or not the run was stopped.
        EXPECT_TRUE(buffer.undo());
        EXPECT_EQ(buffer.wholeText(), "a [x] b [y] c [z].") << c.stopAfter;
        EXPECT_TRUE(UnderlinedAt(0)) << c.stopAfter;
    }
}

TEST_F(RemarkRemovalTest, FindLooksOnlyBetweenItsBounds) {
    Load("[a] [b] [c]");
    int open = 0;
    int close = 0;
    // A remark is found only when its "[" lies at or after the start: from 1 passes over "[a]" and
    // finds "[b]" at 4. From 9 misses "[c]", whose "[" is at 8.
    EXPECT_TRUE(remark::FindRemark(buffer, judge, 1, 10, open, close));
    EXPECT_EQ(open, 4);
    EXPECT_FALSE(remark::FindRemark(buffer, judge, 9, 10, open, close));
    EXPECT_TRUE(remark::FindRemark(buffer, judge, 8, 10, open, close));
    EXPECT_EQ(close, 10);
}

TEST_F(RemarkRemovalTest, NextRemarkWrapsOnceOverTheWholeDocument) {
    Load("a [x] b [y] c");
    scope.m_bWholeDocument = 1;
    // With the caret at the end, the next remark wraps round to "[x]" at 2..5.
    buffer.setSelection(12, 12);
    EXPECT_TRUE(remark::GoToNextRemark(buffer, judge, scope));
    EXPECT_EQ(buffer.selection(), (TextRange{2, 5}));
    EXPECT_TRUE(remark::GoToNextRemark(buffer, judge, scope));
    EXPECT_EQ(buffer.selection(), (TextRange{8, 11}));
    // Deleting "[y]" selects the next remark, wrapping again to "[x]".
    EXPECT_TRUE(remark::DeleteCurrentRemark(buffer, judge, scope, false));
    EXPECT_EQ(buffer.wholeText(), "a [x] b  c");
    EXPECT_EQ(Selected(), "[x]"); // wrapped to the first again
}

TEST_F(RemarkRemovalTest, SelectionScopeFollowsTheDeletions) {
    // The scope is "[p] q [r] s [t]"; the remark before the caret is not found again.
    Load("[o] [p] q [r] s [t] [u]");
    scope.m_bWholeDocument = 0;
    scope.m_bSelection = 1;
    scope.m_nScopeStart = 4;
    scope.m_nScopeEnd = 19;
    // The caret at 8 lies behind "[p]", so the search starts there and finds "[r]" at 10..13.
    buffer.setSelection(8, 8);
    EXPECT_TRUE(remark::GoToNextRemark(buffer, judge, scope));
    EXPECT_EQ(buffer.selection(), (TextRange{10, 13}));
    EXPECT_TRUE(remark::DeleteCurrentRemark(buffer, judge, scope, false));
    // The end moves back by the three deleted characters, 19 to 16; the next remark, "[t]" at
    // 13..16, is then selected.
    EXPECT_EQ(scope.m_nScopeEnd, 16);
    EXPECT_EQ(Selected(), "[t]"); // it ends at the scope's end
    // Nothing is left behind it in the scope, and there is no wrap: the toolbox goes.
    EXPECT_FALSE(remark::DeleteCurrentRemark(buffer, judge, scope, false));
    EXPECT_EQ(scope.m_nScopeEnd, 13);
    EXPECT_EQ(buffer.wholeText(), "[o] [p] q  s  [u]");
}

TEST_F(RemarkRemovalTest, DeleteCurrentOnlyDeletesARemark) {
    Load("a [x] b");
    scope.m_bWholeDocument = 1;
    // "a [" is no remark, so nothing is deleted; the call moves to "[x]" and still returns true.
    buffer.setSelection(0, 3);
    EXPECT_TRUE(remark::DeleteCurrentRemark(buffer, judge, scope, false));
    EXPECT_EQ(buffer.wholeText(), "a [x] b");
    EXPECT_EQ(Selected(), "[x]");
}

TEST_F(RemarkRemovalTest, DeleteAllInTheSelectionScopeStartsAtTheSelection) {
    Load("[o] [p] q [r] s [t] [u]");
    scope.m_bWholeDocument = 0;
    scope.m_bSelection = 1;
    scope.m_nScopeStart = 4;
    scope.m_nScopeEnd = 19;
    // Deletion starts at the selection's "[r]", so "[p]" before it stays, and "[o]" and "[u]" lie
    // outside the scope.
    buffer.setSelection(10, 13);
    EXPECT_FALSE(remark::DeleteAllRemarksInScope(buffer, judge, scope, false, monitor));
    EXPECT_EQ(buffer.wholeText(), "[o] [p] q  s  [u]");
}

TEST_F(RemarkRemovalTest, UnderlinesStayUnlessTheyAreToGo) {
    // The remarks go in both passes; the flag decides only whether the underlines at 0 and 4 go
    // too.
    for (const bool removeUnderlines : {false, true}) {
        Load("cat[x] dog[y].");
        Underline(0, 1);
        Underline(7, 8);
        remark::DeleteRemarksChoice choice;
        choice.deleteAll = true;
        choice.removeUnderlines = removeUnderlines;
        EXPECT_FALSE(
            remark::ApplyDeleteRemarksChoice(buffer, judge, choice, scope, false, monitor));
        EXPECT_EQ(buffer.wholeText(), "cat dog.");
        EXPECT_EQ(UnderlinedAt(0), !removeUnderlines);
        EXPECT_EQ(UnderlinedAt(4), !removeUnderlines);
    }
}

TEST_F(RemarkRemovalTest, NavigationStartsAtTheSelectionAndEndsWithTheUnderlines) {
    Load("cat[x] dog[y].");
    Underline(0, 1);
    buffer.setSelection(7, 13);
    remark::DeleteRemarksChoice choice;
    choice.navigate = true;
    choice.currentDocument = false;
    choice.selectedText = true;
    // With navigate and selectedText, the scope is set to the selection 7..13 and the first remark
    // in it, "[y]", is selected.
    EXPECT_TRUE(remark::ApplyDeleteRemarksChoice(buffer, judge, choice, scope, false, monitor));
    EXPECT_EQ(scope.m_nScopeStart, 7);
    EXPECT_EQ(scope.m_nScopeEnd, 13);
    EXPECT_EQ(Selected(), "[y]");
    // Deleting the only remark in the scope leaves nothing to go to, so the call returns false.
    EXPECT_FALSE(remark::DeleteCurrentRemark(buffer, judge, scope, false));
    EXPECT_EQ(buffer.wholeText(), "cat[x] dog.");
    EXPECT_TRUE(UnderlinedAt(0)); // outside the scope
}

TEST_F(RemarkRemovalTest, TheDialogPrefersTheSelectionForMixedText) {
    // Only the mixed text prefers the selection; a lone remark, plain words or an empty string do
    // not.
    EXPECT_TRUE(remark::PrefersSelectionScope("cat [x] dog"));
    EXPECT_FALSE(remark::PrefersSelectionScope("[x]"));
    EXPECT_FALSE(remark::PrefersSelectionScope("cat dog"));
    EXPECT_FALSE(remark::PrefersSelectionScope(""));
}

} // namespace
