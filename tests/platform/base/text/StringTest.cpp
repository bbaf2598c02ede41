/*
 * Tests CString on code page 936 text, where a lead byte and the trail byte after it form one
 * character. Searching, cutting, deleting, inserting, replacing, trimming, case changes and
 * tokenizing must therefore work on character boundaries, and must never take a trail byte equal
 * to '\' or '|' for that ASCII character. The named byte constants are combined into cases, and S
 * wraps the bytes of a std::string in a CString. The last tests cover comparison, concatenation,
 * indexing, lead-byte queries and printf-style formatting.
 */
#include "platform/base/text/String.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Code page 936 characters used below. The last two have trail bytes equal to '\' and '|'.
const std::string kZhong = "\xD6\xD0";      // U+4E2D
const std::string kWen = "\xCE\xC4";        // U+6587
const std::string kSlashTrail = "\x81\x5C"; // U+4E57, trail byte '\'
const std::string kBarTrail = "\x81\x7C";   // U+4E85, trail byte '|'

// Building from a std::string keeps every byte, including an embedded NUL like the one in the nul
// case further down.
CString S(const std::string& bytes) {
    return CString(bytes);
}

TEST(CStringTest, FindMatchesOnlyOnCharacterBoundaries) {
    struct Case {
        std::string text;
        std::string sub;
        int start;
        int expected;
    };
    // Results are byte indices. A negative start counts as 0 ("h" from -3 gives 0), a start past
    // the end gives -1, and an empty sub matches at the start itself (2).
    const std::vector<Case> cases = {
        {"hello world", "o", 0, 4},
        {"hello world", "o", 5, 7},
        {"hello world", "world", 0, 6},
        {"hello world", "x", 0, -1},
        {"hello", "", 2, 2},
        {"hello", "o", 9, -1},
        {"hello", "h", -3, 0},
        {kSlashTrail, "\\", 0, -1},
        {kSlashTrail + "\\", "\\", 0, 2},
        {kBarTrail + "a|", "|", 0, 3},
        {kZhong + kWen, kWen, 0, 2},
        // The bytes D0 CE straddle two characters and must not match.
        {kZhong + kWen, "\xD0\xCE", 0, -1},
        // A match may not end inside a character.
        {"a" + kZhong, "a\xD6", 0, -1},
        // A start inside a character moves to the next boundary.
        {kZhong + "x" + kZhong, kZhong, 1, 3},
        // A lead byte at the end stands alone.
        {"ab\xD6", "\xD6", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.sub);
        EXPECT_EQ(S(c.text).Find(S(c.sub), c.start), c.expected);
        // A one-byte sub is also searched with the char overload, which must give the same index.
        if (c.sub.size() == 1) {
            EXPECT_EQ(S(c.text).Find(c.sub[0], c.start), c.expected);
        }
    }
}

TEST(CStringTest, ReverseFindAndFindOneOfSkipTrailBytes) {
    // In "a\\b" followed by kSlashTrail, the backslash at index 1 is found; the trail byte at
    // index 4 is skipped.
    EXPECT_EQ(S("a\\b" + kSlashTrail).ReverseFind('\\'), 1);
    EXPECT_EQ(S(kSlashTrail).ReverseFind('\\'), -1);
    // The trail '|' at index 2 is skipped and the real '|' at index 3 matches. With a two-byte
    // set, whole characters match, so kWen is found at index 2.
    EXPECT_EQ(S("x" + kBarTrail + "|").FindOneOf("|;"), 3);
    EXPECT_EQ(S("ab" + kWen + "c").FindOneOf(S(kZhong + kWen)), 2);
    EXPECT_EQ(S("abc").FindOneOf("xyz"), -1);
}

