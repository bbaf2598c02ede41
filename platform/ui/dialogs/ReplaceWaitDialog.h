#pragma once

#include "platform/base/text/TextSearch.h"
#include "platform/ui/dialogs/WaitDialog.h"

#include <chrono>
#include <functional>

// "正在替换..." with a progress bar (1010) and the stop button "停止替换" (IDOK): the wait of a
// Replace All, which runs on the GUI thread and reports through ReplaceMonitor. The dialog shows
// only once the run has taken kShowAfter, so that a short run never flashes it, and soon enough
// that the window is never held for 100 ms before it; from then on it is application-modal and
// pumped, so that the window answers, Stop works, and keys pressed meanwhile reach the dialog
// instead of the text.
class CReplaceWaitDlg : public CWaitDialog, public platform::ReplaceMonitor {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kShowAfter{50};

    explicit CReplaceWaitDlg(QWidget* parent = nullptr,
                             Clock clock = std::chrono::steady_clock::now);
    ~CReplaceWaitDlg() override;

    // Runs replace (a Replace All given this dialog as its monitor) and returns its count; the
    // dialog, when it showed, is gone by then.
    int Run(const std::function<int(platform::ReplaceMonitor&)>& replace);
    bool Showed() const { return showed_; }
    // The matches the last run left out at the text's length limit.
    int MatchesLeftOut() const { return leftOut_; }

    // ReplaceMonitor.
    bool IsDue() override;
    bool Report(double fraction) override;
    void LeftOut(int count) override { leftOut_ = count; }

private:
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    bool showed_ = false;
    int leftOut_ = 0;
};
