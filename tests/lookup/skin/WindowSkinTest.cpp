/*
 * Drives CWindowSkin from an XML fragment and a bitmap whose every pixel differs, so any painted
 * pixel identifies the exact source pixel it came from. Parse wraps the fragment in <windowSkin>
 * and parses it with the test folder as the path prefix. Painted paints one frame state onto a
 * black image, and ExpectPixels compares a window rectangle with the skin image at an offset. The
 * tests cover frame parts, caption buttons, the inactive state, right-to-left layout, caption
 * clipping, hit testing, regions and the rules that accept or refuse a skin.
 */
#include "lookup/skin/WindowSkin.h"

#include "lookup/skin/SkinXml.h"
#include "tests/lookup/skin/SkinFixture.h"

#include <QPainter>

namespace {

// A skin image whose every pixel differs, and a frame cut from it: the band is 10 pixels high,
// the columns 4 wide and the bottom 4 high; runs tile (Top, Left, Right, Bottom) or stretch
// (TopIA).
const std::string kParts = R"(<parts>
    <part name="TopLeft" rect="0,0,6,10"/><part name="Top" rect="6,0,3,10"/>
    <part name="TopRight" rect="9,0,6,10"/><part name="TopLeftIA" rect="15,0,6,10"/>
    <part name="TopIA" rect="21,0,3,10" mode="stretch"/><part name="TopRightIA" rect="24,0,6,10"/>
    <part name="LeftTop" rect="0,10,4,5"/><part name="Left" rect="4,10,4,3"/>
    <part name="LeftBottom" rect="8,10,4,5"/><part name="RightTop" rect="12,10,4,5"/>
    <part name="Right" rect="16,10,4,3"/><part name="RightBottom" rect="20,10,4,5"/>
    <part name="BottomLeft" rect="24,10,5,4"/><part name="Bottom" rect="29,10,3,4"/>
    <part name="BottomRight" rect="32,10,5,4"/>
    <part name="Close" rect="0,20,8,8"/><part name="CloseHover" rect="8,20,8,8"/>
    <part name="CloseDown" rect="16,20,8,8"/><part name="Minimise" rect="24,20,8,8"/>
    </parts>)";

// Every State() frame is 100 by 60, and the positions checked below are worked from these two
// numbers.
constexpr int W = 100;
constexpr int H = 60;

class WindowSkinTest : public SkinFixture {
protected:
    void SetUp() override {
        // 64 by 48 covers every part in kParts: their right edges reach at most x 37 and their
        // bottom edges y 28.
        skinImage = Distinct(64, 48);
        WriteBitmap("w.bmp", skinImage);
    }

    bool Parse(const std::string& children, CWindowSkin& skin) {
        const std::string xml = "<windowSkin>" + children + "</windowSkin>";
        const auto element = ParseXmlText(xml, false);
        CString why;
        // The reason text is discarded; a null element from rejected XML fails the parse before
        // CWindowSkin sees it.
        return element && skin.Parse(*element, CString(folder.Prefix()), "en", why);
    }

    QImage Painted(const CWindowSkin& skin, const CWindowSkin::FrameState& state) {
        QImage image(state.size, QImage::Format_RGB32);
        // The black fill lets a test tell pixels the skin left alone, such as the client area,
        // from painted ones.
        image.fill(Qt::black);
        QPainter painter(&image);
        skin.Paint(painter, state);
        return image;
    }

    static CWindowSkin::FrameState State() {
        CWindowSkin::FrameState state;
        state.size = QSize(W, H);
        return state;
    }

    // Every pixel of the window's rectangle equals the skin's pixel at the given offset.
    void ExpectPixels(const QImage& window, const QRect& rect, const QPoint& skinAt,
                      const char* what, bool mirrored = false) {
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                // When mirrored, window column x takes part column width - 1 - x, so for an 8-wide
                // box x 0 compares with skinAt.x() + 7.
                const int sx = mirrored ? skinAt.x() + rect.width() - 1 - x : skinAt.x() + x;
                ASSERT_EQ(window.pixel(rect.x() + x, rect.y() + y),
                          skinImage.pixel(sx, skinAt.y() + y))
                    << what << " at " << rect.x() + x << "," << rect.y() + y;
            }
        }
    }

    QImage skinImage;
    // A negative anchor x is measured from the right edge. In the 100-wide frame, Close at -10
    // lands at x 90 and Minimise at -20 lands at x 80.
    const std::string anchors =
        R"(<anchors><anchor name="Close" rect="-10,1,8,8"/><anchor name="Minimise" rect="-20,1,8,8"/>
           </anchors><image path="w.bmp"/>)";
};

