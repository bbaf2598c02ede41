/*
 * Checks the dictgen source reader in two parts. The first splits text into tab-separated fields
 * with escapes and keeps directives apart from data lines, each with its line number. The second
 * converts UTF-8 to code page 936.
 */
#include "tools/dictgen/SourceText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dictgen::ParseSource;
using dictgen::SourceText;

TEST(SourceTextTest, SplitsDirectivesAndLinesIntoFields) {
    const std::string text = "\xEF\xBB\xBF# comment\r\n"
                             "@name\tEnglish\r\n"
                             "\n"
                             "apple\t<a>\\tb\\nc\\\\d\tph\r\n"
                             "\\#hash\\@\t\n"
                             "\\@at\n";
    SourceText source;
    std::string error;
    ASSERT_TRUE(ParseSource(text, source, error)) << error;
    ASSERT_EQ(source.directives.size(), 1u);
    EXPECT_EQ(source.directives[0].number, 2);
    EXPECT_EQ(source.directives[0].fields, (std::vector<std::string>{"name", "English"}));
    ASSERT_EQ(source.lines.size(), 3u);
    EXPECT_EQ(source.lines[0].number, 4);
    EXPECT_EQ(source.lines[0].fields, (std::vector<std::string>{"apple", "<a>\tb\nc\\d", "ph"}));
    // An escaped # or @ is kept as a plain character, so a line starting with \\# or \\@ is data,
    // not a comment or a directive.
    EXPECT_EQ(source.lines[1].fields, (std::vector<std::string>{"#hash@", ""}));
    EXPECT_EQ(source.lines[2].fields, (std::vector<std::string>{"@at"}));
}

TEST(SourceTextTest, NamesTheLineOfAMalformedOne) {
    struct Case {
        std::string text;
        std::string error;
    };
    // A directive has exactly two fields, so one field and three fields both fail; the empty first
    // line still counts in the number.
    const std::vector<Case> cases = {
        {"ok\tfine\nbad\\", "line 2: a backslash ends a field"},
        {"@name", "line 1: a directive is \"@key<TAB>value\""},
        {"\n@a\tb\tc", "line 2: a directive is \"@key<TAB>value\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SourceText source;
        std::string error;
        EXPECT_FALSE(ParseSource(c.text, source, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(SourceTextTest, ConvertsToCodePage936OrSaysWhatItCannotHold) {
    struct Case {
        std::string utf8;
        bool converts;
        std::string result; // the bytes, or the error
    };
    // The malformed cases are a lead byte without its continuation, an overlong encoding and an
    // encoded surrogate; a zero byte is refused on its own.
    const std::vector<Case> cases = {
        {"abc", true, "abc"},
        {"中文", true, "\xD6\xD0\xCE\xC4"},
        {"", true, ""},
        {"a😀", false, "\"😀\" (U+1F600) is not in code page 936"},
        {"\xC3\x28", false, "malformed UTF-8"},
        {"\xC0\xAF", false, "malformed UTF-8"},     // an overlong "/"
        {"\xED\xA0\x80", false, "malformed UTF-8"}, // a surrogate
        {std::string("a\0b", 3), false, "a zero character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        CString text;
        std::string error;
        EXPECT_EQ(dictgen::ToCp936(c.utf8, text, error), c.converts);
        // On success the converted bytes are compared; on failure, only the error text.
        EXPECT_EQ(c.converts ? text.str() : error, c.result);
    }
}

} // namespace
