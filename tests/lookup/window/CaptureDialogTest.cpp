// The look-up window's screen capture offscreen: a fake pointer and text source, the poll's ticks
// called directly, the popup's filling, layout, place and buttons.
#include "dictui/DictWordEntryAddDialog.h"
#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "lookup/capture/CaptureBinding.h"
#include "lookup/capture/PointerProbe.h"
#include "lookup/core/MenuTracking.h"
#include "lookup/window/GetWordDialog.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/WidgetColor.h"
#include "tests/lookup/LookupFixture.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tools/dictgen/DictBuilder.h"

#include <map>
#include <optional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace lookup_test {
namespace {

// The pointer the test sets; a top-level found in frames is a window manager's frame around the
// client it names.
class FakeProbe : public PointerProbe {
public:
    // Query reports whatever the test last put in the shared pointer state and always succeeds, so
    // tests move the pointer by editing that state between ticks.
    FakeProbe(PointerState& state, std::map<std::uint32_t, std::uint32_t>& frames)
        : state_(state), frames_(frames) {}
    bool Query(PointerState& state) override {
        state = state_;
        return true;
    }
    std::uint32_t ClientWindow(std::uint32_t topLevel) override {
        const auto found = frames_.find(topLevel);
        // A top-level that is not in frames is taken as its own client window.
        return found != frames_.end() ? found->second : topLevel;
    }

private:
    PointerState& state_;
    std::map<std::uint32_t, std::uint32_t>& frames_;
};

// Start records each capture id it receives. Text returns the shared string at the moment it is
// read, so a test can fill it in after the capture starts and before answering.
class FakeSource : public ScreenTextSource {
public:
    explicit FakeSource(std::vector<unsigned>& starts, CString& text)
        : starts_(starts), text_(text) {}
    void Start(const CaptureRequest&, unsigned id) override { starts_.push_back(id); }
    CString Text() const override { return text_; }
    void End() override {}

private:
    std::vector<unsigned>& starts_;
    CString& text_;
};

// The capture groups hold one English and one Chinese dictionary of the test's own.
class CaptureTest : public LookupTest {
protected:
    void SetUp() override {
        // The dictionaries are written into the home Dict folder before Start, so they are there
        // when the application starts. The phonetic "braUn" and the ';'-separated list feed the
        // popup checks in FillPopupShowsTheHitOrTheUnknownWord.
        Write("capture-en.dic", "CAPEN", DictCodec::kEnglishChinese,
              {{"brown", "a.棕色的", "braUn"},
               {"take off", "v.起飞"},
               {"ended", "v.结束\r\n"},
               {"run", "v.跑"}});
        Write("capture-zh.dic", "CAPZH", DictCodec::kChineseEnglish,
              {{"狐", "fox"}, {"狐狸", "one;two;;three;four;five;six;seven;eight"}});
        ASSERT_TRUE(Start());
        CDictManager& manager = App().GetDictManager();
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = "capture";
        group->m_dictNames = {"CAPEN", "CAPZH"};
        App().m_captureGroups = {group.get()};
        // The group is owned by the manager through the test access, while m_captureGroups keeps
        // only a raw pointer to it.
        DictManagerTestAccess::Groups(manager).push_back(std::move(group));
        manager.EditOptions().GetChWord = 1;
        manager.EditOptions().GetEnWord = 1;
        manager.EditOptions().GetChWordMaxLen = 4;
        // The poll timer is stopped, so polling happens only when a test calls Tick.
        Dialog().KillTimer(CLookupDlg::kPollTimer);
        UseFakes();
    }

    void UseFakes() {
        starts.clear();
        // Each call installs fresh fakes and an 800 by 600 screen for every point. starts is
        // cleared, so ids from earlier rows never count.
        Dialog().SetCaptureDevices(std::make_unique<FakeProbe>(pointer, frames),
                                   std::make_unique<FakeSource>(starts, text),
                                   [](QPoint) { return QRect(0, 0, 800, 600); });
    }

