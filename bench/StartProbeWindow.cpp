// The bound of the programs' start benchmark: a bare Qt main window (menu, tool bar, status bar,
// an empty editor) that writes "start-probe <ns>" (CLOCK_MONOTONIC) to the standard output at the
// first time its event loop is about to wait with the window shown, as the programs do under
// QUORIN_START_PROBE, and "start-settled <ns>" once its start settled as theirs does.
#include "platform/base/loop/SettleProbe.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

namespace {

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu("File");
    file->addAction("Open");
    file->addAction("Quit");
    window.addToolBar("Standard")->addAction("Open");
    window.setCentralWidget(new QTextEdit(&window));
    window.statusBar()->showMessage("Ready");
    window.resize(800, 600);
    window.show();
    bool reported = false;
    constexpr std::chrono::milliseconds kTick{5};
    SettleProbe probe(kTick);
    QTimer settling;
    settling.setTimerType(Qt::PreciseTimer);
    QObject::connect(&settling, &QTimer::timeout, [&] {
        if (const auto settled = probe.Tick(std::chrono::nanoseconds(MonotonicNs()))) {
            std::printf("start-settled %lld\n", static_cast<long long>(settled->count()));
            std::fflush(stdout);
            settling.stop();
        }
    });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &window, [&] {
                         if (reported || !window.isVisible()) {
                             return;
                         }
                         reported = true;
                         std::printf("start-probe %lld\n", MonotonicNs());
                         std::fflush(stdout);
                         settling.start(kTick);
                     });
    return QApplication::exec();
}
