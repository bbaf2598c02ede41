#pragma once

#include <atomic>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

// A child of an object that records whether the object was freed, and on which thread: the
// record may be written on another thread than the one that reads it.
class FreeProbe : public QObject {
public:
    struct Seen {
        std::atomic<bool> freed = false;
        std::atomic<bool> onGuiThread = false;
    };
    FreeProbe(QObject* parent, Seen& seen) : QObject(parent), seen_(seen) {}
    ~FreeProbe() override {
        seen_.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        seen_.freed = true;
    }

private:
    Seen& seen_;
};
