/*
 * Table tests for the dictionary rule helpers: parsing version text into major and minor parts,
 * mapping dictionary type names to type numbers and back, and validating dictionary names.
 */
#include "dictui/core/DictRules.h"

#include "platform/base/text/CodePage.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(DictRules, VersionText) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> version;
    };
    // A missing minor part reads as 0, and empty or non-numeric text gives 0.0; a part above 65535
    // or a negative one gives no value at all.
    const Case cases[] = {
        {"2.5", std::pair(2, 5)},
        {"3", std::pair(3, 0)},
        {"", std::pair(0, 0)},
        {"1.0", std::pair(1, 0)},
        {"65535.65535", std::pair(65535, 65535)},
        {"70000", std::nullopt},
        {"1.70000", std::nullopt},
        {"-1", std::nullopt},
        {"x", std::pair(0, 0)},
    };
    for (const Case& test : cases) {
        const auto version = dictui::ParseVersionText(test.text);
        ASSERT_EQ(version.has_value(), test.version.has_value()) << test.text;
        if (version) {
            EXPECT_EQ(version->major, test.version->first) << test.text;
            EXPECT_EQ(version->minor, test.version->second) << test.text;
        }
    }
}

TEST(DictRules, TypeText) {
    struct Case {
        const char* text;
        int type;
    };
    // Unknown or empty type text falls back to type 1; each text is converted from UTF-8 to code
    // page 936 before lookup.
    const Case cases[] = {
        {"英语过滤", 0}, {"英汉词典", 1}, {"汉英词典", 2}, {"英汉汉英词典", 3}, {"xyz", 1}, {"", 1},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(dictui::DictTypeFromText(CString(platform::Utf8ToCp936(test.text))), test.type)
            << test.text;
    }
    // Without regard to ASCII case.
    for (int type = 0; type < dictui::kDictTypeCount; ++type) {
        CString text = dictui::DictTypeText(type);
        EXPECT_EQ(dictui::DictTypeFromText(text), type);
    }
}

TEST(DictRules, Names) {
    struct Case {
        std::string name;
        bool valid;
    };
    // Empty names, either slash, "..", a tab, and names longer than 64 characters are rejected; 64
    // is the longest accepted.
    const Case cases[] = {
        {"Words", true},
        {platform::Utf8ToCp936("生词"), true},
        {"", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {"a\tb", false},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(dictui::IsValidDictName(CString(test.name)), test.valid) << test.name;
    }
}

} // namespace
