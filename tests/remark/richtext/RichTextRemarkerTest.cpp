#include "remark/richtext/RichTextRemarker.h"

#include "engine/words/WordEntry.h"
#include "engine/words/WordText.h"
#include "platform/base/text/PlainTextCodec.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/RemarkRunMonitor.h"
#include "remark/core/RemarkScope.h"
#include "remark/richtext/RemarkFormats.h"
#include "remark/richtext/RemarkRemoval.h"
#include "tests/remark/RecordingMonitor.h"
#include "tests/remark/RemarkInstallation.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using platform::RichTextBuffer;

class RichTextRemarkerTest : public RemarkInstallation {
protected:
    RichTextRemarkerTest() : remarker(buffer, manager) {}

    void Load(const char* text) { buffer.loadPlainText(Cp936Text(text).view()); }
    CString Text() const { return buffer.wholeText(); }
    bool RunWhole() { return remarker.RemarkSource(false, groups, remarking, monitor); }
    int PositionOf(const char* utf8) const {
        return buffer.find(Cp936Text(utf8), true, false, 0, -1).start;
    }
    platform::CharFormat FormatOf(int from, int to, std::uint32_t& mask) {
        buffer.setSelection(from, to);
        return buffer.getFormat(&mask);
    }

    // Annotates each text whole with the explanation alone (UTF-8 on both sides).
    struct Annotation {
        const char* text;
        const char* annotated;
    };
    void ExpectExplanationsAnnotated(std::initializer_list<Annotation> cases) {
        Style().m_bIncludePhone = 0;
        Style().m_bIncludeGroup = 0;
        Style().m_bRemarkFirst = 0;
        for (const Annotation& c : cases) {
            Load(c.text);
            EXPECT_TRUE(RunWhole());
            EXPECT_EQ(platform::Cp936ToUtf8(Text().view()), c.annotated);
        }
    }

    RichTextBuffer buffer;
    RichTextRemarker remarker;
    RecordingMonitor monitor;
    bool remarking = true;
};

