// The bound of the programs' start benchmark: a bare Qt main window (menu, tool bar, status bar,
// an empty editor) that writes "start-probe <ns>" (CLOCK_MONOTONIC) to the standard output at the
// first time its event loop is about to wait with the window shown, as the programs do under
// QUORIN_START_PROBE.
#include <cstdio>
#include <ctime>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>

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
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &window, [&] {
                         if (reported || !window.isVisible()) {
                             return;
                         }
                         reported = true;
                         timespec now{};
                         ::clock_gettime(CLOCK_MONOTONIC, &now);
                         std::printf("start-probe %lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL +
                                         now.tv_nsec);
                         std::fflush(stdout);
                     });
    return QApplication::exec();
}
