// The Qt-free rules of the look-up program: its command line, the placement record, the template
// address, the first-run mark and the speaking of words.
#include "engine/manager/DictManager.h"
#include "engine/support/RegistryKey.h"
#include "lookup/app/LookupCommandLineInfo.h"
#include "lookup/core/LookUpTurns.h"
#include "lookup/core/LookupStartUp.h"
#include "lookup/core/SpeakWord.h"
#include "lookup/core/WindowPlacement.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/speech/Voices.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/SpeechTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lookup_test {
namespace {

// As the cases show, flags start with '-' or '/' in either case; a later unknown flag clears an
// earlier "-hide", the first other argument becomes the word with its blanks, and with no word the
// word is a single blank.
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
        // The arguments come without the program's name: "word" alone is taken as the word.
        ParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.m_bHide, c.hide) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(info.m_strWord, c.word) << ::testing::PrintToString(c.arguments);
    }
}

// The record starts with its length, so byte 0 is 44, and the show command is at offset 8. A
// minimum position that was never set reads back as -1, and a 40-byte record is refused.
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
    // The default rectangle is 588 by 463, the size of the "first start's place" case below.
    EXPECT_EQ(first.right - first.left, 588);
    EXPECT_EQ(first.bottom - first.top, 463);
}

// The normal rectangle on an 800 x 600 work area (another where a case says), with the window's
// minimum size 480 x 360.
TEST(WindowPlacementTest, TheNormalRectangleIsMovedAndCutOntoTheWorkArea) {
    using Rect = std::vector<std::int32_t>;
    // Using these limits as edges, right minus left does not fit in 32 bits; the case expects the
    // whole area back.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* what;
        Rect area;
        Rect saved;
        Rect fitted;
    };
    // Traced: the first start's 244..832 on an 800-wide area is 32 too far right and moves to
    // 212..800, and 165..628 moves up by 28 to 137..600. The reversed 500,400,100,100 becomes the
    // minimum 480 by 360, which from 500,400 would end past the area and is moved back to
    // 320,240,800,600. On a 400 by 300 area the minimum wins over the area.
    const Case cases[] = {
        {"inside stays", {0, 0, 800, 600}, {100, 120, 740, 600}, {100, 120, 740, 600}},
        {"the first start's place", {0, 0, 800, 600}, {244, 165, 832, 628}, {212, 137, 800, 600}},
        {"from a larger screen", {0, 0, 800, 600}, {2000, 1500, 2588, 1963}, {212, 137, 800, 600}},
        {"left of and above", {0, 0, 800, 600}, {-300, -50, 288, 413}, {0, 0, 588, 463}},
        {"larger than the area", {0, 0, 800, 600}, {0, 0, 1000, 900}, {0, 0, 800, 600}},
        {"an area below a panel", {0, 32, 800, 600}, {244, 10, 832, 473}, {212, 32, 800, 495}},
        {"a screen right of another",
         {1920, 0, 3840, 1080},
         {1800, 100, 2388, 563},
         {1920, 100, 2508, 563}},
        {"lower than the area", {0, 0, 640, 400}, {244, 165, 832, 628}, {52, 0, 640, 400}},
        {"smaller than the minimum", {0, 0, 400, 300}, {244, 165, 832, 628}, {0, 0, 480, 360}},
        {"turned inside out", {0, 0, 800, 600}, {500, 400, 100, 100}, {320, 240, 800, 600}},
        {"the widest values", {0, 0, 800, 600}, {kMin, kMin, kMax, kMax}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        WindowPlacement saved;
        saved.left = c.saved[0];
        saved.top = c.saved[1];
        saved.right = c.saved[2];
        saved.bottom = c.saved[3];
        // Set to maximized to check that fitting only moves the rectangle and keeps the show
        // command.
        saved.showCommand = WindowPlacement::kShowMaximized;
        const WindowPlacement fitted =
            saved.FittedInto({c.area[0], c.area[1], c.area[2], c.area[3]}, 480, 360);
        EXPECT_EQ(Rect({fitted.left, fitted.top, fitted.right, fitted.bottom}), c.fitted) << c.what;
        EXPECT_EQ(fitted.showCommand, WindowPlacement::kShowMaximized) << c.what;
    }
}

