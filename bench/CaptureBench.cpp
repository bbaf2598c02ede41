// Screen capture on a real X server (run under xvfb-run with dbus-run-session): an AT-SPI capture
// round trip on the fixture window, beside the 200 ms a capture is given (goal: a quarter of it);
// one idle poll tick of the look-up dialog beside one bare xcb_query_pointer round trip in the
// same run (goal: at most 1 ms and within twice the round trip).
#include "QtBenchMain.h"
#include "StartBenchFolders.h"
#include "lookup/app/LookupApp.h"
#include "lookup/capture/CaptureBinding.h"
#include "lookup/capture/X11PointerProbe.h"
#include "lookup/capture/X11ScreenTextSource.h"
#include "lookup/window/LookupDialog.h"
#include "platform/ui/app/GuiThread.h"
#include "tests/support/ui/EventWait.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace {

constexpr int kWaitMs = 15000;

xcb_connection_t* Connection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The fixture with accessibility on; the screen point of "brown" in it.
class Fixture {
public:
    Fixture() {
        QProcess::execute("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus",
                                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process_.setProcessEnvironment(environment);
        process_.start(CAPTURE_FIXTURE, {"text"});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs && !ready_) {
            if (!process_.canReadLine() && !process_.waitForReadyRead(500)) {
                continue;
            }
            const QByteArray line = process_.readLine().trimmed();
            const QList<QByteArray> words = line.split(' ');
            if (words.value(0) == "brown") {
                x_ = words.value(1).toInt();
                y_ = words.value(2).toInt();
            }
            ready_ = line == "ready";
        }
    }
    ~Fixture() {
        process_.kill();
        process_.waitForFinished(kWaitMs);
    }
    bool Ready() const { return ready_; }
    int X() const { return x_; }
    int Y() const { return y_; }

private:
    QProcess process_;
    bool ready_ = false;
    int x_ = 0;
    int y_ = 0;
};

class Receiver : public QObject {};

void BM_AtSpiCaptureRoundTrip(benchmark::State& state) {
    Fixture fixture;
    if (!fixture.Ready()) {
        state.SkipWithError("the fixture did not start");
        return;
    }
    QProcess::execute("xdotool",
                      {"mousemove", QString::number(fixture.X()), QString::number(fixture.Y())});
    Receiver receiver;
    unsigned answered = 0;
    X11ScreenTextSource source([&](unsigned id, bool) { answered = id; },
                               [&](std::function<void()> call) { PostCall(&receiver, call); },
                               [](const CString&) {});
    PointerState pointer;
    X11PointerProbe(Connection()).Query(pointer);
    const CaptureRequest request{pointer.x, pointer.y, pointer.window, false};
    // The application joins the accessibility bus some time after it starts.
    for (int attempt = 0; attempt < 20 && source.Text().IsEmpty(); ++attempt) {
        source.Start(request, 1000 + attempt);
        static_cast<void>(ProcessEventsUntil([&] { return answered == 1000u + attempt; }, kWaitMs));
    }
    if (source.Text().IsEmpty()) {
        state.SkipWithError("no text at the fixture's word");
        return;
    }
    unsigned id = 0;
    for (auto _ : state) {
        source.Start(request, ++id);
        if (!ProcessEventsUntil([&] { return answered == id; }, kWaitMs)) {
            state.SkipWithError("a capture got no answer");
            break;
        }
    }
    state.counters["budget_ms"] = CaptureBinding::kCaptureTimeout;
}
BENCHMARK(BM_AtSpiCaptureRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(50);

// The look-up program started once for the run, on a copy of the sample installation; its poll
// timer stopped so that only the benchmark ticks. Null when it did not start.
CLookupDlg* Dialog() {
    static std::unique_ptr<CLookupApp> app = [] {
        Folders();
        auto started = std::make_unique<CLookupApp>();
        if (!started->InitInstance()) {
            started.reset();
        }
        return started;
    }();
    if (app == nullptr) {
        return nullptr;
    }
    app->GetLookupDlg()->KillTimer(CLookupDlg::kPollTimer);
    app->GetDictManager().EditOptions().GetWordType = 2;
    return app->GetLookupDlg();
}

// Both with the program running, so that they share its threads' load.
void BM_BareQueryPointer(benchmark::State& state) {
    if (Dialog() == nullptr) {
        state.SkipWithError("the program did not start");
        return;
    }
    xcb_connection_t* connection = Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (auto _ : state) {
        std::free(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    }
}
BENCHMARK(BM_BareQueryPointer)->Unit(benchmark::kMicrosecond);

// The pointer rests with no capture mode's condition holding (Ctrl mode, no Ctrl): the tick
// queries the pointer and decides.
void BM_IdlePollTick(benchmark::State& state) {
    CLookupDlg* dialog = Dialog();
    if (dialog == nullptr) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        dialog->OnTimer(CLookupDlg::kPollTimer);
    }
}
BENCHMARK(BM_IdlePollTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::puts("The capture benchmarks need an X display: run them under xvfb-run with "
                  "dbus-run-session.");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
