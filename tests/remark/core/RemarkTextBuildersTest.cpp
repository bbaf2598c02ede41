/*
 * Runs one table of cases through both annotation text builders: BuildRemarkText, which takes a
 * word entry and a style, and FormatRemarkText, which takes the same fields as loose arguments.
 * The two are expected to agree except on line breaks. Every text is converted to code page 936
 * first, so maxLength counts bytes in that encoding, where each Chinese character takes two.
 */
#include "remark/core/RemarkTextBuilders.h"

#include "engine/config/RemarkSetting.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

// When dictWord differs from word, ignoring case, it is shown in parentheses, so took gives
// "(take)" and Take gives nothing. A maxLength of 0 means no limit. For example, "<四级>(ta" is
// 1+2+2+1+1+2 = 9 bytes, so a limit of 9 cuts there and adds "...". A 9-byte explanation is kept
// whole, while a 10-byte one is cut to 9.
struct Case {
    const char* name;
    const char* word;
    const char* dictWord;
    const char* explanation;
    const char* group;
    bool includeGroup;
    bool includeExplain;
    int maxLength;
    const char* built;     // BuildRemarkText
    const char* formatted; // FormatRemarkText
};

// clang-format off
const Case kCases[] = {
    {"took found as take", "took", "take", "v.拿;取", "四级", true, true, 0,
     "[<四级>(take):v.拿;取]", "[<四级>(take):v.拿;取]"},
    {"cut after nine bytes", "took", "take", "v.拿;取", "四级", true, true, 9,
     "[<四级>(ta...]", "[<四级>(ta...]"},
    {"exactly nine bytes kept whole", "go", "", "v.abcdefg", "", false, true, 9,
     "[v.abcdefg]", "[v.abcdefg]"},
    {"ten bytes cut", "go", "", "v.abcdefgh", "", false, true, 9,
     "[v.abcdefg...]", "[v.abcdefg...]"},
    {"cut inside a character steps back", "go", "", "v.拿", "四级", true, true, 2,
     "[<...]", "[<...]"},
    {"cut after a whole character", "go", "", "", "四级", true, true, 3,
     "[<四...]", "[<四...]"},
    {"group only", "took", "take", "v.拿", "四级", true, false, 0, "[<四级>]", "[<四级>]"},
    {"neither", "took", "take", "v.拿", "四级", false, false, 0, "", ""},
    {"empty group name", "go", "", "v.去", "", true, true, 0, "[<>v.去]", "[<>v.去]"},
    {"same word ignoring case", "Take", "take", "v.拿", "", false, true, 0, "[v.拿]", "[v.拿]"},
    {"empty explanation", "go", "", "", "", false, true, 0, "", ""},
    {"phrase without explanation", "kinds of", "kind of", "", "", false, true, 0, "", ""},
    {"phrase without explanation, group", "kinds of", "kind of", "", "四级", true, true, 0,
     "[<四级>]", "[<四级>]"},
    {"line breaks", "go", "", "a\r\nb\nc\rd", "", false, true, 0,
     "[a  b c d]", "[a b cd]"},
    {"other breaks that end a line", "go", "", "a\vb\fc", "", false, true, 0,
     "[a b c]", "[a b c]"},
};
// clang-format on

TEST(RemarkTextBuilders, FollowTheRemarkTextRules) {
    // In the case "cut inside a character steps back", a limit of 2 would split 四 after "<", so
    // the cut falls back to 1 byte. With no explanation and no group, the result is empty, with no
    // brackets.
    for (const Case& c : kCases) {
        CWordEntryEx entry;
        entry.m_strWord = Cp936Text(c.word);
        entry.m_strMatchedWord = Cp936Text(c.dictWord);
        entry.m_strExplanation = Cp936Text(c.explanation);
        entry.m_strGroupName = Cp936Text(c.group);
        CRemarkSetting style;
        style.m_bIncludeGroup = c.includeGroup ? 1 : 0;
        style.m_bIncludeExplain = c.includeExplain ? 1 : 0;
        style.m_nMaxExplainLen = c.maxLength;

        // On "a\r\nb\nc\rd", BuildRemarkText turns each CR and each LF into a space.
        // FormatRemarkText turns LF into a space and drops CR, so a lone CR joins its neighbours
        // ("cd"). Both builders turn VT and FF into spaces.
        EXPECT_EQ(BuildRemarkText(entry, style), Cp936Text(c.built)) << c.name;
        EXPECT_EQ(FormatRemarkText(entry.m_strWord, entry.m_strMatchedWord, entry.m_strExplanation,
                                   entry.m_strGroupName, c.includeExplain, c.includeGroup,
                                   c.maxLength),
                  Cp936Text(c.formatted))
            << c.name;
    }
}

// The limit of -1 keeps the 10-byte explanation uncut, just as 0 does.
TEST(RemarkTextBuilders, ANegativeLimitIsNoLimit) {
    EXPECT_EQ(FormatRemarkText("go", "", "v.abcdefgh", "", true, false, -1), "[v.abcdefgh]");
}

} // namespace