TEST_F(RichTextRemarkerTest, AnnotatesByTheSpacingAndPhraseRules) {
    struct Case {
        const char* name;
        const char* text;
        int selectionStart; // -1: the whole text
        int selectionEnd;
        bool includePhone, includeGroup, includeExplain, remarkFirst;
        const char* annotated;
    };
    // clang-format off
    const Case cases[] = {
        {"phrase behind its last word", "He took off.", -1, 0, true, true, true, false,
         "He took off[teIk Qf][<四级>v.起飞]."},
        {"first occurrence only", "cat cat cat cat cat.", -1, 0, false, true, true, true,
         "cat[<四级>n.猫] cat cat cat cat."},
        {"four words between annotations", "cat dog red big sun sea.", -1, 0, false, true, true,
         false, "cat[<四级>n.猫] dog red big sun sea[<四级>n.海]."},
        {"a comma starts a clause", "cat, dog red.", -1, 0, false, true, true, false,
         "cat[<四级>n.猫], dog[<四级>n.狗] red."},
        {"brackets mean nothing", "cat. [dog].", -1, 0, false, true, true, false,
         "cat[<四级>n.猫]. [dog[<四级>n.狗]]."},
        {"group only", "cat.", -1, 0, false, true, false, false, "cat[<四级>]."},
        {"phonetic without remark text", "take.", -1, 0, true, false, false, false,
         "take[teIk]."},
        {"text ending in a letter", "the cat", -1, 0, false, true, true, false,
         "the cat[<四级>n.猫]"},
        {"selection ending inside a word", "cat dogs", 0, 6, false, true, true, false,
         "cat[<四级>n.猫] dogs"},
        {"selection in the middle", "dog. cat, dog. sea", 5, 13, false, false, true, false,
         "dog. cat[n.猫], dog[n.狗]. sea"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Style().m_bIncludePhone = c.includePhone ? 1 : 0;
        Style().m_bIncludeGroup = c.includeGroup ? 1 : 0;
        Style().m_bIncludeExplain = c.includeExplain ? 1 : 0;
        Style().m_bRemarkFirst = c.remarkFirst ? 1 : 0;
        Load(c.text);
        monitor = RecordingMonitor();
        if (c.selectionStart >= 0) {
            buffer.setSelection(c.selectionStart, c.selectionEnd);
        }
        EXPECT_TRUE(remarker.RemarkSource(c.selectionStart >= 0, groups, remarking, monitor));
        EXPECT_EQ(Text(), Cp936Text(c.annotated)) << c.name;
        EXPECT_EQ(monitor.finished, 1) << c.name;
    }
}

TEST_F(RichTextRemarkerTest, AWordIsLettersJoinedByASingleHyphenOrAnApostropheBeforeALetter) {
    manager.EditOptions().CheckHyphen = 1;
    manager.EditOptions().CheckSingleQuote = 1;
    ExpectExplanationsAnnotated({
        // An accented letter belongs to its word: "écat" is no "cat".
        {"écat dog.", "écat dog[n.狗]."},
        {"dog--cat.", "dog[n.狗]--cat."},
        // A compound without an entry of its own is explained by its last part.
        {"dog-cat sea.", "dog-cat[(cat):n.猫] sea."},
        {"dogs' sea", "dogs[(dog):n.狗]' sea"},
        {"hello，cat", "hello，cat[n.猫]"},
    });
}

TEST_F(RichTextRemarkerTest, MarkupAndAddressesAreNoTextToAnnotate) {
    ExpectExplanationsAnnotated({
        {"<i>cat</i> dog.", "<i>cat[n.猫]</i> dog."},
        {"{\\sea}dog.", "{\\sea}dog[n.狗]."},
        {"<https://cat.org/> dog.", "<https://cat.org/> dog[n.狗]."},
        {"See http://cat.org/dog now.", "See http://cat.org/dog now."},
        {"www.cat.org sea.", "www.cat.org sea[n.海]."},
        {"mail dog@sea.org now.", "mail dog@sea.org now."},
        // What only looks like them is text.
        {"a < cat.", "a < cat[n.猫]."},
        {"cat@ dog.", "cat[n.猫]@ dog."},
    });
}

TEST_F(RichTextRemarkerTest, PassedOverWordsHaveTheirFirstLetterUnderlined) {
    Load("cat dog red big sun sea.");
    RunWhole();
    std::uint32_t mask = 0;
    for (const char* word : {"dog", "red", "big", "sun"}) {
        const int at = PositionOf(word);
        EXPECT_TRUE(FormatOf(at, at + 1, mask).underline) << word;
        EXPECT_FALSE(FormatOf(at + 1, at + 3, mask).underline) << word;
    }
    EXPECT_FALSE(FormatOf(0, 1, mask).underline);
    EXPECT_FALSE(FormatOf(PositionOf("sea"), PositionOf("sea") + 1, mask).underline);
}

TEST_F(RichTextRemarkerTest, InsertedTextTakesTheStyleFormats) {
    Style().m_bIncludePhone = 1;
    Load("He took off.");
    RunWhole();
    // "He took off[teIk Qf][<四级>v.起飞]."
    const int phonetic = 11;
    const int remark = phonetic + 9;
    std::uint32_t mask = 0;

    const platform::CharFormat inner = FormatOf(phonetic + 1, phonetic + 8, mask);
    EXPECT_EQ(inner.face, u"ReZuredoro");
    EXPECT_FALSE(inner.autoColor);
    EXPECT_EQ(inner.color, 0x030201u);
    EXPECT_EQ(inner.verticalPosition, platform::VerticalPosition::Subscript);
    EXPECT_EQ(inner.height, 180);
    EXPECT_FALSE(inner.italic);
    EXPECT_EQ(FormatOf(phonetic, phonetic + 1, mask).face, u"Courier New");
    EXPECT_EQ(FormatOf(phonetic + 8, phonetic + 9, mask).face, u"Courier New");

    const platform::CharFormat text = FormatOf(remark, remark + 12, mask);
    EXPECT_NE(text.face, u"ReZuredoro");
    EXPECT_EQ(text.color, 0x030201u);
    EXPECT_EQ(text.height, 180);
    EXPECT_EQ(text.verticalPosition, platform::VerticalPosition::Subscript);
    EXPECT_FALSE(text.underline);

    // The phrase with its phonetic is underlined, the word before it is not.
    const platform::CharFormat phrase = FormatOf(3, remark, mask);
    EXPECT_TRUE(phrase.underline);
    EXPECT_TRUE(mask & platform::CFM_UNDERLINE);
    EXPECT_FALSE(FormatOf(0, 2, mask).underline);
    // The word itself keeps its format without bRemarkWordColor.
    EXPECT_TRUE(FormatOf(3, 7, mask).autoColor);
}

TEST_F(RichTextRemarkerTest, AutomaticColourAndItalicReachTheRemark) {
    Style().m_crRemarkColor = 0xFF000000;
    Style().m_bItalic = 1;
    Style().m_bRemarkWordColor = 1;
    Load("cat.");
    RunWhole();
    std::uint32_t mask = 0;
    const platform::CharFormat remark = FormatOf(4, 8, mask);
    EXPECT_TRUE(remark.autoColor);
    EXPECT_TRUE(remark.italic);
    EXPECT_TRUE(FormatOf(0, 3, mask).italic); // the word takes the style too
}

// Removing the remarks takes out what the annotation inserted and the underlines it made, and
// nothing of the text's own: right after the run, in the RTF file saved and read again, and in a
// plain text read back from its file (which carries no formats).
TEST_F(RichTextRemarkerTest, RemovingRemarksLeavesTheTextsOwnBracketsAndUnderlines) {
    enum class Kept { InTheBuffer, AsRtf, AsPlainText };
    struct Case {
        Kept kept;
        const char* text;
    };
    const char* withPhrase = "a[0] cat [dependencies] dog red big sun sea[1, 2, 3]. He took off.";
    const char* plain =
        "a[0] cat [dependencies] dog red big sun sea[1, 2, 3]. cat[citation needed]";
    const remark::RemarkJudge judge = [this](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    for (const Case& c : {Case{Kept::InTheBuffer, withPhrase}, Case{Kept::AsRtf, withPhrase},
                          Case{Kept::AsPlainText, plain}}) {
        SCOPED_TRACE(c.text);
        Style().m_bIncludePhone = 1;
        Load(c.text);
        const int dog = PositionOf("dog");
        platform::CharFormat own;
        own.underline = true;
        buffer.setSelection(dog, dog + 3);
        buffer.setFormat(own, platform::CFM_UNDERLINE);
        RunWhole();
        ASSERT_NE(Text(), Cp936Text(c.text));
        RichTextBuffer read;
        if (c.kept == Kept::AsRtf) {
            read.loadRtf(buffer.saveRtf());
        } else {
            read.loadPlainText(buffer.savePlainText());
        }
        RichTextBuffer& removed = c.kept == Kept::InTheBuffer ? buffer : read;
        remark::DeleteRemarksChoice all;
        all.deleteAll = true;
        RemarkScope scope;
        EXPECT_FALSE(remark::ApplyDeleteRemarksChoice(removed, judge, all, scope, false, monitor));
        EXPECT_EQ(removed.wholeText(), Cp936Text(c.text));
        if (c.kept == Kept::AsPlainText) {
            continue;
        }
        std::uint32_t mask = 0;
        removed.setSelection(dog, dog + 3);
        EXPECT_TRUE(removed.getFormat(&mask).underline && (mask & platform::CFM_UNDERLINE));
        for (const char* word : {"red", "big", "sea", "took off"}) {
            const int at = removed.find(Cp936Text(word), true, false, 0, -1).start;
            removed.setSelection(at, at + 1);
            EXPECT_FALSE(removed.getFormat().underline) << word;
        }
    }
}

// The user's underline over letters that the annotation underlines too (a passed-over word's
// first letter, a phrase): "删除全部" leaves every character underlined as the user had it.
TEST_F(RichTextRemarkerTest, TheUsersUnderlineOverLettersTheRunUnderlinesSurvivesDeletingAll) {
    struct Case {
        const char* text;
        const char* underlined; // what the user underlined
    };
    const Case cases[] = {
        {"cat dog red big sun sea.", "d"},
        {"cat dog red big sun sea.", "red"},
        {"cat dog red big sun sea.", "og red b"},
        {"He took off.", "off"},
        {"He took off.", "e to"},
    };
    const remark::RemarkJudge judge = [this](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.underlined);
        Load(c.text);
        const int from = PositionOf(c.underlined);
        const int to = from + static_cast<int>(std::string_view(c.underlined).size());
        platform::CharFormat own;
        own.underline = true;
        buffer.setSelection(from, to);
        buffer.setFormat(own, platform::CFM_UNDERLINE);
        RunWhole();
        remark::DeleteRemarksChoice all;
        all.deleteAll = true;
        RemarkScope scope;
        EXPECT_FALSE(remark::ApplyDeleteRemarksChoice(buffer, judge, all, scope, false, monitor));
        ASSERT_EQ(Text(), CString(c.text));
        std::uint32_t mask = 0;
        for (int p = 0; p < buffer.length(); ++p) {
            EXPECT_EQ(FormatOf(p, p + 1, mask).underline, p >= from && p < to) << "at " << p;
        }
    }
}

// A run leaves the caret and the selection on the characters the user had them on: an annotation
// before them moves them, one behind them does not.
TEST_F(RichTextRemarkerTest, ARunKeepsTheCaretAndTheSelectionWhereTheUserHadThem) {
    struct Case {
        const char* text;
        const char* annotated;
        platform::TextRange before;
        platform::TextRange after;
    };
    const Case cases[] = {
        {"cat. qqq", "cat[n.猫]. qqq", {5, 8}, {10, 13}},
        {"cat dog.", "cat[n.猫] dog.", {0, 0}, {0, 0}},
        {"dog. cat", "dog[n.狗]. cat[n.猫]", {0, 2}, {0, 2}},
        {"dog. cat", "dog[n.狗]. cat[n.猫]", {6, 6}, {11, 11}},
    };
    ExpectExplanationsAnnotated({});
    for (const Case& c : cases) {
        Load(c.text);
        buffer.setSelection(c.before.start, c.before.end);
        RunWhole();
        EXPECT_EQ(Text(), Cp936Text(c.annotated));
        EXPECT_EQ(buffer.selection(), c.after) << c.text;
    }
}

// A word or phrase followed by its remark is annotated already, in the buffer and in the plain
// text saved and read back; the bracketed text behind a word is passed over as a remark is, and
// the remarks of both runs, a phrase's among them, are removed together.
TEST_F(RichTextRemarkerTest, AnAnnotatedTextIsNotAnnotatedTwice) {
    Style().m_bIncludePhone = 1;
    Style().m_bRemarkFirst = 1; // the later "cat" stays without a remark in both runs
    const remark::RemarkJudge judge = [this](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    const char* original = "cat. He took off. dog[sea cat]. cat.";
    const char* once = "cat[<四级>n.猫]. He took off[teIk Qf][<四级>v.起飞]. "
                       "dog[<四级>n.狗][sea cat]. cat.";
    for (const bool readBack : {false, true}) {
        SCOPED_TRACE(readBack ? "read back as plain text" : "in the buffer");
        Load(original);
        RunWhole();
        ASSERT_EQ(Text(), Cp936Text(once));
        if (readBack) {
            buffer.loadPlainText(buffer.savePlainText());
        }
        buffer.setSelection(0, 0);
        buffer.replaceSelection(Cp936Text("sun. "), true);
        RunWhole();
        EXPECT_EQ(Text(), Cp936Text((std::string("sun[<四级>n.太阳]. ") + once).c_str()));
        std::uint32_t mask = 0;
        const int sea = PositionOf("sea cat");
        EXPECT_FALSE(FormatOf(sea, sea + 1, mask).underline);

        remark::DeleteRemarksChoice all;
        all.deleteAll = true;
        RemarkScope scope;
        remark::ApplyDeleteRemarksChoice(buffer, judge, all, scope, false, monitor);
        // In a plain text a remark is known by the word or the phrase before it.
        EXPECT_EQ(Text(), Cp936Text("sun. cat. He took off. dog[sea cat]. cat."));
    }
}

// A "[" behind a word that never closes is text: the words after it are annotated, and a remark
// that closes among such brackets is still passed over, or taken for the annotation it is.
TEST_F(RichTextRemarkerTest, ABracketThatNeverClosesIsText) {
    ExpectExplanationsAnnotated({
        {"cat[, dog[sea], sun[.", "cat[n.猫][, dog[n.狗][sea], sun[n.太阳][."},
        {"cat[, dog[, sun[x].", "cat[n.猫][, dog[n.狗][, sun[n.太阳][x]."},
        {"cat[, dog, sea[n.海][.", "cat[n.猫][, dog[n.狗], sea[n.海][."},
    });
}

// The analysis, the annotation and the removal find a remark alike: one longer than 4,096
// characters, and one of more bytes than characters in the code page.
// The analysis drops it, the annotation passes over it (the words in it are no text), and the
// removal takes it for the remark of the word before it (with a judge that accepts any).
TEST_F(RichTextRemarkerTest, AnalysisAnnotationAndRemovalFindARemarkAlike) {
    struct Case {
        const char* name;
        std::string remark; // behind "dog", followed by "."
    };
    std::string sea;
    std::string chinese;
    for (int i = 0; i < 1100; ++i) {
        sea += "sea ";
        chinese += "海海";
    }
    const Case cases[] = {
        {"longer than 4,096 characters", "[," + sea + "]"},
        {"more bytes than characters", "[," + chinese + " sea]"},
    };
    ExpectExplanationsAnnotated({});
    const remark::RemarkJudge any = [](const CString&, const CString&) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "dog" + c.remark + ".";
        CString analysed = Cp936Text(text.c_str());
        StripRemarks(analysed);
        EXPECT_EQ(analysed.str(), "dog.");

        Load(text.c_str());
        RunWhole();
        EXPECT_EQ(platform::Cp936ToUtf8(Text().view()), "dog[n.狗]" + c.remark + ".");

        Load(text.c_str());
        int end = buffer.length();
        remark::DeleteRemarksInRange(buffer, any, 0, end, false);
        EXPECT_EQ(Text().str(), "dog.");
    }
}

// Brackets behind no word hold text, as a manual's "[OPTIONS]" does: the analysis keeps their words
// and the annotation annotates them. A pair behind a word or behind such a pair is a remark: the
// analysis drops it and the annotation passes over it. The one rule finds every remark the
// annotation wrote, inside brackets too: the annotated text analyses as the text did, and read
// back as plain text, 删除全部 gives the text back.
TEST_F(RichTextRemarkerTest, AnalysisKeepsTheWordsThatTheAnnotationAnnotatesInBrackets) {
    struct Case {
        const char* text;
        const char* analysed;
        const char* annotated;
    };
    const Case cases[] = {
        {"Use [dog] now.", "Use \ndog\n now.", "Use [dog[n.狗]] now."},
        {"Sun. [Dog. Cat.] Sea.", "Sun. \nDog. Cat.\n Sea.",
         "Sun[n.太阳]. [Dog[n.狗]. Cat[n.猫].] Sea[n.海]."},
        {"sea[dog][x]. [cat]", "sea. \ncat\n", "sea[n.海][dog][x]. [cat[n.猫]]"},
    };
    ExpectExplanationsAnnotated({});
    const remark::RemarkJudge judge = [this](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString analysed = Cp936Text(c.text);
        StripRemarks(analysed);
        EXPECT_EQ(analysed.str(), c.analysed);

        Load(c.text);
        RunWhole();
        EXPECT_EQ(platform::Cp936ToUtf8(Text().view()), c.annotated);
        CString annotated = Text();
        StripRemarks(annotated);
        EXPECT_EQ(annotated.str(), c.analysed);

        Load(platform::Cp936ToUtf8(Text().view()).c_str());
        remark::DeleteRemarksChoice all;
        all.deleteAll = true;
        RemarkScope scope;
        remark::ApplyDeleteRemarksChoice(buffer, judge, all, scope, false, monitor);
        EXPECT_EQ(platform::Cp936ToUtf8(Text().view()), c.text);
    }
}

// Brackets lines apart are no remark, whatever ends the line: a paragraph's end or a line break
// inside a paragraph. The analysis keeps the words of the lines, the annotation annotates them (a
// line between two stray brackets too), and the removal leaves the brackets and the text between
// them: with a judge that accepts any, with the brackets alone in the remark style, and after
// the annotation, whose remarks go and give the text back.
TEST_F(RichTextRemarkerTest, BracketsLinesApartAreNoRemark) {
    struct Case {
        const char* text; // "\v": a line break inside a paragraph
        const char* analysed;
        const char* annotated;
    };
    const Case cases[] = {
        {"dog[sun\ncat].", "dog\nsun\ncat\n.", "dog[n.狗][sun\ncat[n.猫]]."},
        {"dog[\nsun\n]cat.", "dog\n\nsun\n\ncat.", "dog[n.狗][\nsun[n.太阳]\n]cat[n.猫]."},
        {"dog[sun\v. cat].", "dog\nsun\v. cat\n.", "dog[n.狗][sun\v. cat[n.猫]]."},
    };
    ExpectExplanationsAnnotated({});
    const remark::RemarkJudge any = [](const CString&, const CString&) { return true; };
    const auto load = [this](const char* text) {
        Load(text);
        for (int p = 0; p < buffer.length(); ++p) {
            if (buffer.characterAt(p) == u'\v') {
                QTextCursor cursor(buffer.document());
                cursor.setPosition(p);
                cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
                cursor.insertText(QString(QChar::LineSeparator));
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load(c.text);
        const CString original = Text();
        CString analysed = original;
        StripRemarks(analysed);
        EXPECT_EQ(analysed.str(), c.analysed);

        int end = buffer.length();
        EXPECT_EQ(remark::DeleteRemarksInRange(buffer, any, 0, end, false), 0);
        for (const int bracket : {PositionOf("["), PositionOf("]")}) {
            platform::CharFormat format;
            format.characterStyle = remark::kRemarkStyle;
            buffer.setSelection(bracket, bracket + 1);
            buffer.setFormat(format, platform::CFM_STYLE);
        }
        EXPECT_EQ(remark::DeleteRemarksInRange(buffer, any, 0, end, false), 0);

        load(c.text);
        RunWhole();
        EXPECT_EQ(platform::Cp936ToUtf8(Text().view()), c.annotated);
        remark::DeleteRemarksChoice all;
        all.deleteAll = true;
        all.currentDocument = true;
        RemarkScope scope;
        remark::ApplyDeleteRemarksChoice(buffer, any, all, scope, false, monitor);
        EXPECT_EQ(Text(), original);
    }
}

// A word with a letter code page 936 lacks, precomposed or combining, is one word, looked up
// without its marks; in its UTF-8 file read back it is annotated once and its remark removed.
TEST_F(RichTextRemarkerTest, AWordWithLettersTheCodePageLacksIsAnnotatedWhole) {
    Style().m_bIncludeGroup = 0;
    const remark::RemarkJudge judge = [this](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    const std::string original = "c\u00E4t, d\u006F\u0308g.";
    buffer.loadPlainText(original, platform::TextEncoding::Utf8);
    RunWhole();
    const std::string annotated = "c\u00E4t[n.\u732B], d\u006F\u0308g[n.\u72D7].";
    EXPECT_EQ(buffer.savePlainText(platform::TextEncoding::Utf8), annotated);
    buffer.loadPlainText(annotated, platform::TextEncoding::Utf8);
    RunWhole();
    EXPECT_EQ(buffer.savePlainText(platform::TextEncoding::Utf8), annotated);
    remark::DeleteRemarksChoice all;
    all.deleteAll = true;
    RemarkScope scope;
    remark::ApplyDeleteRemarksChoice(buffer, judge, all, scope, false, monitor);
    EXPECT_EQ(buffer.savePlainText(platform::TextEncoding::Utf8), original);
}

// A typographic apostrophe between letters is an apostrophe of its word: "dog’s" is looked up as
// "dog's", "cat’n’dog" is one word that no dictionary holds; the closing quote of "‘cat’" is no
// part of the word. In UTF-8 and UTF-16 files alike the remarks go and leave the text's bytes.
TEST_F(RichTextRemarkerTest, ATypographicApostropheBetweenLettersJoinsTheWord) {
    manager.EditOptions().CheckSingleQuote = 1;
    Style().m_bIncludeGroup = 0;
    Style().m_bRemarkFirst = 0;
    const remark::RemarkJudge judge = [this](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    struct Case {
        const char* text;
        const char* annotated;
    };
    const Case cases[] = {
        {"dog\u2019s sea.", "dog\u2019s[(dog):n.\u72D7] sea."},
        {"cat\u2019n\u2019dog sea.", "cat\u2019n\u2019dog sea[n.\u6D77]."},
        {"\u2018cat\u2019 dog, \u2018sea\u2019.",
         "\u2018cat[n.\u732B]\u2019 dog, \u2018sea[n.\u6D77]\u2019."},
        {"dogs\u2019 sea.", "dogs[(dog):n.\u72D7]\u2019 sea."},
    };
    for (const platform::TextEncoding encoding :
         {platform::TextEncoding::Utf8, platform::TextEncoding::Utf16}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const auto bytes = [encoding](const char* utf8) {
                return platform::EncodeText(platform::Utf8ToUtf16(utf8), encoding);
            };
            buffer.loadPlainText(bytes(c.text), encoding);
            RunWhole();
            EXPECT_EQ(buffer.savePlainText(encoding), bytes(c.annotated));
            remark::DeleteRemarksChoice all;
            all.deleteAll = true;
            RemarkScope scope;
            remark::ApplyDeleteRemarksChoice(buffer, judge, all, scope, false, monitor);
            EXPECT_EQ(buffer.savePlainText(encoding), bytes(c.text));
        }
    }
}

// A run reads the text a stretch at a time: a phrase across the end of the first stretch, or a
// word, and the text after them are annotated as in a text read whole.
TEST_F(RichTextRemarkerTest, ALongTextIsAnnotatedAcrossTheStretchesItIsReadIn) {
    Style().m_bIncludePhone = 1;
    Style().m_bRemarkFirst = 0;
    for (const size_t lead : {65529u, 65534u, 65536u}) {
        const std::string blanks(lead, ' ');
        Load((blanks + "He took off. cat.").c_str());
        RunWhole();
        EXPECT_EQ(Text(), Cp936Text((blanks + "He took off[teIk Qf][<四级>v.起飞]. "
                                              "cat[<四级>n.猫].")
                                        .c_str()))
            << lead;
    }
}

TEST_F(RichTextRemarkerTest, UndoTakesBackTheWholeRun) {
    remarker.SetUndoRemark(true);
    Load("cat. dog.");
    RunWhole();
    ASSERT_TRUE(buffer.undo());
    EXPECT_EQ(Text(), "cat. dog.");
    EXPECT_FALSE(buffer.canUndo());
}

// A shown text is laid out again at the pumps, once for the words since the last one: an edit
// per word made the layout walk every later paragraph once a word.
TEST_F(RichTextRemarkerTest, TheLayoutSeesTheRunAtItsPumpsOnly) {
    buffer.document()->documentLayout(); // as the view that shows it makes it
    int changes = 0;
    QObject::connect(buffer.document(), &QTextDocument::contentsChange,
                     [&changes](int, int, int) { ++changes; });
    for (const bool pumpDue : {false, true}) {
        Load("cat. dog. sea.");
        changes = 0;
        monitor = RecordingMonitor();
        monitor.pumpDue = pumpDue;
        RunWhole();
        EXPECT_EQ(Text(), Cp936Text("cat[<四级>n.猫]. dog[<四级>n.狗]. sea[<四级>n.海]."));
        EXPECT_EQ(monitor.pumps, pumpDue ? 3 : 0);
        EXPECT_EQ(changes, pumpDue ? 3 : 1) << pumpDue;
    }
}

// A shown text is not laid out while the run lasts, however often the wait dialog pumps, and is
// laid out whole, at its width, once the run has ended.
TEST_F(RichTextRemarkerTest, AShownTextIsLaidOutOnceTheRunHasEnded) {
    class LayoutWatch : public RecordingMonitor {
    public:
        explicit LayoutWatch(const QTextDocument& document) : document_(document) {}
        void PumpMessages() override {
            RecordingMonitor::PumpMessages();
            laidOutLines += document_.firstBlock().layout()->lineCount();
        }
        int laidOutLines = 0;

    private:
        const QTextDocument& document_;
    };
    buffer.document()->documentLayout(); // as the view that shows it makes it
    buffer.document()->setTextWidth(500);
    Load("cat. dog. sea.");
    buffer.document()->size();
    LayoutWatch watch(*buffer.document());
    remarker.RemarkSource(false, groups, remarking, watch);
    EXPECT_EQ(watch.pumps, 3);
    EXPECT_EQ(watch.laidOutLines, 0);
    EXPECT_EQ(buffer.document()->textWidth(), 500);
    buffer.document()->size();
    EXPECT_GT(buffer.document()->firstBlock().layout()->lineCount(), 0);
}

TEST_F(RichTextRemarkerTest, ASelectionRunReportsProgressUpToTheEnd) {
    Load("dog. cat, dog. sea");
    buffer.setSelection(5, 13);
    remarker.RemarkSource(true, groups, remarking, monitor);
    ASSERT_EQ(monitor.progress.size(), 2u);
    EXPECT_GT(monitor.progress.front(), 0.0);
    EXPECT_LT(monitor.progress.front(), 1.0);
    EXPECT_DOUBLE_EQ(monitor.progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(monitor.progress.begin(), monitor.progress.end()));
    EXPECT_EQ(monitor.pumps, 2);
}

TEST_F(RichTextRemarkerTest, StopKeepsWhatWasInsertedAndDoesNotFinish) {
    Load("cat. dog.");
    monitor.stopAfterWords = 1;
    RunWhole();
    EXPECT_EQ(Text(), Cp936Text("cat[<四级>n.猫]. dog."));
    EXPECT_EQ(monitor.finished, 0);
}

TEST_F(RichTextRemarkerTest, AClearedRemarkingFlagEndsTheRunAndFinishes) {
    Load("cat. dog.");
    remarking = false;
    RunWhole();
    EXPECT_EQ(Text(), Cp936Text("cat. dog."));
    EXPECT_EQ(monitor.finished, 1);
}

TEST_F(RichTextRemarkerTest, BatchAnnotatesTheListedFormsOnly) {
    Style().m_bIncludePhone = 1;
    CWordEntry go;
    go.m_strWord = "go";
    go.m_strMatchedWord = "go";
    go.m_strExplanation = Cp936Text("v.去");
    go.m_strPhonetic = "gou";
    CWordEntry went = go;
    went.m_strWord = "went";
    Load("I go, he went, they run.");
    EXPECT_TRUE(
        remarker.BatchRemarkWords({&go, &went}, Cp936Text("组"), Style(), remarking, monitor));
    EXPECT_EQ(Text(), Cp936Text("I go[gou][<组>v.去], he went[gou][<组>(go):v.去], they run."));
    EXPECT_EQ(go.m_bAnnotated, 1);
    EXPECT_EQ(went.m_bAnnotated, 1);
    EXPECT_EQ(monitor.finished, 1);
    // Unlisted words stay untouched: no underline.
    std::uint32_t mask = 0;
    EXPECT_FALSE(FormatOf(0, 1, mask).underline);
    EXPECT_FALSE(FormatOf(PositionOf("they"), PositionOf("they") + 1, mask).underline);
}

TEST_F(RichTextRemarkerTest, BatchWithoutRemarkTextInsertsNothing) {
    Style().m_bIncludePhone = 1;
    Style().m_bIncludeGroup = 0;
    Style().m_bIncludeExplain = 0;
    CWordEntry go;
    go.m_strWord = "go";
    go.m_strPhonetic = "gou";
    Load("go.");
    remarker.BatchRemarkWords({&go}, "G", Style(), remarking, monitor);
    EXPECT_EQ(Text(), "go.");
}

// A text a few kilobytes below the limit: a run writes the remarks that fit, each whole, and stops
// at the first one that does not. That word and the text after it keep their formats (no colour,
// no underline), the words from there to the range end are counted, and the run ends as one that
// reached its end does. The current word's remark that does not fit changes nothing either.
TEST_F(RichTextRemarkerTest, ARunStopsAtTheFirstRemarkThatDoesNotFitInTheText) {
    Style().m_bIncludePhone = 0;
    Style().m_bIncludeGroup = 0;
    Style().m_bRemarkFirst = 0;
    Style().m_bRemarkWordColor = 1;
    remarker.SetUndoRemark(true);
    CWordEntry cat;
    cat.m_strWord = "cat";
    cat.m_strMatchedWord = "cat";
    cat.m_strExplanation = Cp936Text("n.猫");
    // One "cat" in five words is annotated, "[n.猫]" (5 positions); the others are passed over
    // (underlined when known). The room holds 819 remarks, one position is left.
    constexpr int kRoom = 4096;
    constexpr int kGroups = 1000;
    constexpr int kFitting = kRoom / 5;
    std::string head;
    std::u16string annotatedHead;
    for (int i = 0; i < kGroups; ++i) {
        head += "cat dog red big sun ";
        annotatedHead += i < kFitting ? u"cat[n.猫] dog red big sun " : u"cat dog red big sun ";
    }
    const std::string tail = "dog sea.";
    std::string text = head;
    while (text.size() + 80 + tail.size() < RichTextBuffer::kTextLimit - kRoom) {
        text += std::string(79, ' ') + "\n";
    }
    text += std::string(RichTextBuffer::kTextLimit - kRoom - text.size() - tail.size(), ' ');
    text += tail;
    const std::u16string rest(text.begin() + static_cast<std::ptrdiff_t>(head.size()), text.end());
    const int stop = kFitting * 25; // the first "cat" left without a remark
    ASSERT_EQ(buffer.loadPlainText(text), platform::LoadResult::Ok);
    ASSERT_EQ(buffer.length(), RichTextBuffer::kTextLimit - kRoom);
    const platform::CharFormat plain = buffer.formatOf(0, 1);

    enum class Run { Whole, Selection, Batch };
    struct Case {
        const char* name;
        Run run;
        int wordsLeft;
    };
    const Case cases[] = {
        {"标注全文", Run::Whole, (kGroups - kFitting) * 5 + 2},
        {"标注选择 over the head", Run::Selection, (kGroups - kFitting) * 5},
        {"标注选中", Run::Batch, (kGroups - kFitting) * 5 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monitor = RecordingMonitor();
        if (c.run == Run::Batch) {
            EXPECT_TRUE(remarker.BatchRemarkWords({&cat}, "G", Style(), remarking, monitor));
        } else {
            buffer.setSelection(0, static_cast<int>(head.size()));
            EXPECT_TRUE(remarker.RemarkSource(c.run == Run::Selection, groups, remarking, monitor));
        }
        EXPECT_EQ(monitor.finished, 1);
        EXPECT_EQ(remarker.WordsLeftAtTextLimit(), c.wordsLeft);
        EXPECT_EQ(buffer.length(), RichTextBuffer::kTextLimit - 1);
        EXPECT_TRUE(buffer.wholeTextUtf16() == annotatedHead + rest);
        std::uint32_t same = 0;
        EXPECT_EQ(buffer.formatOf(stop, buffer.length(), &same), plain);
        EXPECT_EQ(same & platform::kCharFormatMaskAll, platform::kCharFormatMaskAll);

        int end = stop + 3;
        EXPECT_FALSE(remarker.RemarkCurrentWordWith(stop, end, "cat", "cat", Cp936Text("n.猫"),
                                                    Cp936Text("四级"), "", Style()));
        EXPECT_EQ(remarker.WordsLeftAtTextLimit(), 1);
        EXPECT_EQ(end, stop + 3);
        EXPECT_EQ(buffer.length(), RichTextBuffer::kTextLimit - 1);
        EXPECT_EQ(buffer.formatOf(stop, buffer.length(), &same), plain);
        EXPECT_EQ(same & platform::kCharFormatMaskAll, platform::kCharFormatMaskAll);

        ASSERT_TRUE(buffer.undo());
        ASSERT_EQ(buffer.length(), RichTextBuffer::kTextLimit - kRoom);
    }
}

TEST_F(RichTextRemarkerTest, CurrentWordIsShownWithItsDictionaryWord) {
    CWordEntryEx entry;
    entry.m_strWord = "took";
    const bool found = remarker.LookUpCurrentWord(entry);
    EXPECT_TRUE(found);
    EXPECT_EQ(RichTextRemarker::CurrentWordCaption(entry, found), "took(take)");
    CWordEntryEx unknown;
    unknown.m_strWord = "zzz";
    EXPECT_FALSE(remarker.LookUpCurrentWord(unknown));
    EXPECT_EQ(RichTextRemarker::CurrentWordCaption(unknown, false), "zzz");
}

TEST_F(RichTextRemarkerTest, CurrentWordKeepsTheWordAndPhoneticSelected) {
    Style().m_bIncludePhone = 1;
    remarker.SetDefaultFace("Serif");
    Load("He took it.");
    int end = 7;
    EXPECT_TRUE(remarker.RemarkCurrentWordWith(3, end, "took", "take", Cp936Text("v.拿"),
                                               Cp936Text("四级"), "teIk", Style()));
    EXPECT_EQ(Text(), Cp936Text("He took[teIk][<四级>(take):v.拿] it."));
    EXPECT_EQ(end, 13);
    EXPECT_EQ(buffer.selection(), (platform::TextRange{3, 13}));
    std::uint32_t mask = 0;
    EXPECT_EQ(FormatOf(14, 16, mask).face, u"Serif"); // the default face with IncludePhone
}

} // namespace