    struct Entry {
        const char* word; // UTF-8
        const char* explanation;
        const char* phonetic = "";
    };

    // The explanations are stored with the phonetic in their header when they have one.
    void Write(const char* file, const char* name, std::int32_t type,
               const std::vector<Entry>& entries) {
        DictCodec::DictHeader header;
        header.name = name;
        header.type = type;
        std::vector<dictgen::DictSourceEntry> source;
        for (const Entry& entry : entries) {
            CString stored;
            if (*entry.phonetic != '\0') {
                // The phonetic is stored ahead of the explanation, wrapped in marker bytes. Both
                // word and explanation are converted from UTF-8 to Cp936.
                stored = CString("\x13\x89") + entry.phonetic + "\x14";
            }
            source.push_back({Cp936Text(entry.word), stored + Cp936Text(entry.explanation), 0});
        }
        std::string error;
        EXPECT_TRUE(dictgen::WriteDictionary(CString(home_ + "/Dict/" + file), header, source,
                                             nullptr, error))
            << error;
    }

    void Tick() { Dialog().OnTimer(CLookupDlg::kPollTimer); }

    // A capture in Ctrl mode at the pointer, answered with the text unless it times out.
    void Capture(const std::string& utf8, bool answer = true) {
        // Mode 2 with Ctrl held starts a capture on the first tick, as the poll test's second row
        // shows. The text is set only after the tick, which FakeSource allows because it reads the
        // text late.
        App().GetDictManager().EditOptions().GetWordType = 2;
        pointer.ctrl = true;
        Tick();
        ASSERT_FALSE(starts.empty());
        text = Cp936Text(utf8.c_str());
        if (answer) {
            // The answer names the latest started id. Without an answer, firing the capture timer
            // stands in for a timeout.
            Dialog().OnCaptureAnswer(starts.back(), true);
        } else {
            Dialog().OnTimer(CLookupDlg::kCaptureTimer);
        }
    }

    // Runs queued events, so work the dialog posted, such as showing the popup, takes effect
    // before the checks.
    void Settle() { QCoreApplication::processEvents(); }

    CGetWordDlg& Popup() { return Dialog().GetPopup(); }

