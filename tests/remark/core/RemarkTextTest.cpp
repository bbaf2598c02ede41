/*
 * Checks the text helpers for annotation styles: the description of what a style includes, the
 * conversion between font sizes and their texts (where 普通 stands for size 0), and copying a
 * RemarkStyle to and from a CRemarkSetting.
 */
#include "remark/core/RemarkText.h"

#include "engine/config/RemarkSetting.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// With remark off, the description is empty whatever the style includes. With remark on, the
// included parts follow in the order group, explanation, phonetic, joined by commas, and with none
// included the parentheses are empty.
TEST(RemarkText, DescribesWhatAnAnnotationIncludes) {
    struct Case {
        unsigned char remark, group, explanation, phonetic;
        const char* description;
    };
    for (const Case& c : {
             Case{0, 1, 1, 1, ""},
             Case{1, 0, 0, 0, "标注()"},
             Case{1, 0, 1, 0, "标注(解释)"},
             Case{1, 1, 0, 1, "标注(组,音标)"},
             Case{1, 1, 1, 1, "标注(组,解释,音标)"},
         }) {
        CRemarkSetting setting;
        setting.m_bRemark = c.remark;
        setting.m_bIncludeGroup = c.group;
        setting.m_bIncludeExplain = c.explanation;
        setting.m_bIncludePhone = c.phonetic;
        EXPECT_EQ(remark::DescribeRemarkSetting(setting), Cp936Text(c.description))
            << c.description;
    }
}

// The number at the front of the text is read, so "12pt" gives 12. Texts with no number in front,
// including 普通 and the empty text, give 0.
TEST(RemarkText, FontSizeTextGivesTheSize) {
    struct Case {
        const char* text;
        int size;
    };
    for (const Case& c : {Case{"11", 11}, Case{"普通", 0}, Case{"12pt", 12}, Case{"abc", 0},
                          Case{"", 0}, Case{"36", 36}}) {
        EXPECT_EQ(remark::FontSizeFromText(Cp936Text(c.text)), c.size) << c.text;
    }
}

// Zero and negative sizes both give 普通, and a positive size gives its digits.
TEST(RemarkText, SizeGivesItsText) {
    EXPECT_EQ(remark::FontSizeToText(0), Cp936Text("普通"));
    EXPECT_EQ(remark::FontSizeToText(-3), Cp936Text("普通"));
    EXPECT_EQ(remark::FontSizeToText(11), CString("11"));
}

// SetFromSetting turns size 0 into 普通. CopyToSetting writes back only the style's own fields,
// reading fontSizeText by the same rule as FontSizeFromText, so the name, word colour flag and
// maximum length set beforehand stay as they were.
TEST(RemarkText, StyleLeavesNameWordColourAndLengthAlone) {
    CRemarkSetting setting;
    setting.m_strName = "group";
    setting.m_bRemarkWordColor = 1;
    setting.m_nMaxExplainLen = 40;
    setting.m_nFontSize = 0;
    remark::RemarkStyle style;
    style.SetFromSetting(setting);
    EXPECT_EQ(style.fontSizeText, Cp936Text("普通"));
    style.remark = true;
    style.includePhone = true;
    style.italic = false;
    style.color = RGB(1, 2, 3);
    style.fontSizeText = "11";
    style.CopyToSetting(setting);
    EXPECT_EQ(setting.m_strName, CString("group"));
    EXPECT_EQ(setting.m_bRemarkWordColor, 1);
    EXPECT_EQ(setting.m_nMaxExplainLen, 40);
    EXPECT_EQ(setting.m_bRemark, 1);
    EXPECT_EQ(setting.m_bIncludePhone, 1);
    EXPECT_EQ(setting.m_bItalic, 0);
    EXPECT_EQ(setting.m_crRemarkColor, RGB(1, 2, 3));
    EXPECT_EQ(setting.m_nFontSize, 11);
}

} // namespace
