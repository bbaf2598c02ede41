#pragma once

// What an annotation run needs of the wait dialog shown while it lasts. The run calls it on the
// GUI thread after each word it handled: the progress, then whether the user stopped the run,
// then a pass of the event loop so that the dialog's stop button and painting are served. A run
// that was not stopped ends the dialog with FinishWork.
//
// A run that has more to do than pumping to hand over (a page to bring up to date first) does it
// only when IsPumpDue: the wait dialog answers true every few tens of milliseconds of work, and
// pumps only then.
class RemarkRunMonitor {
public:
    virtual ~RemarkRunMonitor();

    // The part done, 0 to 1.
    virtual void SetProgress(double fraction) = 0;
    virtual bool IsStopped() = 0;
    // Whether the next pass of the event loop is due; after every word unless the monitor says.
    virtual bool IsPumpDue();
    virtual void PumpMessages() = 0;
    virtual void FinishWork() = 0;
};
