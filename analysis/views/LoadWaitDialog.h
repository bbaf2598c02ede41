#pragma once

#include "platform/richedit/RichTextBuffer.h"
#include "platform/ui/dialogs/WaitDialog.h"

#include <chrono>
#include <functional>

// "正在打开..." with a progress bar (1010) and the stop button "停止打开" (IDOK): the wait of a
// text document's load, which runs on the GUI thread in slices and reports through LoadMonitor;
// worded "正在排版...", the wait of a jump into a text that is not laid out that far yet.
// From the start of the run the event loop is served between slices, so that the window answers,
// while the user's input (keys, clicks, the wheel, shortcuts, closing a window) goes nowhere; the
// dialog shows only once the run has taken kShowAfter, so that a short load never flashes it, and
// from then on it is application-modal and pumped, and its Stop ends the load.
class CLoadWaitDlg : public CWaitDialog, public platform::LoadMonitor {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kShowAfter{500};

    // The caption, the status text and the stop button.
    struct Wording {
        const char* caption;
        const char* status;
        const char* stop;
    };
    static constexpr Wording kOpening{"正在打开...", "正在打开文件,请等待...", "停止打开"};
    static constexpr Wording kLayingOut{"正在排版...", "正在排版文本,请等待...", "停止排版"};

    explicit CLoadWaitDlg(QWidget* parent = nullptr, Clock clock = std::chrono::steady_clock::now,
                          const Wording& wording = kOpening);
    ~CLoadWaitDlg() override;

    // Runs load (a load given this dialog as its monitor) and returns its result; the dialog,
    // when it showed, is gone by then.
    platform::LoadResult
    Run(const std::function<platform::LoadResult(platform::LoadMonitor&)>& load);
    bool Showed() const { return showed_; }

    // LoadMonitor.
    bool IsDue() override;
    bool Report(double fraction) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastPump_;
    bool showed_ = false;
};