TEST_F(WindowSkinTest, CornersEdgesAndTiledRunsComeFromTheirParts) {
    CWindowSkin skin;
    ASSERT_TRUE(Parse(kParts + anchors, skin));
    const QImage window = Painted(skin, State());
    ExpectPixels(window, QRect(0, 0, 6, 10), QPoint(0, 0), "TopLeft");
    // TopRight starts at 100 - 6 = 94. Only row 9 is compared, because the Close box at x 90 to 97
    // covers rows 1 to 8.
    ExpectPixels(window, QRect(94, 9, 6, 1), QPoint(9, 9), "TopRight");
    for (int k = 0; k < 20; ++k) { // the top run tiles from x 6, each copy 3 wide
        // Tile k covers x 6 + 3k to 8 + 3k and repeats part columns 6 to 8. For example, k = 2
        // covers x 12 to 14.
        ExpectPixels(window, QRect(6 + 3 * k, 0, 3, 1), QPoint(6, 0), "Top");
        ExpectPixels(window, QRect(6 + 3 * k, 9, 3, 1), QPoint(6, 9), "Top");
    }
    // The side columns start below the 10-high band. LeftBottom starts at 60 - 4 - 5 = 51, so it
    // ends where the 4-high bottom row begins.
    ExpectPixels(window, QRect(0, 10, 4, 5), QPoint(0, 10), "LeftTop");
    ExpectPixels(window, QRect(0, 51, 4, 5), QPoint(8, 10), "LeftBottom");
    ExpectPixels(window, QRect(96, 10, 4, 5), QPoint(12, 10), "RightTop");
    ExpectPixels(window, QRect(96, 51, 4, 5), QPoint(20, 10), "RightBottom");
    for (int k = 0; k < 12; ++k) { // the columns tile from y 15 to 51
        // 15 + 3 * 12 = 51, so twelve 3-high tiles exactly fill the gap between the top and bottom
        // side pieces.
        ExpectPixels(window, QRect(0, 15 + 3 * k, 4, 3), QPoint(4, 10), "Left");
        ExpectPixels(window, QRect(96, 15 + 3 * k, 4, 3), QPoint(16, 10), "Right");
    }
    ExpectPixels(window, QRect(0, 56, 5, 4), QPoint(24, 10), "BottomLeft");
    // The bottom corners are 5 wide, so BottomRight starts at 100 - 5 = 95.
    ExpectPixels(window, QRect(95, 56, 5, 4), QPoint(32, 10), "BottomRight");
    for (int k = 0; k < 30; ++k) { // the bottom run tiles from x 5 to 95
        // 5 + 3 * 30 = 95, so thirty 3-wide tiles exactly fill the run between the bottom corners.
        ExpectPixels(window, QRect(5 + 3 * k, 56, 3, 4), QPoint(29, 10), "Bottom");
    }
    EXPECT_EQ(window.pixel(50, 30), qRgb(0, 0, 0)); // the client area is left alone
}

TEST_F(WindowSkinTest, ButtonsShowTheirStatesAndInactiveWindowsTheirParts) {
    CWindowSkin skin;
    ASSERT_TRUE(Parse(kParts + anchors, skin));
    struct Case {
        CaptionButtons::Button hover, pressed;
        int partX;
    };
    // partX picks the Close, CloseHover or CloseDown part at skin x 0, 8 or 16. Hover alone gives
    // 8, and hover plus pressed gives 16.
    const Case cases[] = {
        {CaptionButtons::None, CaptionButtons::None, 0},
        {CaptionButtons::Close, CaptionButtons::None, 8},
        {CaptionButtons::Close, CaptionButtons::Close, 16},
        {CaptionButtons::None, CaptionButtons::Close, 0}, // held, but the mouse moved off
    };
    for (const Case& c : cases) {
        auto state = State();
        state.hover = c.hover;
        state.pressed = c.pressed;
        ExpectPixels(Painted(skin, state), QRect(90, 1, 8, 8), QPoint(c.partX, 20), "Close");
    }
    // Minimise has only a normal part, taken from skin x 24 and drawn at its anchor, x 80.
    ExpectPixels(Painted(skin, State()), QRect(80, 1, 8, 8), QPoint(24, 20), "Minimise");

    auto inactive = State();
    inactive.active = false;
    const QImage window = Painted(skin, inactive);
    // An inactive frame draws the IA parts: TopLeftIA from skin x 15 and TopRightIA from skin x
    // 24.
    ExpectPixels(window, QRect(0, 0, 6, 10), QPoint(15, 0), "TopLeftIA");
    ExpectPixels(window, QRect(94, 9, 6, 1), QPoint(24, 9), "TopRightIA");
    // The stretched run: its ends show the part's first and last columns.
    EXPECT_EQ(window.pixel(6, 0), skinImage.pixel(21, 0));
    // TopIA is 3 columns stretched over x 6 to 93, so only the end columns are fixed enough to
    // compare exactly.
    EXPECT_EQ(window.pixel(93, 9), skinImage.pixel(23, 9));
    ExpectPixels(window, QRect(90, 1, 8, 8), QPoint(0, 20), "Close stays");
}

