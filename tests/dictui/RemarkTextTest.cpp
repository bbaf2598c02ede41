/*
 * Tests dictui's remark helpers: the text that describes which parts an annotation includes, and
 * the conversions between font size numbers and their text. Expected strings are written in UTF-8
 * and converted to CP936 so they compare equal to the CString results.
 */
#include "dictui/core/RemarkText.h"

#include "engine/config/RemarkSetting.h"
#include "platform/base/CodePage.h"

#include <string>

#include <gtest/gtest.h>

namespace {

CString Cp936(const char* utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}

TEST(RemarkText, DescribesWhatAnAnnotationIncludes) {
    struct Case {
        unsigned char remark, group, explanation, phonetic;
        const char* description;
    };
    // With remark off the text is empty whatever else is set; with it on, the included parts
    // appear in the fixed order group, explanation, phonetic, with "标注()" when none is included.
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
        EXPECT_EQ(dictui::DescribeRemarkSetting(setting), Cp936(c.description)) << c.description;
    }
}

TEST(RemarkText, FontSizeTextGivesTheSize) {
    struct Case {
        const char* text;
        int size;
    };
    // Leading digits give the size, so "12pt" gives 12; text with no leading digits, "普通" and the
    // empty string all give 0.
    for (const Case& c : {Case{"11", 11}, Case{"普通", 0}, Case{"12pt", 12}, Case{"abc", 0},
                          Case{"", 0}, Case{"36", 36}}) {
        EXPECT_EQ(dictui::FontSizeFromText(Cp936(c.text)), c.size) << c.text;
    }
}

TEST(RemarkText, SizeGivesItsText) {
    // Zero and negative sizes both give "普通".
    EXPECT_EQ(dictui::FontSizeToText(0), Cp936("普通"));
    EXPECT_EQ(dictui::FontSizeToText(-3), Cp936("普通"));
    EXPECT_EQ(dictui::FontSizeToText(11), CString("11"));
}

} // namespace
