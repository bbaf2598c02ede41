/*
 * Tests how the remark engine finds, selects and deletes annotation remarks in an opened page, in
 * the whole document or only inside the current selection. Each case opens a page and calls
 * PrepareRemarkScope with the scope flag first. Only then does it call GoToNextRemark,
 * DeleteCurrentRemark or a delete-all method, and it checks the selected text, the body text or
 * the body's HTML. The helpers work on TextRange objects over the body. Before each delete-all
 * call the tests set m_bRemarkScopeActive to 1 directly.
 */
#include "tests/web/WebTestFixture.h"

using namespace web;
using platform::html::Document;
using platform::html::TextRange;
using web_test::Remark;

namespace {

// A remark as the model writes it back.
std::string Written(std::string_view text) {
    // Used in expected HTML for remarks that a scoped delete leaves in place; its attribute value
    // is quoted, as innerHTML writes attributes (compare the quoted red font in the expected HTML
    // below).
    return "<font color=\"#70ADA9\"><sub>[" + std::string(text) + "]</sub></font>";
}

// A phonetic remark: "[", the phonetic in its face, "]".
std::string Phonetic(std::string_view text) {
    // The brackets and the phonetic sit in three separate font elements, so the remark spans
    // element boundaries while its selected text still reads "[ph]".
    return "<font color=#70ADA9>[</font><font face=ReZuredoro color=#70ADA9>" + std::string(text) +
           "</font><font color=#70ADA9>]</font>";
}

class RemarkNavigationTest : public web_test::OpenedPage {
protected:
    // Selects the first match of the text.
    void Select(std::u16string_view text) {
        // The search starts at the body's start, so only the first occurrence counts; a failed
        // ASSERT here returns only from this helper, and the calling test goes on.
        TextRange range = *document->createBodyRange();
        ASSERT_TRUE(range.findText(text));
        range.select();
    }

    // Places the caret after the first bytes characters of the body text.
    void Caret(int characters) {
        TextRange range = *document->createBodyRange();
        // Setting the end to the range's own start collapses it to the body's start; moving the
        // start then moves the collapsed caret, so Caret(10) later reports the offsets (10, 10).
        range.setEndPoint(platform::html::EndPoint::EndToStart, range);
        range.moveStart(platform::html::Unit::Character, characters);
        range.select();
    }

    std::string Selected() {
        std::optional<TextRange> selection = document->createSelectionRange();
        // "(none)" makes a missing selection fail the comparison instead of dereferencing an empty
        // optional.
        return selection ? platform::Utf16ToUtf8(selection->text()) : "(none)";
    }

    std::string Text() { return platform::Utf16ToUtf8(document->bodyText()); }