TEST(CStringTest, CuttingKeepsWholeCharacters) {
    // 'a', then a two-byte character at 1..2, 'b' at 3, a two-byte character at 4..5.
    const std::string mixed = "a" + kZhong + "b" + kSlashTrail;
    // 'x', two two-byte characters at 1..4, a lone lead byte at 5.
    const std::string run = "x" + kZhong + kWen + "\xB0";
    // A lead byte before a NUL stands alone.
    const std::string nul("\xB0\0a", 3);
    struct Case {
        std::string text;
        const char* operation;
        std::function<CString(const CString&)> cut;
        std::string expected;
    };
    // Worked examples for mixed (a=0, kZhong=1..2, b=3, kSlashTrail=4..5). Left(2) would split
    // kZhong and gives "a". Right(1) would take only the trail byte and gives "". Mid(2) starts
    // inside kZhong, moves to 3 and gives "b" + kSlashTrail. Mid(2, 3) covers bytes 2..4, starts
    // at 3 and stops before the lead at 4, giving "b". Mid(-2, 2) clamps the start to 0 and stops
    // before kZhong, giving "a".
    const std::vector<Case> cases = {
        {mixed, "Left(0)", [](const CString& s) { return s.Left(0); }, ""},
        {mixed, "Left(2)", [](const CString& s) { return s.Left(2); }, "a"},
        {mixed, "Left(3)", [](const CString& s) { return s.Left(3); }, "a" + kZhong},
        {mixed, "Left(5)", [](const CString& s) { return s.Left(5); }, "a" + kZhong + "b"},
        {mixed, "Left(99)", [](const CString& s) { return s.Left(99); }, mixed},
        {mixed, "Left(-1)", [](const CString& s) { return s.Left(-1); }, ""},
        {mixed, "Right(1)", [](const CString& s) { return s.Right(1); }, ""},
        {mixed, "Right(2)", [](const CString& s) { return s.Right(2); }, kSlashTrail},
        {mixed, "Right(4)", [](const CString& s) { return s.Right(4); }, "b" + kSlashTrail},
        {mixed, "Right(5)", [](const CString& s) { return s.Right(5); },
         kZhong + "b" + kSlashTrail},
        {mixed, "Right(99)", [](const CString& s) { return s.Right(99); }, mixed},
        {mixed, "Mid(1)", [](const CString& s) { return s.Mid(1); }, kZhong + "b" + kSlashTrail},
        {mixed, "Mid(2)", [](const CString& s) { return s.Mid(2); }, "b" + kSlashTrail},
        {mixed, "Mid(1, 2)", [](const CString& s) { return s.Mid(1, 2); }, kZhong},
        {mixed, "Mid(1, 1)", [](const CString& s) { return s.Mid(1, 1); }, ""},
        {mixed, "Mid(2, 3)", [](const CString& s) { return s.Mid(2, 3); }, "b"},
        {mixed, "Mid(3, 99)", [](const CString& s) { return s.Mid(3, 99); }, "b" + kSlashTrail},
        {mixed, "Mid(-2, 2)", [](const CString& s) { return s.Mid(-2, 2); }, "a"},
        {mixed, "Mid(9, 1)", [](const CString& s) { return s.Mid(9, 1); }, ""},
        {run, "Left(4)", [](const CString& s) { return s.Left(4); }, "x" + kZhong},
        {run, "Mid(2)", [](const CString& s) { return s.Mid(2); }, kWen + "\xB0"},
        {run, "Right(1)", [](const CString& s) { return s.Right(1); }, "\xB0"},
        {run, "Right(2)", [](const CString& s) { return s.Right(2); }, "\xB0"},
        {nul, "Mid(1)", [](const CString& s) { return s.Mid(1); }, std::string("\0a", 2)},
        {nul, "Left(1)", [](const CString& s) { return s.Left(1); }, "\xB0"},
    };
    // For run, Right(2) gives only the lone lead "\xB0", because the byte before it is kWen's
    // trail and cannot start a character.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + ": " + c.operation);
        EXPECT_EQ(c.cut(S(c.text)).str(), c.expected);
    }
}

TEST(CStringTest, DeleteAndInsertKeepWholeCharacters) {
    struct Case {
        int index;
        int count;
        std::string expected;
    };
    const std::string text = "a" + kZhong + "b";
    // text is a=0, kZhong=1..2, b=3, and Delete returns the new length. (1, 1) lies inside kZhong
    // and deletes nothing. (2, 2) starts inside kZhong, moves to 3 and removes only 'b'. (9, 1)
    // starts past the end and changes nothing.
    const std::vector<Case> cases = {
        {0, 1, kZhong + "b"}, {1, 2, "ab"}, {1, 1, text}, // the range lies inside one character
        {2, 2, "a" + kZhong}, {0, 99, ""},  {9, 1, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.count));
        CString s = S(text);
        EXPECT_EQ(s.Delete(c.index, c.count), static_cast<int>(c.expected.size()));
        EXPECT_EQ(s.str(), c.expected);
    }

    CString s = S("a" + kZhong);
    // Index 2 falls inside kZhong, so the dash goes after it at 3, and the returned length is 4.
    EXPECT_EQ(s.Insert(2, '-'), 4);
    EXPECT_EQ(s.str(), "a" + kZhong + "-");
    // A negative index is clamped to 0, so kWen is put in front, and the returned length is 6.
    EXPECT_EQ(s.Insert(-5, S(kWen)), 6);
    EXPECT_EQ(s.str(), kWen + "a" + kZhong + "-");
}

