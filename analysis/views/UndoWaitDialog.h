#pragma once

#include "analysis/views/DelayedWaitDialog.h"
#include "platform/richedit/RichTextBuffer.h"

#include <chrono>
#include <functional>

// "正在撤消..." ("正在重做..." for a redo) with a progress bar (1010) and no stop button: the wait
// of a text view's undo or redo of a step made in parts, which runs on the GUI thread part by
// part and reports through UndoMonitor; shown as CDelayedWaitDlg says. It cannot be stopped: an
// undo stopped part way would leave a text that no undo step holds.
class CUndoWaitDlg : public CDelayedWaitDlg, public platform::UndoMonitor {
    Q_OBJECT

public:
    enum class Direction { Undo, Redo };

    explicit CUndoWaitDlg(QWidget* parent, Direction direction,
                          Clock clock = std::chrono::steady_clock::now);
    ~CUndoWaitDlg() override;

    // Runs change (an undo or redo given this dialog as its monitor); the dialog, when it showed,
    // is gone by the return.
    void Run(const std::function<void(platform::UndoMonitor&)>& change);

    // UndoMonitor.
    bool IsDue() override { return ReportDue(); }
    void Report(double fraction) override { ReportProgress(fraction); }

protected:
    // Neither Enter nor Escape nor the window's close stops the change.
    void OnOK() override {}
    void OnCancel() override {}
};
