#include "lookup/capture/CaptureBinding.h"
#include "lookup/capture/CaptureText.h"
#include "lookup/capture/PopupPlacement.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::u16string U16(const char* utf8) {
    return platform::Utf8ToUtf16(utf8);
}

TEST(CutCapturedText, StartsAtTheWordAndRunsToTheLineEnd) {
    struct Case {
        std::u16string text;
        std::size_t offset;
        std::string expected; // UTF-8
    };
    const std::u16string longLine = U16(("word " + std::string(300, 'x')).c_str());
    const std::u16string blanks = U16((std::string(250, 'a') + " bb cc dd").c_str());
    const Case cases[] = {
        {U16("The quick brown fox"), 12, "brown fox"},
        {U16("a well-known fact"), 7, "well-known fact"},
        {U16("don't stop"), 3, "don't stop"},
        // The typographic apostrophe between letters is the word's, and read as '\''; a closing
        // quote is not.
        {U16("I don\u2019t know"), 6, "don't know"},
        {U16("I don\u2019t know"), 5, "don't know"},
        {U16("rock\u2019n\u2019roll"), 8, "rock'n'roll"},
        {U16("the users\u2019 files"), 8, "users\u2019 files"},
        {U16("\u2018quoted\u2019 word"), 3, "quoted\u2019 word"},
        // Letters with marks are the word's; those code page 936 lacks lose their marks.
        {U16("a na\u00EFve idea"), 5, "naive idea"},
        {U16("a na\u00EFve idea"), 4, "naive idea"},
        {U16("a nai\u0308ve idea"), 6, "naive idea"},
        {U16("le caf\u00E9 noir"), 6, "caf\u00E9 noir"},
        {U16("\u00C9t\u00E9 x"), 2, "Et\u00E9 x"},
        {U16("他是狐狸。"), 2, "狐狸。"},
        {U16("fox, dog"), 3, ""},
        {U16("fox (dog)"), 4, ""},
        {U16("brown fox\njumps"), 0, "brown fox"},
        {U16("brown fox\r\njumps"), 2, "brown fox"},
        {U16("tab\tand\x01stop"), 0, "tab\tand"},
        {U16("fox \xF0\x9F\xA6\x8A here"), 0, "fox "},
        {U16("fox\xE0\xB8\x81 x"), 0, "fox"},
        {std::u16string(u"fox\xD800 x"), 0, "fox"},
        {std::u16string(u"\xDC00 fox"), 0, ""},
        {U16("fox"), 3, ""},
        // Past 255 bytes the text ends at the last blank before the cut.
        {blanks, 0, std::string(250, 'a') + " bb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutCapturedText(c.text, c.offset), Cp936Text(c.expected.c_str()))
            << platform::Utf16ToUtf8(c.text) << " @" << c.offset;
    }
    // Without a blank after the start the cut falls on a character boundary.
    const CString cut = CutCapturedText(longLine, 6);
    EXPECT_EQ(cut.GetLength(), kMaxCapturedBytes);
    const CString chinese = CutCapturedText(std::u16string(200, u'狐'), 0);
    EXPECT_EQ(chinese.GetLength(), 254);
}

TEST(PopupPlacement, KeepsThePopupInsideItsBandTowardsTheCursor) {
    using popup_placement::Box;
    const Box popup{100, 200, 199, 259};
    struct Case {
        bool above;
        int x;
        int y;
        bool keeps;
    };
    const Case cases[] = {
        {false, 100, 230, true},  {false, 99, 230, false},  {false, 199, 230, true},
        {false, 200, 230, false}, {false, 150, 185, true},  {false, 150, 184, false},
        {false, 150, 259, true},  {false, 150, 260, false}, {true, 150, 200, true},
        {true, 150, 199, false},  {true, 150, 274, true},   {true, 150, 275, false},
        {true, 99, 230, false},   {true, 200, 230, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popup_placement::KeepsPopup(popup, c.above, c.x, c.y), c.keeps)
            << (c.above ? "above " : "below ") << c.x << "," << c.y;
    }
}

TEST(PopupPlacement, GoesAboveAtTheBottomAndLeftAtTheRightEdge) {
    const popup_placement::Box screen{0, 0, 799, 599};
    struct Case {
        int x;
        int y;
        int expectedX;
        int expectedY;
        bool above;
    };
    // A popup of 100 x 50 pixels; at y 535 its last row is the screen's last, at x 700 its last
    // column. Above the cursor its last row is 15 rows above the cursor's, as its first row is 15
    // rows below it below.
    const Case cases[] = {
        {300, 300, 300, 315, false}, {300, 535, 300, 550, false}, {300, 536, 300, 472, true},
        {700, 300, 700, 315, false}, {701, 300, 700, 315, false}, {790, 580, 700, 516, true},
    };
    for (const Case& c : cases) {
        const popup_placement::Placement placement =
            popup_placement::PlacePopup(c.x, c.y, 100, 50, screen);
        EXPECT_EQ(placement.x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(placement.y, c.expectedY) << c.x << "," << c.y;
        EXPECT_EQ(placement.above, c.above) << c.x << "," << c.y;
    }
}

class RecordingSource : public ScreenTextSource {
public:
    void Start(const CaptureRequest&, unsigned id) override { starts.push_back(id); }
    CString Text() const override { return text; }
    void End() override { ++ends; }

    std::vector<unsigned> starts;
    int ends = 0;
    CString text = "fox";
};

TEST(CaptureBinding, TakesOneAnswerPerCaptureAndDropsLateOnes) {
    auto owned = std::make_unique<RecordingSource>();
    RecordingSource& source = *owned;
    CaptureBinding binding(std::move(owned));
    CString text;
    ASSERT_TRUE(binding.StartCapture({}));
    EXPECT_FALSE(binding.StartCapture({})); // one at a time
    EXPECT_FALSE(binding.OnAnswer(source.starts[0] + 1, true));
    EXPECT_TRUE(binding.OnAnswer(source.starts[0], true));
    EXPECT_FALSE(binding.OnAnswer(source.starts[0], true)); // answered already
    EXPECT_TRUE(binding.GetCapturedText(text, 256));
    EXPECT_EQ(text, CString("fox"));
    EXPECT_EQ(source.ends, 1);

    // A capture that times out, or answers without text, leaves no text behind.
    ASSERT_TRUE(binding.StartCapture({}));
    binding.OnTimeout();
    EXPECT_FALSE(binding.IsPending());
    EXPECT_FALSE(binding.OnAnswer(source.starts[1], true)); // too late
    EXPECT_TRUE(binding.GetCapturedText(text, 256));
    EXPECT_TRUE(text.IsEmpty());
    ASSERT_TRUE(binding.StartCapture({}));
    EXPECT_TRUE(binding.OnAnswer(source.starts[2], false));
    EXPECT_TRUE(binding.GetCapturedText(text, 256));
    EXPECT_TRUE(text.IsEmpty());

    // The text with its terminating zero must fit.
    source.text = CString(std::string(256, 'a'));
    ASSERT_TRUE(binding.StartCapture({}));
    EXPECT_TRUE(binding.OnAnswer(source.starts[3], true));
    EXPECT_FALSE(binding.GetCapturedText(text, 256));
    EXPECT_TRUE(binding.GetCapturedText(text, 257));

    CaptureBinding none(nullptr);
    EXPECT_FALSE(none.StartCapture({}));
}

} // namespace