TEST(CStringTest, ReplaceAndRemoveLeaveTrailBytesAlone) {
    struct Case {
        std::string text;
        std::string oldText;
        std::string newText;
        std::string expected;
        int count;
    };
    // Matches are counted left to right without overlap, so "aaaa" with "aa" gives 2. "\xD0\xCE"
    // straddles two characters and never matches, and an empty old text replaces nothing.
    const std::vector<Case> cases = {
        {"a|b|c", "|", ", ", "a, b, c", 2},
        {kBarTrail + "|" + kBarTrail, "|", "/", kBarTrail + "/" + kBarTrail, 1},
        {"C:\\x" + kSlashTrail, "\\", "/", "C:/x" + kSlashTrail, 1},
        {"aaaa", "aa", "b", "bb", 2},
        {kZhong + kWen + kZhong, kZhong, "z", "z" + kWen + "z", 2},
        {kZhong + kWen, "\xD0\xCE", "!", kZhong + kWen, 0},
        {"abc", "", "x", "abc", 0},
        {"abc", "abc", "", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.oldText);
        CString s = S(c.text);
        EXPECT_EQ(s.Replace(S(c.oldText), S(c.newText)), c.count);
        EXPECT_EQ(s.str(), c.expected);
    }

    CString chars = S("\\" + kSlashTrail + "\\");
    // Only two of the three backslash bytes are replaced; the third one is kSlashTrail's trail
    // byte.
    EXPECT_EQ(chars.Replace('\\', '/'), 2);
    EXPECT_EQ(chars.str(), "/" + kSlashTrail + "/");

    CString removed = S("|" + kBarTrail + "a|");
    // Remove returns how many characters it took out. The trail '|' of kBarTrail stays.
    EXPECT_EQ(removed.Remove('|'), 2);
    EXPECT_EQ(removed.str(), kBarTrail + "a");
}

TEST(CStringTest, TrimRemovesWholeCharacters) {
    struct Case {
        const char* operation;
        std::function<void(CString&)> trim;
        std::string text;
        std::string expected;
    };
    // Trim with no argument removes spaces, tabs, CR and LF from both ends, and an all-blank text
    // becomes empty. A set given as a two-byte string removes whole kZhong characters only, so
    // kWen is kept.
    const std::vector<Case> cases = {
        {"Trim()", [](CString& s) { s.Trim(); }, " \t a b\r\n", "a b"},
        {"Trim()", [](CString& s) { s.Trim(); }, "  ", ""},
        {"TrimLeft()", [](CString& s) { s.TrimLeft(); }, " a ", "a "},
        {"TrimRight()", [](CString& s) { s.TrimRight(); }, " a ", " a"},
        // The trail byte of the last character is '\' and must stay.
        {"TrimRight('\\')", [](CString& s) { s.TrimRight('\\'); }, "x" + kSlashTrail + "\\\\",
         "x" + kSlashTrail},
        {"TrimRight('|')", [](CString& s) { s.TrimRight('|'); }, kBarTrail, kBarTrail},
        {"Trim(set)", [](CString& s) { s.Trim("[]"); }, "[[a]]", "a"},
        {"Trim(two-byte set)", [&](CString& s) { s.Trim(kZhong.c_str()); },
         kZhong + "a" + kWen + kZhong, "a" + kWen},
        {"TrimLeft('a')", [](CString& s) { s.TrimLeft('a'); }, "aab", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " on " + c.text);
        CString s = S(c.text);
        c.trim(s);
        EXPECT_EQ(s.str(), c.expected);
    }
}