    // The brace order used throughout is x, y, ctrl, shift, button, followed by two further
    // fields.
    PointerState pointer{300, 300, false, false, false, false, 0};
    std::map<std::uint32_t, std::uint32_t> frames;
    std::vector<unsigned> starts;
    CString text;
};

TEST_F(CaptureTest, ThePollStartsACaptureWhenTheModeSaysSo) {
    struct Row {
        int mode;
        bool ctrl;
        bool shift;
        bool button;
        bool menu;
        bool modal;
        bool pending;
        bool enabled;
        int tick; // the tick that starts the capture; 0 never (within six ticks)
    };
    // Mode 1 starts only after four ticks with the pointer still, mode 2 needs Ctrl, mode 3 needs
    // Shift, and mode 0 never starts. A held button, a tracked menu, a modal dialog, a capture
    // already pending, or capture disabled in the popup each block a start.
    const Row rows[] = {
        {1, false, false, false, false, false, false, true, 4},
        {2, true, false, false, false, false, false, true, 1},
        {2, false, false, false, false, false, false, true, 0},
        {2, false, true, false, false, false, false, true, 0},
        {3, false, true, false, false, false, false, true, 1},
        {3, true, false, false, false, false, false, true, 0},
        {0, true, true, false, false, false, false, true, 0},
        {1, false, false, true, false, false, false, true, 0},
        {2, true, false, true, false, false, false, true, 0},
        {1, false, false, false, true, false, false, true, 0},
        {2, true, false, false, false, true, false, true, 0},
        {2, true, false, false, false, false, true, true, 0},
        {2, true, false, false, false, false, false, false, 0},
    };
    int row = 0;
    for (const Row& r : rows) {
        UseFakes();
        // Each row puts the pointer at a new x (400, 401, and so on) with that row's keys and
        // button.
        pointer = {400 + row++, 300, r.ctrl, r.shift, r.button, false, 0};
        App().GetDictManager().EditOptions().GetWordType = r.mode;
        Popup().m_bCaptureEnabled = r.enabled;
        if (r.pending) {
            // A capture is already running. starts is cleared so only a new start could count
            // against the row.
            Dialog().GetCapture().StartCapture({});
            starts.clear();
        }
        std::optional<MenuTrackingScope> menu;
        if (r.menu) {
            menu.emplace();
        }
        std::optional<QDialog> modal;
        if (r.modal) {
            modal.emplace();
            modal->setModal(true);
            modal->show();
        }
        int started = 0;
        // The loop stops at the first tick that starts a capture, so started holds that tick, or 0
        // if six ticks pass with none.
        for (int tick = 1; tick <= 6 && started == 0; ++tick) {
            Tick();
            if (!starts.empty()) {
                started = tick;
            }
        }
        EXPECT_EQ(started, r.tick) << "row " << row;
    }
    // The last row leaves capture disabled, so it is turned back on.
    Popup().m_bCaptureEnabled = true;
}

TEST_F(CaptureTest, OfOurWindowsOnlyTheResultPagesAreCaptured) {
    FakeResultViews views;
    Dialog().SetResultViews(&views);
    Dialog().resize(600, 400);
    App().GetDictManager().EditOptions().GetWordType = 2;
    const auto own = static_cast<std::uint32_t>(Dialog().winId());
    // The top-level under the pointer: our window itself (no window manager), or a window
    // manager's frame around it.
    constexpr std::uint32_t kFrame = 0x7fff0001;
    // The id is registered as a frame whose client is the dialog, so both cases of the loop name
    // the same window.
    frames[kFrame] = own;
    for (const std::uint32_t topLevel : {own, kFrame}) {
        SCOPED_TRACE(topLevel == own ? "no frame" : "in a frame");
        Popup().hide();
        views.pageCaptures.clear();
        pointer.ctrl = true;
        pointer.window = topLevel;
        // Over a control of the dialog (the top panel's place) nothing starts.
        const QPoint control = Dialog().mapToGlobal(QPoint(5, 5));
        pointer.x = control.x();
        pointer.y = control.y();
        Tick();
        EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(views.pageCaptures.empty());
        // Over a dialog control no screen capture starts, no page is asked, and the capture is not
        // left wanting.
        EXPECT_FALSE(Dialog().GetCapture().m_bWant);

        // Over the local result page its own source answers.
        const QPoint page = views.local->mapToGlobal(views.local->rect().center());
        pointer.x = page.x();
        pointer.y = page.y();
        Tick();
        Settle();
        EXPECT_TRUE(starts.empty());
        // Over the local result page, the page's own capture answers instead of the screen source,
        // and the popup shows the word the page gives.
        ASSERT_EQ(views.pageCaptures, std::vector<QWidget*>{views.local});
        EXPECT_TRUE(Popup().isVisible());
        EXPECT_EQ(Popup().m_strTopText, CString("brown"));
    }
    Dialog().SetResultViews(nullptr);
}

TEST_F(CaptureTest, TheCaptureEndShowsThePopupOrNothing) {
    struct Row {
        const char* text;  // UTF-8; nullptr: 256 bytes
        const char* shown; // the popup's top text; nullptr: no popup
        int chinese = 1;
        int english = 1;
        bool moved = false;
        bool timeout = false;
        bool wantCleared = false;
    };
    // A Chinese or English option set to 0 suppresses popups for that script, and the accented
    // word counts as English. A pointer moved before the answer, a timeout, or a cleared m_bWant
    // all leave no popup. Doubled spaces in "Take  off" still match the phrase and the capitals
    // are kept. Punctuation alone shows nothing, and a hit stops at the comma.
    const Row rows[] = {
        {nullptr, nullptr},
        {"brown fox", nullptr, 1, 1, true},
        {"狐狸跑了", nullptr, 0, 1},
        {"brown fox", nullptr, 1, 0},
        {"狐狸跑了", "狐狸", 1, 0},
        {"Take  off now", "Take off"},
        // The phrase store holds "run across", which no capture group explains.
        {"running across the garden", "running"},
        {"brown, fox", "brown"},
        {",;.", nullptr},
        // A word whose first letter has an accent is English, not Chinese.
        {"été chaud", "été   ", 1, 1},
        {"été chaud", nullptr, 1, 0},
        {"brown fox", nullptr, 1, 1, false, true},
        {"brown fox", nullptr, 1, 1, false, false, true},
    };
    int row = 0;
    for (const Row& r : rows) {
        ++row;
        Popup().hide();
        UseFakes();
        // Each row starts from a fresh pointer position, 301, 302 and so on, with no keys held.
        pointer = {300 + row, 300, false, false, false, false, 0};
        CDictOptions& options = App().GetDictManager().EditOptions();
        options.GetChWord = r.chinese;
        options.GetEnWord = r.english;
        Popup().m_strTopText.Empty();
        Capture(r.text != nullptr ? r.text : std::string(256, 'a'), !r.timeout);
        if (r.moved) {
            pointer.x += 1;
        }
        if (r.wantCleared) {
            Dialog().GetCapture().m_bWant = false;
        }
        Settle();
        EXPECT_EQ(Popup().isVisible(), r.shown != nullptr) << "row " << row;
        if (r.shown != nullptr) {
            EXPECT_EQ(Popup().m_strTopText, Cp936Text(r.shown)) << "row " << row;
            // The popup is placed at the pointer's x and 15 pixels below its y.
            EXPECT_EQ(Popup().pos(), QPoint(pointer.x, pointer.y + 15)) << "row " << row;
        }
    }
}

TEST_F(CaptureTest, FillPopupShowsTheHitOrTheUnknownWord) {
    struct Row {
        const char* text;
        const char* display;
        const char* top;
        const char* headword;
        const char* phonetic;
        const char* explanation;
    };
    // The ';' list becomes one line per part with the empty part dropped, and stops after six
    // lines with "...". The phonetic is split off from "brown", and an explanation that already
    // ends in CRLF gets no second one. An unknown word gets the "<未识别>" headword and a top text
    // padded with three spaces.
    const Row rows[] = {
        {"狐狸跑", "", "狐狸", "狐狸", "", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n...\r\n"},
        {"brown", "brown", "brown", "brown", "braUn", "a.棕色的\r\n"},
        {"ended", "ended", "ended", "ended", "", "v.结束\r\n"},
        {"zzzq", "zzzq", "zzzq   ", "<未识别>", "", ""},
        {"跑了", "", "跑   ", "<未识别>", "", ""},
    };
    for (const Row& r : rows) {
        Dialog().FillPopup(Cp936Text(r.text), Cp936Text(r.display));
        EXPECT_EQ(Popup().m_strTopText, Cp936Text(r.top)) << r.text;
        EXPECT_EQ(Popup().m_strHeadword, Cp936Text(r.headword)) << r.text;
        EXPECT_EQ(Popup().m_strPhonetic, Cp936Text(r.phonetic)) << r.text;
        EXPECT_EQ(Popup().m_strExplanation, Cp936Text(r.explanation)) << r.text;
    }
}

// An English headword's phonetic is drawn in the phonetic font, a Chinese headword's pinyin as it
// reads, in the text font ("Zhōngguó", not "œhōngguó").
TEST_F(CaptureTest, ThePopupDrawsPinyinInItsTextFont) {
    CGetWordDlg& popup = Popup();
    popup.m_strHeadword = "brown";
    // The phonetic font depends on the headword: "ReZuredoro" for an English headword, another
    // family for a Chinese one.
    EXPECT_EQ(popup.PhoneticFont().family(), QStringLiteral("ReZuredoro"));
    popup.m_strHeadword = Cp936Text("中国");
    popup.m_strPhonetic = Cp936Text("Zhōngguó");
    EXPECT_NE(popup.PhoneticFont().family(), QStringLiteral("ReZuredoro"));
}

TEST_F(CaptureTest, ThePopupSizesItselfToItsTexts) {
    CGetWordDlg& popup = Popup();
    popup.m_strTopText = "brown";
    popup.m_strHeadword = "brown";
    popup.m_strPhonetic = "braUn";
    popup.m_strExplanation = Cp936Text("a.棕色的\r\na much longer second line of text\r\n");
    popup.LayOut();
    const QRect headword = popup.HeadwordBox();
    const QRect phonetic = popup.PhoneticBox();
    const QRect explanation = popup.ExplanationBox();
    // LayOut uses fixed offsets: the top text at 56,4, the headword at 2,20, the phonetic 3 to the
    // right of the headword, and the explanation 2 below it.
    EXPECT_EQ(popup.TopTextBox().topLeft(), QPoint(56, 4));
    EXPECT_EQ(headword.topLeft(), QPoint(2, 20));
    EXPECT_EQ(phonetic.left(), headword.left() + headword.width() + 3);
    EXPECT_EQ(phonetic.top(), headword.top());
    EXPECT_EQ(explanation.top(), phonetic.top() + phonetic.height() + 2);
    // The explanation is measured with CRLF read as a line break and the trailing break adding no
    // line.
    EXPECT_EQ(explanation.height(),
              QFontMetrics(popup.font())
                  .boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop,
                                QString::fromUtf8("a.棕色的\na much longer second line of text"))
                  .height());
    const int widest = std::max({56 + popup.TopTextBox().width(),
                                 phonetic.left() + phonetic.width(), 2 + explanation.width()});
    // The popup is 5 wider than the furthest right edge among its boxes, and 5 taller than the
    // explanation's bottom.
    EXPECT_EQ(popup.width(), widest + 5);
    EXPECT_EQ(popup.height(), explanation.top() + explanation.height() + 5);
    // This makes sure the width check above is decided by the explanation rather than the
    // phonetic.
    EXPECT_GT(2 + explanation.width(), phonetic.left() + phonetic.width()); // the long line rules

    popup.m_strPhonetic.Empty();
    popup.LayOut();
    // An empty phonetic keeps a zero-width box right after the headword, and the explanation then
    // sits 2 below the headword.
    EXPECT_EQ(popup.PhoneticBox().width(), 0);
    EXPECT_EQ(popup.PhoneticBox().left(), popup.HeadwordBox().left() + popup.HeadwordBox().width());
    EXPECT_EQ(popup.ExplanationBox().top(),
              popup.HeadwordBox().top() + popup.HeadwordBox().height() + 2);
}

// The explanation's pixels in the popup are all those that drawing it unclipped gives: no line is
// cut, whatever fonts stand in for its characters and with empty lines left out.
TEST_F(CaptureTest, ThePopupShowsTheWholeExplanation) {
    const char* const explanations[] = {
        "[Xí] surname Xi\r\n习惯",
        "n.文字\r\n\r\nwriting\r\n",
        "一\r\n二\r\n三\r\nthe last line, longer than the others",
    };
    CGetWordDlg& popup = Popup();
    const QColor ink = ToQColor(popup.m_crExplanation);
    const auto inked = [&ink](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += QColor(image.pixel(x, y)) == ink ? 1 : 0;
            }
        }
        return count;
    };
    for (const char* explanation : explanations) {
        popup.m_strTopText = "xi";
        popup.m_strHeadword = "xi";
        popup.m_strPhonetic.Empty();
        popup.m_strExplanation = Cp936Text(explanation);
        popup.LayOut();
        // The reference image is 400 pixels larger in each direction, so the reference text itself
        // is never clipped.
        QImage reference(popup.width() + 400, popup.height() + 400, QImage::Format_RGB32);
        reference.fill(ToQColor(popup.m_crBackground));
        {
            QPainter painter(&reference);
            painter.setFont(popup.font());
            painter.setPen(ink);
            // The reference text drops CR characters, collapses blank lines and removes the final
            // newline, matching how the popup lays out its lines.
            QString lines = QString::fromUtf8(explanation).remove(QLatin1Char('\r'));
            lines.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
            if (lines.endsWith(QLatin1Char('\n'))) {
                lines.chop(1);
            }
            painter.drawText(QRect(popup.ExplanationBox().topLeft(), QSize(10000, 10000)),
                             Qt::AlignLeft | Qt::AlignTop, lines);
        }
        const int expected = inked(reference);
        ASSERT_GT(expected, 0);
        // Equal counts of pixels in the explanation's colour show the popup drew every line that
        // the unclipped reference drew.
        EXPECT_EQ(inked(popup.grab().toImage()), expected) << explanation;
    }
}

