#include "dictui/core/ImportFormats.h"

#include "engine/stores/PhoneticCodes.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/CodePage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dictui::ParseOwnFormatText;
using dictui::ParseWordBookText;

// Entries as "word|explanation|phonetic" lines in UTF-8, for comparing.
std::string Show(const std::vector<CDictResultEntry>& entries) {
    std::string shown;
    for (const CDictResultEntry& entry : entries) {
        shown += platform::Cp936ToUtf8(entry.m_strWord.str()) + "|" +
                 platform::Cp936ToUtf8(entry.m_strExplanation.str()) + "|" +
                 platform::Cp936ToUtf8(entry.m_strPhonetic.str()) + "\n";
    }
    return shown;
}

struct ParseCase {
    const char* text; // UTF-8
    const char* entries;
};

TEST(ImportFormats, OwnFormat) {
    const ParseCase cases[] = {
        {"#a|x|p#b|y", "a|x|p\nb|y|\n"},
        {"|x", "x||\n"},
        {"##", ""},
        {"", ""},
        {"lead#a\r\n|x\r\n|p\r\n#  \r\n|only explanation", "lead||\na|x|p\n"},
        {"# \t word \r\n| two  words \t|p|ignored", "word|two  words|p\n"},
        // The trail byte of the first character is '|' (0x7C): it splits nothing.
        {"#諀|x", "諀|x|\n"},
        {"#a||x", "a|x|\n"},
    };
    for (const ParseCase& test : cases) {
        std::vector<CDictResultEntry> entries;
        ParseOwnFormatText(platform::Utf8ToCp936(test.text), entries);
        EXPECT_EQ(Show(entries), test.entries) << test.text;
    }
}

TEST(ImportFormats, WordBook) {
    const ParseCase cases[] = {
        {"+word\r\n\\first line\r\n\\second line\r\n&1A\r\n",
         "word|first line\r\nsecond line|BR\n"},
        {"+a\\x&1&4", "a|x|A\n"},
        {"+a&1@4\\x", "a|x|\n"},
        {"+a&14,56", "a||BA\n"},
        {"+a\\x&G9q", "a|x|W>q\n"},
        // As in the own format, skipped empty parts leave the first text as the word.
        {"++\\x+b", "x||\nb||\n"},
        // The trail byte of the first character is '\' (0x5C): it splits nothing.
        {"+昞\\x", "昞|x|\n"},
    };
    for (const ParseCase& test : cases) {
        std::vector<CDictResultEntry> entries;
        ParseWordBookText(platform::Utf8ToCp936(test.text), entries);
        EXPECT_EQ(Show(entries), test.entries) << test.text;
    }
}

TEST(ImportFormats, WordBookPhoneticInvertsTheExportMap) {
    const std::string editable(kEditablePhoneticCodes);
    // Every code of the editable table goes to the word book and back to a code of the same sound.
    const CString there = CUserDictFile::ConvertPhonetic(CString(editable));
    const CString back = dictui::ConvertWordBookPhonetic(there.view());
    EXPECT_EQ(CUserDictFile::ConvertPhonetic(back), there);
    EXPECT_EQ(dictui::ConvertWordBookPhonetic("1456"), CString("BA'!"));
}

} // namespace