    // The choice for whole-document runs; the selection test below builds its counterpart with
    // each of the three values flipped.
    RemarkNavigationChoice whole{true, false, true};
    web_test::TestMonitor monitor; // the wait dialog of deleting all
};

// Only the annotation's markup counts. A remark may contain brackets ("x [y] z" is selected
// whole), and an unclosed "[" before a remark does not hide it. A phonetic counts as the first
// remark. Brackets in another colour, with an extra class, with a b element inside, or spread over
// two paragraphs do not count.
TEST_F(RemarkNavigationTest, NextRemarkIsTheAnnotationsMarkupNotAnyBracket) {
    struct Case {
        std::string page;
        // Tested with *c.first != '\0', so "" means GoToNextRemark must return false and the
        // selection is not checked.
        const char* first; // empty: none
    };
    const Case cases[] = {
        {"a " + Remark("x [y] z") + " b", "[x [y] z]"},
        {"a [b] c", ""},
        {"a [b " + Remark("c") + " d", "[c]"},
        {"a" + Phonetic("ph") + Remark("n.x"), "[ph]"},
        {"<font color=#70ADA9>word</font> <font color=red>[x]</font> a[0]", ""},
        {"<font color=#70ADA9 class=c>[x]</font> <font color=#70ADA9><b>[x]</b></font>", ""},
        {"<p>a [b</p><p>c] d</p>", ""},
    };
    for (const Case& c : cases) {
        Open(c.page);
        // Each case opens a new document, so the scope is prepared again for it before navigating.
        engine->PrepareRemarkScope(false);
        EXPECT_EQ(engine->GoToNextRemark(true, whole), *c.first != '\0') << c.page;
        if (*c.first != '\0') {
            EXPECT_EQ(Selected(), c.first) << c.page;
        }
    }
}

TEST_F(RemarkNavigationTest, WholeDocumentWrapsOnceAndSelectionScopeKeepsInside) {
    Open("<p>x " + Remark("one") + " y " + Remark("two") + " z</p>");
    engine->PrepareRemarkScope(false);
    // The first call passes true; the calls that follow pass false and go on from the remark
    // already selected.
    ASSERT_TRUE(engine->GoToNextRemark(true, whole));
    EXPECT_EQ(Selected(), "[one]");
    ASSERT_TRUE(engine->GoToNextRemark(false, whole));
    EXPECT_EQ(Selected(), "[two]");
    // After the last remark the whole-document search comes back to the first one.
    ASSERT_TRUE(engine->GoToNextRemark(false, whole));
    EXPECT_EQ(Selected(), "[one]");

    // The selection covers "[one]" fully but only part of "[two]"; the selection scope finds
    // "[one]" and then returns false, with no wrap and no partial remark.
    Select(u"x [one] y [tw");
    engine->PrepareRemarkScope(true);
    RemarkNavigationChoice inside{false, true, false};
    ASSERT_TRUE(engine->GoToNextRemark(true, inside));
    EXPECT_EQ(Selected(), "[one]");
    EXPECT_FALSE(engine->GoToNextRemark(false, inside));
}

TEST_F(RemarkNavigationTest, DeleteOneByOneAndAll) {
    // "删除" deletes the remark with its elements and moves on; "删除全部" deletes the rest with
    // the annotation's underlines. The page's own brackets and underline stay.
    Open("<p>a" + Remark("x") + " b" + Phonetic("ph") + " c [d <a href=y>e] f</a> <u>g</u>ood" +
         Remark("z") + " <u>t</u>ake <u>h</u></p>");
    engine->PrepareRemarkScope(false);
    ASSERT_TRUE(engine->GoToNextRemark(true, whole));
    EXPECT_EQ(Selected(), "[x]");
    // Deleting selects the next remark at once, so the following GoToNextRemark goes on from
    // "[ph]" to "[z]" and then wraps.
    ASSERT_TRUE(engine->DeleteCurrentRemark(whole));
    EXPECT_EQ(Selected(), "[ph]");
    ASSERT_TRUE(engine->GoToNextRemark(false, whole));
    EXPECT_EQ(Selected(), "[z]");
    ASSERT_TRUE(engine->GoToNextRemark(false, whole));
    EXPECT_EQ(Selected(), "[ph]");
    EXPECT_EQ(Text(), "a b[ph] c [d e] f good[z] take h");

    // DeleteRemarks leaves this flag at 1 when it starts navigation (see the last test); it is set
    // the same way here before the delete-all call.
    engine->m_bRemarkScopeActive = 1;
    engine->DeleteAllFromNavigation(whole, monitor);
    // The remaining "[ph]" and "[z]" and the underlines of "good" and "take" are gone; the
    // unmarked brackets, the link and "<u>h</u>" stay.
    EXPECT_EQ(platform::Utf16ToUtf8(document->body()->innerHTML()),
              "<p>a b c [d <a href=\"y\">e] f</a> good take <u>h</u></p>");
    // With every remark deleted, navigation finds nothing more.
    EXPECT_FALSE(engine->GoToNextRemark(false, whole));
}

TEST_F(RemarkNavigationTest, DeleteAllInScope) {
    struct Case {
        std::string page;
        const char* select; // the selection scope, or null for the whole document
        std::string html;   // the body's HTML afterwards
    };
    const std::string xyz =
        "<p>a " + Remark("x") + " b " + Remark("y") + " c " + Remark("z") + " d</p>";
    // The first three cases use the whole document: removed remarks leave their surrounding spaces
    // doubled, and a remark inside a link leaves the empty link element. The last three select
    // text over xyz: only remarks wholly inside the selection go, and a remark the selection cuts
    // stays as Written shows it.
    const Case cases[] = {
        {"<p>a " + Remark("x") + " b <font color=red>[y]</font> c [p [q] r] d [open e " +
             Remark("z") + " f</p><p>g] h " + Remark("last") + "</p>",
         nullptr,
         "<p>a  b <font color=\"red\">[y]</font> c [p [q] r] d [open e  f</p><p>g] h </p>"},
        {"<p>one " + Remark("x") + "</p><p>[[a][b]] ] [c</p>", nullptr,
         "<p>one </p><p>[[a][b]] ] [c</p>"},
        {"<p>x <a href=\"z\">" + Remark("c") + "</a> " + Phonetic("ph") + "</p>", nullptr,
         "<p>x <a href=\"z\"></a> </p>"},
        {xyz, "a [x] b [y", "<p>a  b " + Written("y") + " c " + Written("z") + " d</p>"},
        {xyz, "[x] b [y]", "<p>a  b  c " + Written("z") + " d</p>"},
        {xyz, "b [y] c [", "<p>a " + Written("x") + " b  c " + Written("z") + " d</p>"},
    };
    for (const Case& c : cases) {
        Open(c.page);
        if (c.select != nullptr) {
            Select(platform::Utf8ToUtf16(c.select));
        }
        // Preparing the scope and deleting in it use the same flag, so a selection case deletes
        // only inside its selection.
        engine->PrepareRemarkScope(c.select != nullptr);
        engine->m_bRemarkScopeActive = 1;
        engine->DeleteAllRemarksInScope(c.select != nullptr, monitor);
        EXPECT_EQ(platform::Utf16ToUtf8(document->body()->innerHTML()), c.html) << c.page;
    }
}

TEST_F(RemarkNavigationTest, OperationsOnUnpreparedOrStaleRangesDoNothing) {
    Open("a " + Remark("x") + " b");
    // With no prepared scope, navigation fails and delete-all changes nothing.
    EXPECT_FALSE(engine->GoToNextRemark(true, whole));
    engine->m_bRemarkScopeActive = 1;
    engine->DeleteAllRemarksInScope(false, monitor);
    EXPECT_EQ(Text(), "a [x] b");

    engine->PrepareRemarkScope(false);
    // The host now shows another document than the one the scope was prepared for, so the prepared
    // range is stale and FindNextRemark finds nothing.
    host.SetDocument(Document::parse(platform::Utf8ToUtf16("c " + Remark("y") + " d")));
    EXPECT_FALSE(engine->FindNextRemark(false));
    engine->m_bRemarkScopeActive = 0;
    host.SetDocument(document);
    // With the flag back at 0 and the first document shown again, delete-all still leaves the
    // remark.
    engine->DeleteAllRemarksInScope(false, monitor);
    EXPECT_EQ(Text(), "a [x] b");
}

TEST_F(RemarkNavigationTest, SelectionOffsetsAndFindingWords) {
    Open("<p>0123456789abcdefghij</p><p>apple pie apple</p>");
    int start = 0;
    int end = 0;
    Caret(10);
    // Offsets count characters of the body text from its start, so the selection "abcde" after
    // "0123456789" gives (10, 15).
    EXPECT_TRUE(engine->GetSelectionOffsets(start, end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(10, 10));
    Select(u"abcde");
    EXPECT_TRUE(engine->GetSelectionOffsets(start, end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(10, 15));

    engine->PrepareAnalysisRange(false);
    // The search ignores case: "PIE" selects the page's "pie".
    engine->FindInSource("PIE");
    EXPECT_EQ(Selected(), "pie");

    Select(u"pie");
    engine->PrepareReadRange(2);
    engine->FindNextInSource("apple");
    EXPECT_EQ(Selected(), "apple");
    // "abcde" lies before the selected "apple", out of reach of this search, so the selection
    // stays where it was.
    engine->FindNextInSource("abcde");
    EXPECT_EQ(Selected(), "apple");
}

TEST_F(RemarkNavigationTest, DeletingRemarksFromTheCommand) {
    Open("<p>a " + Remark("x") + " <u>b</u>ee " + Remark("y") + " c</p>");
    Caret(1);
    // With only a caret the command has no selection to start from; over "[x]" it has one.
    EXPECT_FALSE(engine->DeleteRemarksPresetsSelection());
    Select(u"[x]");
    EXPECT_TRUE(engine->DeleteRemarksPresetsSelection());

    RemarkNavigationChoice navigation;
    remark::DeleteRemarksChoice choice{
        .currentDocument = false, .deleteAll = true, .removeUnderlines = false};
    // Without currentDocument this deletes the remark in the selection and returns false. It
    // starts no navigation, so the flag stays 0.
    EXPECT_FALSE(engine->DeleteRemarks(choice, navigation, monitor));
    EXPECT_EQ(Text(), "a bee [y] c");
    EXPECT_EQ(engine->m_bRemarkScopeActive, 0);

    choice = {.currentDocument = true, .deleteAll = false, .removeUnderlines = true};
    // With currentDocument and without deleteAll, the command starts navigation over the whole
    // document. It selects the first remark left and fills the navigation choice.
    EXPECT_TRUE(engine->DeleteRemarks(choice, navigation, monitor));
    EXPECT_EQ(Selected(), "[y]");
    EXPECT_TRUE(navigation.wholeDocument);
    EXPECT_FALSE(navigation.selection);
    EXPECT_EQ(engine->m_bRemarkScopeActive, 1);
    // Deleting the last remark leaves none to move on to, so the call returns false. With
    // removeUnderlines set, no underline is left either.
    EXPECT_FALSE(engine->DeleteCurrentRemark(navigation));
    EXPECT_EQ(Text(), "a bee c");
    EXPECT_EQ(platform::Utf16ToUtf8(document->body()->innerHTML()).find("<u>"), std::string::npos);
}

} // namespace
