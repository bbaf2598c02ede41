/*
 * Tests CColorButton, a button that opens a colour popup, through its signals, the swatch it draws
 * and dialog data exchange. A Recorder logs each signal with the colour it carried for as long as
 * the recorder lives. The fixture opens the popup with a click, drives it with key presses and can
 * script the colour dialog's answer through ScriptedUiServices. In the opening state Right and
 * Down reach cell 0 and Left reaches the automatic entry. A second Left reaches the custom entry,
 * which reports the initial colour.
 */
#include "platform/ui/widgets/ColorButton.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kInitial = RGB(1, 2, 3); // in no cell: the custom entry is the chosen one
constexpr COLORREF kBlack = RGB(0, 0, 0);   // cell 0

// The button's signals, as "name colour" lines, while the recorder lives.
class Recorder {
public:
    explicit Recorder(CColorButton& button) {
        // Colours are printed as the hex COLORREF value with red in the low byte, so RGB(1, 2, 3)
        // shows as 030201 and the automatic colour as FF000000.
        const auto record = [this](const char* name) {
            return [this, name](COLORREF color, int id) {
                char line[64];
                std::snprintf(line, sizeof line, "%s %06X", name, static_cast<unsigned>(color));
                events.emplace_back(line);
                // Every signal must carry 1064, the number the fixture gives the button as its
                // object name.
                EXPECT_EQ(id, 1064);
            };
        };
        // context_ is the context object for these connections. When the recorder is destroyed, Qt
        // drops them, so each case's recorder sees only its own case.
        QObject::connect(&button, &CColorButton::selChange, &context_, record("selChange"));
        QObject::connect(&button, &CColorButton::dropDown, &context_, record("dropDown"));
        QObject::connect(&button, &CColorButton::closeUp, &context_, record("closeUp"));
        QObject::connect(&button, &CColorButton::selEndOk, &context_, record("selEndOk"));
        QObject::connect(&button, &CColorButton::selEndCancel, &context_, record("selEndCancel"));
    }
    std::vector<std::string> events;

private:
    QObject context_;
};

class ColorButtonTest : public ::testing::Test {
protected:
    ColorButtonTest() {
        button.setObjectName("1064");
        button.SetAutomaticText("自动");
        button.SetMoreColorsText("更多颜色...");
        button.resize(80, 24);
    }

    // Opens the popup and returns it.
    QWidget* Open() {
        // The click opens the popup, which then becomes the application's active popup widget.
        // Callers ASSERT on the result themselves, since EXPECT_NE does not stop the test.
        button.click();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        return popup;
    }

    static void Keys(QWidget* popup, std::initializer_list<Qt::Key> keys) {
        for (Qt::Key key : keys) {
            QTest::keyClick(popup, key);
        }
    }

    // The colour of the button's pixel at (x, y) as it draws itself.
    COLORREF PixelAt(int x, int y) {
        // grab renders the button as it paints itself, so the pixel shows the swatch as it is
        // drawn.
        const QColor color = button.grab().toImage().pixelColor(x, y);
        return RGB(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                   static_cast<std::uint8_t>(color.blue()));
    }

    ScriptedUiServices services;
    CColorButton button;
};

