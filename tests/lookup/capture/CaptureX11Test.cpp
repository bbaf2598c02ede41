// Screen capture on a real X server: other programs' text through AT-SPI and the PRIMARY
// selection, our own windows left alone, and a popup that never takes the focus. Runs under
// xvfb-run with dbus-run-session (.ci/run); skips without a display or an accessibility bus.
#include "lookup/app/LookupApp.h"
#include "lookup/capture/X11PointerProbe.h"
#include "lookup/capture/X11ScreenTextSource.h"
#include "lookup/window/GetWordDialog.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/support/ui/EventWait.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 15000;

bool HasDisplay() {
    return std::getenv("DISPLAY") != nullptr && QGuiApplication::platformName() == "xcb";
}

bool HasAccessibilityBus() {
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

#define REQUIRE_DISPLAY()                                                                          \
    if (!HasDisplay()) {                                                                           \
        GTEST_SKIP() << "no X display (run under xvfb-run)";                                       \
    }
#define REQUIRE_ACCESSIBILITY()                                                                    \
    REQUIRE_DISPLAY();                                                                             \
    if (!HasAccessibilityBus()) {                                                                  \
        GTEST_SKIP() << "no session bus for the accessibility bus (run under dbus-run-session)";   \
    }

// Runs a command to its end, at most kWaitMs; its standard output.
std::string RunCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(kWaitMs);
        ADD_FAILURE() << program.toStdString() << " did not end";
    }
    return process.readAllStandardOutput().toStdString();
}

void MovePointer(int x, int y) {
    RunCommand("xdotool", {"mousemove", QString::number(x), QString::number(y)});
}

// A fixture process with accessibility on; its "name value..." lines until "ready".
class FixtureProcess {
public:
    explicit FixtureProcess(const QString& mode) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        environment.insert("QT_ACCESSIBILITY", "1");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process_.setProcessEnvironment(environment);
        process_.start(CAPTURE_FIXTURE, {mode});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            if (!process_.canReadLine() && !process_.waitForReadyRead(500)) {
                if (process_.state() == QProcess::NotRunning) {
                    break;
                }
                continue;
            }
            while (process_.canReadLine()) {
                const std::string line = process_.readLine().trimmed().toStdString();
                if (line == "ready") {
                    ready_ = true;
                    return;
                }
                std::istringstream words(line);
                std::string name;
                words >> name;
                for (long value = 0; words >> value;) {
                    values_[name].push_back(value);
                }
            }
        }
    }
    ~FixtureProcess() {
        process_.kill();
        process_.waitForFinished(kWaitMs);
    }

    bool Ready() const { return ready_; }
    long Value(const std::string& name, size_t index) const {
        auto found = values_.find(name);
        return found != values_.end() && index < found->second.size() ? found->second[index] : -1;
    }

private:
    QProcess process_;
    bool ready_ = false;
    std::map<std::string, std::vector<long>> values_;
};

// One source for the whole program, as the look-up program has one: the accessibility library is
// set up once per process.
class Capturer : public QObject {
public:
    Capturer()
        : probe_(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection()),
          source_([this](unsigned id, bool) { answered_ = id; },
                  [this](std::function<void()> call) { PostCall(this, std::move(call)); },
                  [this](const CString& line) { log_.push_back(line.str()); }) {}

    // The text at the pointer; the window under it as the poll sees it.
    CString At(int x, int y, bool allowSelection) {
        MovePointer(x, y);
        PointerState pointer;
        EXPECT_TRUE(probe_.Query(pointer));
        const unsigned id = ++id_;
        source_.Start({pointer.x, pointer.y, pointer.window, allowSelection}, id);
        EXPECT_TRUE(ProcessEventsUntil([&] { return answered_ == id; }, kWaitMs));
        source_.End();
        return source_.Text();
    }

    std::string LogText() const {
        std::string text;
        for (const std::string& line : log_) {
            text += line + "\n";
        }
        return text;
    }

private:
    X11PointerProbe probe_;
    X11ScreenTextSource source_;
    unsigned id_ = 0;
    unsigned answered_ = 0;
    std::vector<std::string> log_;
};