// A relative option is joined to the folder, backslashes become slashes, an absolute path is kept,
// blanks and non-ASCII characters are percent-encoded from UTF-8, and an empty option gives
// about:blank.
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

// The configuration folder is a new temporary one, so no mark exists at first; a stored 1 still
// counts as not done, and WriteDictVersion stores 2.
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
    // Both voices are silent. The Chinese one's output finishes at once; the English one's output
    // is held by control until it lets go. Each voice reports every event to its recorder, so the
    // tests can wait for speech to begin.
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
    // Lets the held English output finish before the members are destroyed.
    ~SpeakWordTest() override { control->HearEverything(); }

    // The recorders outlive the manager, whose voices send them events until they end.
    platform::EventRecorder chinese;
    platform::EventRecorder english;
    std::shared_ptr<platform::ManualOutput::Control> control =
        std::make_shared<platform::ManualOutput::Control>();
    CDictManager manager;
};

// Blanks around the text are dropped, and text with Chinese characters reaches only the Chinese
// voice.
TEST_F(SpeakWordTest, ChineseTextGoesToTheChineseVoiceAndTheRestToTheEnglishOne) {
    EXPECT_TRUE(SpeakWord(manager, Cp936Text("  词典 "), true));
    EXPECT_FALSE(chinese.WaitFor(1).empty());
    EXPECT_TRUE(english.Events().empty());
    EXPECT_TRUE(SpeakWord(manager, " apple ", true));
    EXPECT_FALSE(english.WaitFor(1).empty());
}

// Blank-only text, and Chinese text with no Chinese voice, return true; the English voice is not
// used in its place.
TEST_F(SpeakWordTest, EmptyTextAndMissingVoicesSpeakNothingAndSucceed) {
    EXPECT_TRUE(SpeakWord(manager, "   ", false));
    manager.SetChineseVoice(nullptr);
    EXPECT_TRUE(SpeakWord(manager, Cp936Text("词"), false));
    EXPECT_TRUE(english.Events().empty());
}

// The held output keeps the first word speaking. Without interrupting, "banana" is refused; while
// the manager's own reading holds the voice, even an interrupting call is refused, and it succeeds
// once that flag is cleared.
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

// While a look-up runs, the words asked wait, the latest in place of the others; it goes when the
// look-up ends.
TEST(LookUpTurnsTest, OnlyTheLatestWordAskedWhileALookUpRunsGoesWhenItEnds) {
    // Ask returns true when a word may go now; while a look-up runs it keeps only the latest word
    // and returns false, and Ended hands that word back.
    LookUpTurns turns;
    EXPECT_TRUE(turns.Ask("apple"));
    turns.Started();
    EXPECT_TRUE(turns.Busy());
    EXPECT_FALSE(turns.Ask("set"));
    EXPECT_FALSE(turns.Ask("river"));
    EXPECT_EQ(turns.Ended(), std::optional<CString>("river"));
    EXPECT_FALSE(turns.Busy());
    EXPECT_TRUE(turns.Ask("river"));
    turns.Started();
    EXPECT_EQ(turns.Ended(), std::nullopt);
    // A word asked when nothing runs goes at once; one that goes to another source starts nothing.
    EXPECT_TRUE(turns.Ask("pear"));
    // Busy follows only Started and Ended, so a second word with no Started between goes at once
    // too.
    EXPECT_TRUE(turns.Ask("plum"));
    EXPECT_FALSE(turns.Busy());
}

// A modal dialog holds the look-ups: a look-up that ends meanwhile lets no word go; the word that
// waited goes when the hold ends.
TEST(LookUpTurnsTest, AWordWaitsForTheHoldAndTheRunningLookUpBoth) {
    // A hold keeps Busy true past Ended, and Ended then gives nothing; Released gives the latest
    // word, "pear", not the earlier "apple", and gives nothing when called again.
    LookUpTurns turns;
    turns.Started();
    EXPECT_FALSE(turns.Ask("apple"));
    turns.Hold();
    EXPECT_EQ(turns.Ended(), std::nullopt);
    EXPECT_TRUE(turns.Busy());
    EXPECT_FALSE(turns.Ask("pear"));
    EXPECT_EQ(turns.Released(), std::optional<CString>("pear"));
    EXPECT_FALSE(turns.Busy());
    EXPECT_EQ(turns.Released(), std::nullopt);
}

} // namespace
} // namespace lookup_test
