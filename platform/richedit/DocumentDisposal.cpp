#include "platform/richedit/DocumentDisposal.h"

#include <condition_variable>
#include <mutex>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextDocument>
#include <QThread>

namespace platform {
namespace {

// The freeing thread, started with the first document and ended by Finish, at the latest as the
// application object goes (its post routines run before it tears anything down; afterwards the
// thread's event loop would be given no events). Its event loop takes each document after the
// timers that moved with it were registered there again.
class Disposal {
public:
    void Free(std::unique_ptr<QTextDocument> document) {
        if (thread_ == nullptr) {
            thread_ = std::make_unique<QThread>();
            thread_->setObjectName(QStringLiteral("document disposal"));
            thread_->start(QThread::LowPriority);
            qAddPostRoutine(FinishFreeingDocuments);
        }
        // Whatever still listens to the document lives on the GUI thread: it hears nothing from
        // the freeing thread.
        document->disconnect();
        document->documentLayout()->disconnect();
        document->moveToThread(thread_.get());
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++pending_;
        }
        QTextDocument* freed = document.release();
        QMetaObject::invokeMethod(
            freed,
            [this, freed] {
                delete freed;
                const std::lock_guard<std::mutex> lock(mutex_);
                --pending_;
                allFreed_.notify_all();
            },
            Qt::QueuedConnection);
    }

    void Finish() {
        if (thread_ == nullptr) {
            return;
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            allFreed_.wait(lock, [this] { return pending_ == 0; });
        }
        thread_->quit();
        thread_->wait();
        thread_.reset();
    }

private:
    std::unique_ptr<QThread> thread_; // used by the GUI thread only
    std::mutex mutex_;
    std::condition_variable allFreed_;
    int pending_ = 0;
};

// Never destroyed: what is left to free at the process's end is left to it.
Disposal& TheDisposal() {
    static auto* const disposal = new Disposal;
    return *disposal;
}

} // namespace

void FreeDocument(std::unique_ptr<QTextDocument> document) {
    if (document->characterCount() < kFreedBesideFrom) {
        document.reset();
        return;
    }
    TheDisposal().Free(std::move(document));
}

void FinishFreeingDocuments() {
    TheDisposal().Finish();
}

} // namespace platform
