// The Qt-free rules of the look-up program: its command line, the placement record, the template
// address, the first-run mark and the speaking of words.
#include "engine/manager/DictManager.h"
#include "engine/support/RegistryKey.h"
#include "lookup/app/LookupCommandLineInfo.h"
#include "lookup/core/LookupStartUp.h"
#include "lookup/core/SpeakWord.h"
#include "lookup/core/WindowPlacement.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/speech/Voices.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/SpeechTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lookup_test {
namespace {

TEST(LookupCommandLineTest, TheLastFlagDecidesAndTheFirstWordIsKept) {
    struct Case {
        std::vector<std::string> arguments;
        bool hide;
        CString word;
    };
    const Case cases[] = {
        {{"-hide"}, true, " "},
        {{"/HIDE"}, true, " "},
        {{"-hide", "-x"}, false, " "},
        {{"-x", "-hide"}, true, " "},
        {{"word"}, false, "word"},
        {{"two words", "third"}, false, "two words"},
        {{}, false, " "},
    };
    for (const Case& c : cases) {
        CLookupCommandLineInfo info;
        ParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.m_bHide, c.hide) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(info.m_strWord, c.word) << ::testing::PrintToString(c.arguments);
    }
}

TEST(WindowPlacementTest, The44ByteRecordReadsBackAndOtherLengthsAreIgnored) {
    WindowPlacement placement;
    placement.showCommand = WindowPlacement::kShowMaximized;
    placement.left = -10;
    placement.bottom = 900;
    const std::vector<unsigned char> bytes = placement.ToBytes();
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes[0], 44); // the length field, little-endian
    EXPECT_EQ(bytes[8], WindowPlacement::kShowMaximized);
    const std::optional<WindowPlacement> read = WindowPlacement::FromBytes(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->left, -10);
    EXPECT_EQ(read->bottom, 900);
    EXPECT_EQ(read->minX, -1);
    EXPECT_EQ(read->showCommand, WindowPlacement::kShowMaximized);
    EXPECT_FALSE(WindowPlacement::FromBytes(std::span(bytes).first(40)).has_value());
    const WindowPlacement first;
    EXPECT_EQ(first.right - first.left, 588);
    EXPECT_EQ(first.bottom - first.top, 463);
}

TEST(ResultTemplateTest, TheOptionGivesTheTemplatesAddress) {
    struct Case {
        const char* option;
        const char* url;
    };
    const Case cases[] = {
        {"", "about:blank"},
        {"Template/result.htm", "file:///home/u/quorin/Template/result.htm"},
        {"Template\\result.htm", "file:///home/u/quorin/Template/result.htm"},
        {"/srv/t/result.htm", "file:///srv/t/result.htm"},
        {"my template.htm", "file:///home/u/quorin/my%20template.htm"},
        {"模板.htm", "file:///home/u/quorin/%E6%A8%A1%E6%9D%BF.htm"},
    };
    for (const Case& c : cases) {
        const CString file = ResultTemplateFile(Cp936Text(c.option), "/home/u/quorin/");
        EXPECT_EQ(ResultTemplateUrl(file), CString(c.url)) << c.option;
    }
}

TEST(DictVersionTest, TheFirstRunIsDoneFromVersion2On) {
    TemporaryFolder folder;
    ::setenv("QUORIN_CONFIG_DIR", (folder / "config").c_str(), 1);
    EXPECT_FALSE(CheckDictVersion());
    CRegistryKey key;
    ASSERT_TRUE(key.OpenKey("Software\\Harvo\\Tambel", true));
    ASSERT_TRUE(key.WriteBinaryDword("DictVersion", 1));
    EXPECT_FALSE(CheckDictVersion());
    ASSERT_TRUE(WriteDictVersion());
    EXPECT_TRUE(CheckDictVersion());
    EXPECT_EQ(key.ReadDword("DictVersion", 0), 2);
}

// A manager whose voices say nothing; the English one can be held busy.
class SpeakWordTest : public ::testing::Test {
protected:
    SpeakWordTest() {
        manager.SetChineseVoice(std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release()));
        manager.SetEnglishVoice(std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(std::make_unique<platform::ManualOutput>(control))
                .release()));
        manager.ChineseVoice()->SetNotifySink(chinese.Sink());
        manager.ChineseVoice()->SetInterest(platform::kAllSpeechEvents);
        manager.EnglishVoice()->SetNotifySink(english.Sink());
        manager.EnglishVoice()->SetInterest(platform::kAllSpeechEvents);
    }
    ~SpeakWordTest() override { control->HearEverything(); }

    // The recorders outlive the manager, whose voices send them events until they end.
    platform::EventRecorder chinese;
    platform::EventRecorder english;
    std::shared_ptr<platform::ManualOutput::Control> control =
        std::make_shared<platform::ManualOutput::Control>();
    CDictManager manager;
};

TEST_F(SpeakWordTest, ChineseTextGoesToTheChineseVoiceAndTheRestToTheEnglishOne) {
    EXPECT_TRUE(SpeakWord(manager, Cp936Text("  词典 "), true));
    EXPECT_FALSE(chinese.WaitFor(1).empty());
    EXPECT_TRUE(english.Events().empty());
    EXPECT_TRUE(SpeakWord(manager, " apple ", true));
    EXPECT_FALSE(english.WaitFor(1).empty());
}

TEST_F(SpeakWordTest, EmptyTextAndMissingVoicesSpeakNothingAndSucceed) {
    EXPECT_TRUE(SpeakWord(manager, "   ", false));
    manager.SetChineseVoice(nullptr);
    EXPECT_TRUE(SpeakWord(manager, Cp936Text("词"), false));
    EXPECT_TRUE(english.Events().empty());
}

TEST_F(SpeakWordTest, ABusyVoiceRefusesUnlessInterrupted) {
    ASSERT_TRUE(SpeakWord(manager, "apple pie", false));
    english.WaitFor(1); // speaking, and held: nothing written is heard
    EXPECT_FALSE(SpeakWord(manager, "banana", false));
    DictManagerTestAccess::SetSpeaking(manager,
                                       true); // the manager's own reading holds the English voice
    EXPECT_FALSE(SpeakWord(manager, "banana", true));
    DictManagerTestAccess::SetSpeaking(manager, false);
    EXPECT_TRUE(SpeakWord(manager, "banana", true));
}

} // namespace
} // namespace lookup_test