Capturer& TheCapturer() {
    static Capturer capturer;
    return capturer;
}

// The accessibility bus starts on demand; an application that starts before it joins it only
// once it runs. The first capture may come before the registry knows the application: a few
// tries, a quarter of a second apart.
CString CaptureWhenRegistered(int x, int y) {
    CString text;
    for (int attempt = 0; attempt < 20 && text.IsEmpty(); ++attempt) {
        text = TheCapturer().At(x, y, false);
        if (text.IsEmpty()) {
            QTest::qWait(250);
        }
    }
    return text;
}

TEST(CaptureX11, ReadsTheWordUnderThePointerThroughAccessibility) {
    REQUIRE_ACCESSIBILITY();
    RunCommand("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                             "org.a11y.Bus.GetAddress"});
    FixtureProcess fixture("text");
    ASSERT_TRUE(fixture.Ready());
    EXPECT_EQ(CaptureWhenRegistered(static_cast<int>(fixture.Value("brown", 0)),
                                    static_cast<int>(fixture.Value("brown", 1))),
              CString("brown fox"))
        << TheCapturer().LogText();
    const CString chinese = CaptureWhenRegistered(static_cast<int>(fixture.Value("fox", 0)),
                                                  static_cast<int>(fixture.Value("fox", 1)));
    EXPECT_EQ(chinese.Left(2), Cp936Text("狐")) << TheCapturer().LogText();
}

TEST(CaptureX11, OurOwnWindowsGiveNothing) {
    REQUIRE_DISPLAY();
    QLineEdit own(QStringLiteral("hello world"));
    own.setGeometry(100, 500, 300, 40);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    EXPECT_TRUE(TheCapturer().At(150, 520, true).IsEmpty());
}

TEST(CaptureX11, TheSelectionServesTheKeyModesOverItsOwnerOnly) {
    REQUIRE_DISPLAY();
    FixtureProcess fixture("selection");
    ASSERT_TRUE(fixture.Ready());
    const int x = static_cast<int>(fixture.Value("owner", 1));
    const int y = static_cast<int>(fixture.Value("owner", 2));
    EXPECT_EQ(TheCapturer().At(x, y, true), CString("serendipity"));
    EXPECT_TRUE(TheCapturer().At(x, y, false).IsEmpty());
    EXPECT_TRUE(TheCapturer()
                    .At(static_cast<int>(fixture.Value("other", 1)),
                        static_cast<int>(fixture.Value("other", 2)), true)
                    .IsEmpty());
}

// Windows of an X client of the test's own, in the place of a window manager and its clients.
class ManagedWindows {
public:
    ManagedWindows() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        static constexpr char kName[] = "WM_STATE";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof kName - 1, kName), nullptr);
        wmState_ = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(atom);
    }
    ~ManagedWindows() {
        for (const xcb_window_t window : topLevels_) {
            xcb_destroy_window(connection_, window);
        }
        xcb_disconnect(connection_);
    }

    // A mapped window; a top-level when parent is 0. A window with WM_STATE is a client window,
    // as a window manager marks it. The top-levels are override-redirect, so that a window manager
    // that runs leaves them as they are made.
    xcb_window_t Make(xcb_window_t parent, int x, int y, int width, int height, bool wmState) {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t values[] = {screen_->white_pixel, parent == 0 ? 1u : 0u};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window,
                          parent != 0 ? parent : screen_->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        if (wmState) {
            const std::uint32_t normal[] = {1, XCB_WINDOW_NONE};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, wmState_, wmState_, 32,
                                2, normal);
        }
        xcb_map_window(connection_, window);
        if (parent == 0) {
            topLevels_.push_back(window);
        }
        return window;
    }

    // The pointer at a point once the server has done everything asked so far.
    void PointerAt(int x, int y) {
        xcb_warp_pointer(connection_, XCB_WINDOW_NONE, screen_->root, 0, 0, 0, 0,
                         static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    std::vector<xcb_window_t> topLevels_;
};

// A window manager that reparents puts its frame at the top: the window a program made, the one
// it knows as its own, is the frame's client.
TEST(CaptureX11, TheClientWindowUnderTheFrameIsTheProgramsOwn) {
    REQUIRE_DISPLAY();
    ManagedWindows windows;
    // A frame with a title bar above its client.
    const xcb_window_t frame = windows.Make(0, 900, 550, 200, 150, false);
    windows.Make(frame, 0, 0, 200, 20, false);
    const xcb_window_t client = windows.Make(frame, 0, 20, 200, 130, true);
    // A manager that does not reparent marks the top-level itself.
    const xcb_window_t unframed = windows.Make(0, 1120, 550, 100, 100, true);
    // A window the manager leaves alone (a popup), or any window without a manager, has no mark.
    const xcb_window_t popup = windows.Make(0, 1120, 670, 100, 100, false);
    windows.Make(popup, 10, 10, 50, 50, false);
    struct Row {
        int x;
        int y;
        xcb_window_t topLevel;
        xcb_window_t own;
    };
    const Row rows[] = {
        {1000, 650, frame, client},
        {1170, 600, unframed, unframed},
        {1140, 690, popup, popup},
    };
    X11PointerProbe probe(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    for (const Row& row : rows) {
        windows.PointerAt(row.x, row.y);
        PointerState pointer;
        ASSERT_TRUE(probe.Query(pointer));
        EXPECT_EQ(pointer.window, row.topLevel) << row.x << "," << row.y;
        EXPECT_EQ(probe.ClientWindow(pointer.window), row.own) << row.x << "," << row.y;
    }
}

TEST(CaptureX11, ThePopupNeverTakesTheFocus) {
    REQUIRE_DISPLAY();
    FixtureProcess fixture("text");
    ASSERT_TRUE(fixture.Ready());
    const QString window = QString::number(fixture.Value("window", 0));
    RunCommand("xdotool", {"windowfocus", "--sync", window});
    const std::string focused = RunCommand("xdotool", {"getwindowfocus"});
    ASSERT_EQ(focused, window.toStdString() + "\n");

    CLookupApp app;
    CGetWordDlg popup(app);
    popup.Create(nullptr);
    popup.m_strTopText = "brown";
    popup.m_strHeadword = "brown";
    popup.m_strExplanation = Cp936Text("a.棕色的\r\n");
    popup.m_position = QPoint(600, 300);
    popup.ShowPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    auto* button = qobject_cast<QPushButton*>(GetDlgItem(&popup, CGetWordDlg::IDC_SPEAK));
    ASSERT_NE(button, nullptr);
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&clicked] { clicked = true; });
    const QPoint middle = popup.mapToGlobal(button->geometry().center());
    MovePointer(middle.x(), middle.y());
    RunCommand("xdotool", {"click", "1"});
    ASSERT_TRUE(ProcessEventsUntil([&clicked] { return clicked; }, kWaitMs));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(RunCommand("xdotool", {"getwindowfocus"}), focused);
}

TEST(CaptureX11, WithoutAnAccessibilityBusOneTraceLine) {
    REQUIRE_DISPLAY();
    QProcess process;
    process.start(CAPTURE_FIXTURE, {"no-bus"});
    ASSERT_TRUE(process.waitForFinished(kWaitMs));
    EXPECT_EQ(process.exitCode(), 0);
    std::vector<std::string> logs;
    std::string answer;
    std::istringstream lines(process.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("log: ", 0) == 0) {
            logs.push_back(line);
        } else if (line.rfind("answer ", 0) == 0) {
            answer = line;
        }
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("no accessibility bus"), std::string::npos) << logs[0];
    EXPECT_EQ(answer, "answer 1 0");
}

} // namespace

// The platform is chosen before the application exists: xcb with a display, offscreen (and every
// test skipped) without one.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") != nullptr ? "xcb" : "offscreen", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