TEST_F(WindowSkinTest, RightToLeftMirrorsPositionsNotPictures) {
    CWindowSkin skin;
    ASSERT_TRUE(Parse(kParts + anchors, skin));
    auto state = State();
    state.rightToLeft = true;
    const QImage window = Painted(skin, state);
    // Right-to-left swaps the corners without flipping their pixels. The anchors reflect too:
    // Minimise goes to 100 - 80 - 8 = 12 and Close to 100 - 90 - 8 = 2.
    ExpectPixels(window, QRect(94, 0, 6, 10), QPoint(0, 0), "TopLeft on the right");
    ExpectPixels(window, QRect(0, 9, 6, 1), QPoint(9, 9), "TopRight on the left");
    ExpectPixels(window, QRect(12, 1, 8, 8), QPoint(24, 20), "Minimise");
    // The close box's picture is mirrored when the skin has a top run.
    ExpectPixels(window, QRect(2, 1, 8, 8), QPoint(0, 20), "Close", true);
}

TEST_F(WindowSkinTest, TheCaptionTextStaysInsideItsRectangle) {
    CWindowSkin skin;
    ASSERT_TRUE(Parse(kParts + anchors +
                          R"(<caption rect="20,0,-40,10" colour="FF0000" shadowColour="00FF00"/>)",
                      skin));
    auto titled = State();
    titled.title = QStringLiteral("A caption far longer than its rectangle on this window");
    const QImage with = Painted(skin, titled);
    const QImage without = Painted(skin, State());
    // Compares frames painted with and without a title. Every pixel the title changes must fall
    // inside x 20 to 59 and rows 0 to 9, and at least one must change so the check is not empty.
    int changed = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++changed;
                ASSERT_TRUE(QRect(20, 0, 40, 10).contains(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 0);
}

TEST_F(WindowSkinTest, HitTestsFollowAnchorsBordersAndTheGrip) {
    CWindowSkin skin;
    ASSERT_TRUE(
        Parse(R"(<parts><part name="TopLeft" rect="0,0,6,24"/><part name="Left" rect="0,0,4,4"/>
        <part name="Right" rect="0,0,4,4"/><part name="Bottom" rect="0,0,4,4"/></parts>
        <anchors><anchor name="Close" rect="-30,4,16,14"/></anchors><image path="w.bmp"/>)",
              skin));
    const QSize size(300, 200);
    // In a 300-wide frame the anchor at -30 starts at 270, so the Close box spans x 270 to 285 and
    // y 4 to 17.
    EXPECT_EQ(skin.AnchorRect(CWindowSkin::CloseAnchor, size), QRect(270, 4, 16, 14));
    struct Case {
        QPoint point;
        bool resizable, maximised, rtl;
        int hit;
    };
    // Rows two to four probe the box's last pixel (285, 17) and the columns just outside it. In
    // right-to-left the box reflects to 300 - 270 - 16 = 14, so x 25 falls inside. A frame that is
    // not resizable answers HTBORDER on its edges, and a maximised frame no longer resizes from
    // its corner or bottom.
    const Case cases[] = {
        {{270, 4}, true, false, false, HTCLOSE},
        {{285, 17}, true, false, false, HTCLOSE},
        {{286, 10}, true, false, false, HTCAPTION},
        {{269, 10}, true, false, false, HTCAPTION},
        {{25, 10}, true, false, true, HTCLOSE},
        {{1, 1}, true, false, false, HTTOPLEFT},
        {{1, 100}, true, false, false, HTLEFT},
        {{1, 198}, true, false, false, HTBOTTOMLEFT},
        {{298, 1}, true, false, false, HTTOPRIGHT},
        {{298, 100}, true, false, false, HTRIGHT},
        {{150, 1}, true, false, false, HTTOP},
        {{150, 198}, true, false, false, HTBOTTOM},
        {{283, 183}, true, false, false, HTBOTTOMRIGHT},
        {{281, 183}, true, false, false, HTCLIENT},
        {{150, 10}, true, false, false, HTCAPTION},
        {{150, 100}, true, false, false, HTCLIENT},
        {{1, 100}, false, false, false, HTBORDER},
        {{1, 1}, true, true, false, HTCAPTION},
        {{150, 198}, true, true, false, HTBORDER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skin.HitTest(c.point, size, c.resizable, c.maximised, c.rtl), c.hit)
            << c.point.x() << "," << c.point.y();
    }
    // The client rectangle grows by the 4-pixel sides, the 24-high TopLeft band and the 4-pixel
    // bottom: 10 - 4 = 6, 10 - 24 = -14, 100 + 8 = 108 and 50 + 24 + 4 = 78. Passing true undoes
    // this.
    EXPECT_EQ(skin.CalcWindowRect(QRect(10, 10, 100, 50), false), QRect(6, -14, 108, 78));
    EXPECT_EQ(skin.CalcWindowRect(QRect(6, -14, 108, 78), true), QRect(10, 10, 100, 50));
}