TEST_F(CaptureTest, APopupLargerThanTheScreenIsCutAtItsEdges) {
    CGetWordDlg& popup = Popup();
    popup.m_strTopText = "long";
    popup.m_strHeadword = "long";
    CString explanation;
    for (int i = 0; i < 400; ++i) {
        explanation += "a line of a very long explanation that goes on and on and on and on and on "
                       "and on and on and on and on and on and on and on and on and on\r\n";
    }
    popup.m_strExplanation = explanation;
    popup.LayOut();
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // 400 long lines make the popup taller than the screen's available area, so its height is cut
    // to that area and its width stays within it.
    EXPECT_EQ(popup.height(), room.height());
    EXPECT_LE(popup.width(), room.width());
}

TEST_F(CaptureTest, ThePopupMovesInsideTheScreenAtTheBottomAndRight) {
    pointer = {790, 590, false, false, false, false, 0};
    Capture("brown fox");
    Settle();
    ASSERT_TRUE(Popup().isVisible());
    // Near the bottom-right corner, the popup's right edge meets the 800-wide screen and its last
    // row lies 15 above the pointer (590 - 15).
    EXPECT_EQ(Popup().x() + Popup().width(), 800);
    EXPECT_EQ(Popup().y() + Popup().height() - 1, 590 - 15);
    // Above the cursor the band lies below the popup.
    pointer.y = Popup().y() + Popup().height() + 10;
    pointer.x = Popup().x() + 5;
    Tick();
    EXPECT_TRUE(Popup().isVisible());
    pointer.y += 10;
    Tick();
    EXPECT_FALSE(Popup().isVisible());
}