TEST(CStringTest, CaseRulesFoldAsciiLettersOnly) {
    // 0xC1 0x41 is a two-byte character whose trail byte is 'A'; it must not change.
    const std::string upperTrail = "\xC1\x41";
    // Only the single-byte ASCII letters are folded; the trail byte 'A' of upperTrail stays upper
    // case.
    CString lower = S("AbZ" + upperTrail + "Q");
    lower.MakeLower();
    EXPECT_EQ(lower.str(), "abz" + upperTrail + "q");

    const std::string lowerTrail = "\xC1\x61";
    CString upper = S("aBz" + lowerTrail + "q");
    upper.MakeUpper();
    EXPECT_EQ(upper.str(), "ABZ" + lowerTrail + "Q");

    // MakeReverse reverses characters, not bytes, so each two-byte character keeps its lead byte
    // first.
    CString reversed = S("ab" + kZhong + "c" + kSlashTrail);
    reversed.MakeReverse();
    EXPECT_EQ(reversed.str(), kSlashTrail + "c" + kZhong + "ba");
}

TEST(CStringTest, TokenizeWalksEveryToken) {
    struct Case {
        std::string text;
        std::string delimiters;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"a;b;;c;", ";", {"a", "b", "c"}},
        {";;", ";", {}},
        {"", ";", {}},
        {"one two", "", {"one two"}},
        {kBarTrail + "|x", "|", {kBarTrail, "x"}},
        {"a" + kZhong + "b", kZhong, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString text = S(c.text);
        std::vector<std::string> tokens;
        int start = 0;
        // Tokenize advances start in place and sets it to -1 once no token is left; the loop
        // checks start before it keeps a token. Runs of delimiters give no empty tokens ("a;b;;c;"
        // gives a, b, c). An empty delimiter set gives the whole text as one token.
        for (CString token = text.Tokenize(c.delimiters.c_str(), start); start != -1;
             token = text.Tokenize(c.delimiters.c_str(), start)) {
            tokens.push_back(token.str());
        }
        EXPECT_EQ(tokens, c.tokens);
    }
    // SpanIncluding returns the leading run of bytes in the set, and SpanExcluding the leading run
    // outside it. kBarTrail's trail '|' is not taken as a delimiter.
    EXPECT_EQ(S("ab;c").SpanIncluding("ab").str(), "ab");
    EXPECT_EQ(S("ab;c").SpanExcluding(";").str(), "ab");
    EXPECT_EQ(S(kBarTrail + "|").SpanExcluding("|").str(), kBarTrail);
}

TEST(CStringTest, ComparisonsAndConcatenation) {
    EXPECT_LT(S("abc").Compare("abd"), 0);
    EXPECT_EQ(S("abc").Compare("abc"), 0);
    // Compare is case sensitive and byte-wise: 'b' 0x62 is greater than 'B' 0x42.
    EXPECT_GT(S("b").Compare("B"), 0);
    EXPECT_GT(S(kZhong).Compare("z"), 0); // bytes compare unsigned
    EXPECT_EQ(S("Hello").CompareNoCase("hELLO"), 0);
    // CompareNoCase folds letters, so 'a' comes before 'B'.
    EXPECT_LT(S("apple").CompareNoCase("Banana"), 0);

    // CString, char and const char* operands all concatenate, and CString('-', 2) repeats the
    // character twice.
    CString joined = CString("a") + S(kZhong) + 'b' + "c";
    joined += CString('-', 2);
    EXPECT_EQ(joined.str(), "a" + kZhong + "bc--");
    // GetLength counts bytes: seven here, with kZhong counting as two.
    EXPECT_EQ(joined.GetLength(), 7);
    // IsLeadByteAt is true only where a two-byte character starts: index 1 in joined, and index 2
    // in run, where kWen begins right after kZhong's trail.
    EXPECT_TRUE(joined.IsLeadByteAt(1));
    EXPECT_FALSE(joined.IsLeadByteAt(2));
    const CString run = S(kZhong + kWen);
    EXPECT_TRUE(run.IsLeadByteAt(2));
    EXPECT_FALSE(run.IsLeadByteAt(3));
    // An index past the end reads as NUL.
    EXPECT_EQ(joined[99], '\0');
    EXPECT_TRUE(CString(nullptr).IsEmpty());
}

TEST(CStringTest, FormatWritesPrintfOutput) {
    CString s;
    // Format replaces the whole content, and AppendFormat adds to it.
    s.Format("%d-%s-%.2f", 42, "x", 1.5);
    EXPECT_EQ(s.str(), "42-x-1.50");
    s.AppendFormat("|%05d", 7);
    EXPECT_EQ(s.str(), "42-x-1.50|00007");
    const std::string longText(5000, 'y');
    // An argument of 5000 bytes must come through whole.
    s.Format("%s", longText.c_str());
    EXPECT_EQ(s.str(), longText);
}

} // namespace
