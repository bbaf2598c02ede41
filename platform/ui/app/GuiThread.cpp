#include "platform/ui/app/GuiThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

struct WorkerThread::State {
    bool finished = false; // guarded by the call queue's mutex
};

namespace {

struct PendingCall {
    std::function<void()> call;
    bool done = false;
};

// The blocking calls of workers waiting for the GUI thread. One mutex and one condition serve the
// queue, the calls' completion and the workers' ends, so that JoinWorker can wait for either.
struct CallQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<PendingCall>> pending;
};

CallQueue& Queue() {
    static CallQueue queue;
    return queue;
}

// Runs the queued blocking calls on the GUI thread, one at a time; a call may itself run a nested
// event loop (a message box) that delivers later ones.
void RunPendingCalls() {
    CallQueue& queue = Queue();
    std::unique_lock lock(queue.mutex);
    while (!queue.pending.empty()) {
        const std::shared_ptr<PendingCall> next = queue.pending.front();
        queue.pending.pop_front();
        lock.unlock();
        next->call();
        lock.lock();
        next->done = true;
        queue.changed.notify_all();
    }
}

} // namespace

bool IsGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

void CallOnGuiThread(const std::function<void()>& call) {
    if (IsGuiThread()) {
        call();
        return;
    }
    CallQueue& queue = Queue();
    auto pending = std::make_shared<PendingCall>(PendingCall{call});
    {
        std::lock_guard lock(queue.mutex);
        queue.pending.push_back(pending);
    }
    queue.changed.notify_all();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &RunPendingCalls, Qt::QueuedConnection);
    std::unique_lock lock(queue.mutex);
    queue.changed.wait(lock, [&] { return pending->done; });
}

void PostCall(QObject* receiver, std::function<void()> call) {
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

WorkerThread::~WorkerThread() {
    JoinWorker(*this);
}

void WorkerThread::Start(std::function<void()> work) {
    JoinWorker(*this);
    state_ = std::make_shared<State>();
    thread_ = std::thread([state = state_, work = std::move(work)] {
        work();
        CallQueue& queue = Queue();
        {
            std::lock_guard lock(queue.mutex);
            state->finished = true;
        }
        queue.changed.notify_all();
    });
}

void JoinWorker(WorkerThread& worker) {
    if (!worker.thread_.joinable()) {
        return;
    }
    if (IsGuiThread()) {
        CallQueue& queue = Queue();
        std::unique_lock lock(queue.mutex);
        while (!worker.state_->finished) {
            queue.changed.wait(lock,
                               [&] { return worker.state_->finished || !queue.pending.empty(); });
            if (!queue.pending.empty()) {
                lock.unlock();
                RunPendingCalls();
                lock.lock();
            }
        }
    }
    worker.thread_.join();
}