// Wherever the pointer rests, the popup lies on the screen, off the pointer, and the next tick
// keeps it for the pointer where it is.
TEST_F(CaptureTest, ThePopupStaysForThePointerWhereverTheScreenPlacesIt) {
    const struct {
        const char* where;
        int x;
        int y;
        bool above;
    } cases[] = {
        {"middle", 400, 300, false}, {"top left", 0, 0, false},
        {"top", 400, 0, false},      {"top right", 799, 0, false},
        {"right", 799, 300, false},  {"bottom right", 799, 599, true},
        {"bottom", 400, 599, true},  {"bottom left", 0, 599, true},
        {"left", 0, 300, false},     {"a line near the bottom", 400, 560, true},
    };
    const QRect screen(0, 0, 800, 600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Popup().hide();
        pointer = {c.x, c.y, false, false, false, false, 0};
        Capture("brown fox");
        Settle();
        ASSERT_TRUE(Popup().isVisible());
        const QRect placed = Popup().frameGeometry();
        EXPECT_TRUE(screen.contains(placed));
        EXPECT_FALSE(placed.contains(c.x, c.y));
        EXPECT_EQ(placed.top() > c.y, !c.above);
        // A tick with the pointer unchanged must not hide the popup wherever it was placed.
        Tick();
        EXPECT_TRUE(Popup().isVisible());
    }
}