TEST_F(WindowSkinTest, RegionsCombineShapesInWindowCoordinates) {
    struct Case {
        const char* shapes;
        std::vector<QPoint> inside, outside;
    };
    // With -1,-1 on a 200 by 100 window, the rectangle still contains (200, 100) but not 201
    // across or 101 down. "diff" cuts a hole and "and" intersects. roundRect leaves its corners
    // out, and the unknown "triangle" neither fails the parse nor changes the ellipse.
    const Case cases[] = {
        {R"(<shape type="rectangle" rect="0,0,-1,-1"/>)",
         {{0, 0}, {200, 100}},
         {{201, 50}, {50, 101}}},
        {R"(<shape type="rectangle" rect="0,0,-1,-1"/>
            <shape type="rectangle" rect="50,20,60,30" combine="diff"/>)",
         {{10, 10}, {60, 25}},
         {{55, 25}}},
        {R"(<shape type="roundRect" rect="0,0,-1,-1" size="10,10"/>)",
         {{100, 50}, {2, 50}},
         {{0, 0}, {200, 0}}},
        {R"(<shape type="ellipse" rect="0,0,-1,-1"/><shape type="triangle"/>)",
         {{100, 50}},
         {{0, 0}}},
        {R"(<shape type="rectangle" rect="0,0,10,10"/><shape type="rectangle" rect="5,5,20,20" combine="and"/>)",
         {{7, 7}},
         {{2, 2}, {15, 15}}},
    };
    for (const Case& c : cases) {
        CWindowSkin skin;
        ASSERT_TRUE(
            Parse(std::string("<region>") + c.shapes + "</region><image path=\"w.bmp\"/>", skin));
        const QRegion region = skin.Region(QSize(200, 100));
        for (const QPoint& p : c.inside) {
            EXPECT_TRUE(region.contains(p)) << c.shapes << " " << p.x() << "," << p.y();
        }
        for (const QPoint& p : c.outside) {
            EXPECT_FALSE(region.contains(p)) << c.shapes << " " << p.x() << "," << p.y();
        }
    }
}

TEST_F(WindowSkinTest, PartsCaptionsAndImagesReadAsTheFileSays) {
    CWindowSkin skin;
    ASSERT_TRUE(Parse(R"(<target window="A"/><target window=""/><target window="B"/>
        <parts><part name="top" rect="0,0,0,10"/><part name="Nothing" rect="0,0,5,5"/>
        <part name="Left"/></parts>
        <caption point="3,4" fontFace="Sans" fontSize="90pt" caps="no"/>
        <image path="w.bmp"/><image type="Water" path="w.bmp"/>
        <image language="zh" path="missing.bmp"/><image type="alpha" path="w.bmp"/>)",
                      skin));
    // Targets are joined between '|' characters, with the empty one kept: "|A||B|".
    EXPECT_EQ(skin.Targets(), "|A||B|");
    // The lower-case "top" still names the Top part, and its zero width is read as 1. "Nothing" is
    // ignored, and Left without a rect yields no part.
    EXPECT_EQ(skin.PartSource(CWindowSkin::Top), QRect(0, 0, 1, 10));
    EXPECT_FALSE(skin.HasPart(CWindowSkin::Left));
    EXPECT_TRUE(skin.HasCaption());
    // "90pt" is read as a point size of 9.0, while the plain "12" below sets a pixel size of 12.
    EXPECT_EQ(skin.CaptionFont().pointSizeF(), 9.0);
    // The missing file for language "zh" does not fail a parse for "en". The "Water" image becomes
    // the watermark.
    EXPECT_FALSE(skin.WatermarkImage().isNull());

    CWindowSkin pixels;
    ASSERT_TRUE(
        Parse(R"(<caption rect="0,0,10,10" fontFace="Sans" fontSize="12"/><image path="w.bmp"/>)",
              pixels));
    EXPECT_EQ(pixels.CaptionFont().pixelSize(), 12);

    // These fail: a missing main image, a non-numeric res, a missing alpha image even beside a
    // good main image, and parts with no image at all.
    for (const char* bad : {R"(<image path="missing.bmp"/>)", R"(<image res="abc"/>)",
                            R"(<image type="alpha" path="missing.bmp"/><image path="w.bmp"/>)",
                            R"(<parts><part name="Top" rect="0,0,2,2"/></parts>)"}) {
        CWindowSkin failing;
        EXPECT_FALSE(Parse(bad, failing)) << bad;
    }
}

} // namespace
