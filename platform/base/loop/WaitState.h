#pragma once

#include <atomic>

// The two flags a wait dialog shares with the work it waits for, safe to read and write from
// either thread: stopped (the user stopped the work) and finished (the dialog has been told to
// end, by the user or by the work). Both are cleared before each run, which also gets a new run
// number: what a worker posts carries the number of its run, so that a late end or progress of
// a run the user stopped is dropped instead of reaching the next run.
class WaitState {
public:
    void Reset() {
        stopped_ = false;
        finished_ = false;
        ++run_;
    }
    unsigned Run() const { return run_; }
    // The user stopped the work: stopped, then finished.
    void Stop() {
        stopped_ = true;
        finished_ = true;
    }
    // The work is done. A stop the user made before stays.
    void Finish() { finished_ = true; }

    bool IsStopped() const { return stopped_; }
    bool IsFinished() const { return finished_; }

private:
    std::atomic<bool> stopped_{false};
    std::atomic<bool> finished_{false};
    std::atomic<unsigned> run_{0};
};