TEST_F(ColorButtonTest, NotificationOrderOfEveryWayToEnd) {
    struct Case {
        const char* name;
        COLORREF initial;
        std::vector<Qt::Key> keys;
        bool closeFromOutside;
        // If the outer optional is empty, no answer is scripted. If the inner one is empty, the
        // dialog is cancelled.
        std::optional<std::optional<COLORREF>> colorDialog; // the dialog's answer, when it opens
        std::vector<std::string> events;
        COLORREF result;
    };
    const Case cases[] = {
        {"accept a new colour",
         kInitial,
         {Qt::Key_Right, Qt::Key_Return},
         false,
         std::nullopt,
         {"dropDown 030201", "selChange 000000", "closeUp 000000", "selEndOk 000000",
          "selChange 000000"},
         kBlack},
        {"accept the same colour",
         kBlack,
         {Qt::Key_Right, Qt::Key_Space},
         false,
         std::nullopt,
         {"dropDown 000000", "selChange 000000", "closeUp 000000", "selEndOk 000000"},
         kBlack},
        {"escape restores the initial colour",
         kInitial,
         {Qt::Key_Right, Qt::Key_Escape},
         false,
         std::nullopt,
         {"dropDown 030201", "selChange 000000", "closeUp 030201", "selEndCancel 030201"},
         kInitial},
        {"a click outside cancels",
         kInitial,
         {Qt::Key_Down},
         true,
         std::nullopt,
         {"dropDown 030201", "selChange 000000", "closeUp 030201", "selEndCancel 030201"},
         kInitial},
        {"automatic",
         kInitial,
         {Qt::Key_Left, Qt::Key_Return},
         false,
         std::nullopt,
         {"dropDown 030201", "selChange FF000000", "closeUp FF000000", "selEndOk FF000000",
          "selChange FF000000"},
         dictui::kAutomaticColor},
        {"custom colour chosen",
         kInitial,
         {Qt::Key_Left, Qt::Key_Left, Qt::Key_Return},
         false,
         std::optional<COLORREF>(RGB(9, 8, 7)),
         {"dropDown 030201", "selChange FF000000", "selChange 030201", "closeUp 070809",
          "selEndOk 070809", "selChange 070809"},
         RGB(9, 8, 7)},
        {"custom colour dialog cancelled",
         kInitial,
         {Qt::Key_Left, Qt::Key_Left, Qt::Key_Return},
         false,
         std::optional<COLORREF>(),
         {"dropDown 030201", "selChange FF000000", "selChange 030201", "closeUp 030201",
          "selEndCancel 030201"},
         kInitial},
    };
    // The same button serves every case, and SetColor gives each case its opening colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.SetColor(c.initial);
        // Only the cases that open the colour dialog from the custom entry script its answer.
        if (c.colorDialog) {
            services.AnswerColor(*c.colorDialog);
        }
        Recorder recorder(button);
        QWidget* popup = Open();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(button.IsPopupActive());
        for (Qt::Key key : c.keys) {
            QTest::keyClick(popup, key);
        }
        if (c.closeFromOutside) {
            // Closing the popup from outside ends it as a cancel, keeping the initial colour.
            popup->close();
        }
        // Processing pending events lets the popup finish closing before the checks run.
        QApplication::processEvents();
        // An accepted change of colour ends with one more selChange. Accepting the colour the
        // button already had sends no trailing selChange.
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(button.GetColor(), c.result);
        EXPECT_FALSE(button.IsPopupActive());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(ColorButtonTest, TrackSelectionShowsTheColourUnderTheKeyboard) {
    button.SetColor(kInitial);
    button.SetTrackSelection(true);
    QWidget* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The first Right reaches cell 0 and the second reaches cell 1. With tracking on, the button's
    // colour follows the hot cell before anything is accepted.
    Keys(popup, {Qt::Key_Right, Qt::Key_Right});
    EXPECT_EQ(button.GetColor(), RGB(165, 42, 0));
    Keys(popup, {Qt::Key_Escape});
    EXPECT_EQ(button.GetColor(), kInitial);
}

TEST_F(ColorButtonTest, SwatchShowsTheColourOrTheDefaultAndNothingWhenDisabled) {
    constexpr COLORREF kDefault = RGB(0, 128, 0);
    constexpr COLORREF kRed = RGB(255, 0, 0);
    button.SetDefaultColor(kDefault);
    button.SetColor(dictui::kAutomaticColor);
    // At x = 12 and half the button's height, the pixel lies inside the swatch.
    const int x = 12;
    const int y = button.height() / 2;
    // The automatic colour is drawn as the default colour.
    EXPECT_EQ(PixelAt(x, y), kDefault);
    button.SetColor(kRed);
    EXPECT_EQ(PixelAt(x, y), kRed);
    button.setEnabled(false);
    const COLORREF disabled = PixelAt(x, y);
    // When disabled, the swatch shows neither the colour nor the default.
    EXPECT_NE(disabled, kRed);
    EXPECT_NE(disabled, kDefault);
}

// A dialog with one colour button bound to a member.
class ColorDialog : public CDialog {
public:
    ColorDialog() {
        button = new CColorButton(this);
        // The id is how DDX_ButtonColor finds the button.
        SetControlId(button, 1064);
    }
    void DoDataExchange(CDataExchange* exchange) override {
        // The direction of the exchange decides whether color is copied into the button or read
        // from it.
        DDX_ButtonColor(exchange, 1064, color);
    }
    CColorButton* button;
    COLORREF color = RGB(10, 20, 30);
};

TEST(DDX_ButtonColor, ExchangesBothWays) {
    ColorDialog dialog;
    // UpdateData(false) copies color into the button, and UpdateData(true) reads the button's
    // colour back into color.
    EXPECT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.button->GetColor(), RGB(10, 20, 30));
    dialog.button->SetColor(dictui::kAutomaticColor);
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.color, dictui::kAutomaticColor);
}

} // namespace