TEST_F(CaptureTest, ADraggedPopupKeepsItsPlaceWhileHovered) {
    Capture("brown fox");
    Settle();
    ASSERT_TRUE(Popup().isVisible());
    const QPoint start = Popup().pos();
    QTest::mousePress(&Popup(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // Press at 30,30, move to 70,50 with the left button held, then release: the popup moves by
    // 40,20, and m_position keeps the new place.
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 50), Popup().mapToGlobal(QPointF(70, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Popup(), &move);
    QTest::mouseRelease(&Popup(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 50));
    EXPECT_EQ(Popup().pos(), start + QPoint(40, 20));
    EXPECT_EQ(Popup().m_position, start + QPoint(40, 20));
    pointer.x = Popup().x() + 10;
    pointer.y = Popup().y() + 10;
    // Two ticks with the pointer resting over the dragged popup leave it shown and where it was
    // dropped.
    Tick();
    Tick();
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().pos(), start + QPoint(40, 20));
}

TEST_F(CaptureTest, TheButtonsActOnTheTrimmedWord) {
    CGetWordDlg& popup = Popup();
    popup.m_strTopText = "brown   ";
    popup.show();
    // The add action trims "brown   " to "brown", hides the popup and leaves capture enabled. The
    // add-word dialog is filled with the dictionary's explanation.
    popup.OnAddToDictionary();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(popup.m_bCaptureEnabled);
    CDictWordEntryAddDlg* addWord = App().GetAddWordDlg();
    ASSERT_NE(addWord, nullptr);
    EXPECT_EQ(addWord->m_strWord, CString("brown"));
    EXPECT_NE(addWord->m_strExplanation.Find(Cp936Text("棕色的")), -1);
    addWord->hide();

    // While a look-up runs the main window shows at once, and the word goes when the look-up ends.
    FakeResultViews views;
    Dialog().SetResultViews(&views);
    Dialog().DispatchLookUp("fox");
    Dialog().hide();
    popup.show();
    // "fox" is still being looked up, so the main window shows at once and "brown" is queued. It
    // is looked up only when the fake views finish, which gives the local word order "fox",
    // "brown".
    popup.OnLookUp();
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_FALSE(popup.isVisible());
    views.finish = true;
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Dialog().IsLookUpBusy(); }));
    EXPECT_EQ(views.LocalWords(), (std::vector<CString>{"fox", "brown"}));
    Dialog().SetResultViews(nullptr);
}

