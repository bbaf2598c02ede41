#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Runs a program of the suite with no display in its environment (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM); its exit code (-1 when it did not end within 30 s) and standard error.
struct NoDisplayRun {
    int exitCode = -1;
    QByteArray standardError;
};

inline NoDisplayRun RunWithoutDisplay(const QString& program) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    process.setProcessEnvironment(environment);
    process.start(program, {});
    NoDisplayRun run;
    if (process.waitForFinished(30000)) {
        run.exitCode = process.exitCode();
    }
    run.standardError = process.readAllStandardError();
    return run;
}
