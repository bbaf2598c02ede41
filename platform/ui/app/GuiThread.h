#pragma once

#include <functional>
#include <memory>
#include <thread>

class QObject;

// Calls between worker threads and the GUI thread. Only the GUI thread touches widgets: a worker
// posts calls (like posted window messages) or, where it must wait for the answer, makes the one
// blocking call, CallOnGuiThread. A GUI thread that joins a worker does so with JoinWorker, which
// runs the worker's blocking calls while it waits, so the two never wait for each other.

// True on the thread of the application object (and when there is none).
bool IsGuiThread();

// Runs call on the GUI thread and returns after it ran; on the GUI thread it runs at once.
void CallOnGuiThread(const std::function<void()>& call);

// Queues call to run on receiver's thread from its event loop; the call is dropped when receiver
// is destroyed before it runs. Safe from any thread.
void PostCall(QObject* receiver, std::function<void()> call);

// A worker thread whose end JoinWorker can wait for.
class WorkerThread {
public:
    WorkerThread() = default;
    explicit WorkerThread(std::function<void()> work) { Start(std::move(work)); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread(); // joins with JoinWorker

    // Starts work on a new thread; a thread started before is joined first.
    void Start(std::function<void()> work);
    bool Joinable() const { return thread_.joinable(); }

private:
    friend void JoinWorker(WorkerThread& worker);
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Waits for the worker to end. On the GUI thread it runs the worker's CallOnGuiThread calls (and
// only those) while it waits. Nothing happens for a worker that was never started or is joined.
void JoinWorker(WorkerThread& worker);