// The main window, shown but behind another window, comes to the front active; the popup stays
// out of the window manager's hands.
TEST_F(CaptureTest, LookUpBringsTheMainWindowToTheFrontActive) {
    // The popup bypasses the window manager, while the cover window is made active over the dialog
    // before OnLookUp must bring the dialog forward.
    EXPECT_TRUE(Popup().windowFlags() & Qt::X11BypassWindowManagerHint);
    Dialog().show();
    QWidget cover;
    cover.setGeometry(Dialog().geometry());
    cover.show();
    cover.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return cover.isActiveWindow(); }));
    Popup().m_strTopText = "brown";
    Popup().show();
    Popup().OnLookUp();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Dialog().isActiveWindow(); }));
    EXPECT_FALSE(Popup().isVisible());
}

TEST_F(CaptureTest, ThePopupPaintsTheOptionsBackground) {
    EXPECT_EQ(App().GetDictManager().Options().GWBackGround, 16640996u);
    CGetWordDlg& popup = Popup();
    popup.m_strTopText = "x";
    popup.m_strHeadword = "x";
    popup.LayOut();
    const QImage image = popup.grab().toImage();
    // After checking the option's default value, the pixel 2 in from the popup's bottom-right
    // corner must show the background colour.
    EXPECT_EQ(QColor(image.pixel(image.width() - 2, image.height() - 2)), QColor(228, 235, 253));
}

} // namespace
} // namespace lookup_test
