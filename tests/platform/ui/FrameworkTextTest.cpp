/*
 * Checks the framework strings and file filters. Loaded texts come back in the form Cp936Text
 * builds. Formatted texts take their arguments in place of numbered markers. The program title can
 * be replaced at run time. Filter strings split into description and pattern pairs and become Qt
 * name filters.
 */
#include "platform/ui/text/FrameworkText.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/FileFilter.h"
#include "platform/ui/services/UiServices.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameworkTextTest, TextsComeInTheCodePageWithTheirArguments) {
    EXPECT_EQ(LoadFrameworkText(FrameworkText::ProgramTitle), "Quorin");
    EXPECT_EQ(LoadFrameworkText(FrameworkText::IdleMessage), Cp936Text("就绪"));
    // An argument that itself reads %1 is inserted as text and is not expanded again.
    EXPECT_EQ(FormatFrameworkText(FrameworkText::IntegerOutOfRange, "-1", "%1"),
              Cp936Text("请输入一个介于 -1 和 %1 之间的整数。"));
    EXPECT_EQ(FormatFrameworkText(FrameworkText::AskToSave, Cp936Text("文本1")),
              Cp936Text("是否保存对 文本1 的更改?"));
}

TEST(FrameworkTextTest, ProgramTitleIsTheProgramsOwn) {
    SetProgramTitle("Tambel");
    EXPECT_EQ(LoadFrameworkText(FrameworkText::ProgramTitle), "Tambel");
    // The title is shared state read by other tests, so it is set back.
    SetProgramTitle("Quorin");
}

TEST(FileFilterTest, FilterStringsSplitIntoDescriptionsAndPatterns) {
    const struct {
        CString filter;
        std::vector<std::pair<CString, std::vector<CString>>> entries;
    } cases[] = {
        {"Text (*.txt)|*.txt|All Files (*.*)|*.*||",
         {{"Text (*.txt)", {"*.txt"}}, {"All Files (*.*)", {"*.*"}}}},
        {Cp936Text("网页文件 (*.htm;*.html)|*.htm; *.html|All Files (*.*)|*.*||"),
         {{Cp936Text("网页文件 (*.htm;*.html)"), {"*.htm", "*.html"}},
          {"All Files (*.*)", {"*.*"}}}},
        // A description whose trail byte is '|' (0x81 0x7C) stays whole.
        {CString("\x81\x7C|*.a||", 8), {{CString("\x81\x7C", 2), {"*.a"}}}},
        {"No patterns||ignored|*.x||", {}},
        {"Unfinished|*.u", {{"Unfinished", {"*.u"}}}},
        {"", {}},
    };
    // An entry with no patterns ends the parse, as in "No patterns||", so nothing after it counts.
    // A last pair without the closing "||" still counts. An empty string yields no entries.
    for (const auto& c : cases) {
        const std::vector<FileFilterEntry> entries = ParseFileFilter(c.filter);
        // The size is asserted first so the index loop never reads past the expected list.
        ASSERT_EQ(entries.size(), c.entries.size()) << c.filter.GetString();
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].description, c.entries[i].first);
            EXPECT_EQ(entries[i].patterns, c.entries[i].second);
        }
    }
}

TEST(FileFilterTest, FilterStringsBecomeQtNameFilters) {
    // A filter's ';' separators become spaces, "*.*" becomes "*", and a description without a
    // pattern list gets its patterns appended in parentheses, as "Text" shows.
    EXPECT_EQ(
        NameFiltersOf(Cp936Text("网页文件 (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||")),
        (QStringList{QString::fromUtf8("网页文件 (*.htm *.html)"),
                     QStringLiteral("All Files (*)")}));
    EXPECT_EQ(NameFiltersOf("Text|*.txt||"), QStringList{QStringLiteral("Text (*.txt)")});
    EXPECT_TRUE(NameFiltersOf("").isEmpty());
}

} // namespace
