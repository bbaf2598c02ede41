#pragma once

#include "analysis/views/DelayedWaitDialog.h"
#include "platform/richedit/RichTextBuffer.h"

#include <chrono>
#include <functional>

// "正在打开..." with a progress bar (1010) and the stop button "停止打开" (IDOK): the wait of a
// text document's load, which reads the file on a worker and then loads it on the GUI thread in
// slices, reporting through LoadMonitor; worded "正在排版...", the wait of a jump into a text that
// is not laid out that far yet; worded "正在保存...", the wait of a text document's save. Shown as
// CDelayedWaitDlg says; its Stop ends the load.
class CLoadWaitDlg : public CDelayedWaitDlg, public platform::LoadMonitor {
    Q_OBJECT

public:
    // The caption, the status text and the stop button.
    struct Wording {
        const char* caption;
        const char* status;
        const char* stop;
    };
    static constexpr Wording kOpening{"正在打开...", "正在打开文件,请等待...", "停止打开"};
    static constexpr Wording kLayingOut{"正在排版...", "正在排版文本,请等待...", "停止排版"};
    static constexpr Wording kSaving{"正在保存...", "正在保存文件,请等待...", "停止保存"};

    explicit CLoadWaitDlg(QWidget* parent = nullptr, Clock clock = std::chrono::steady_clock::now,
                          const Wording& wording = kOpening);
    ~CLoadWaitDlg() override;

    // Runs load (a load given this dialog as its monitor) and returns its result; the dialog,
    // when it showed, is gone by then.
    platform::LoadResult
    Run(const std::function<platform::LoadResult(platform::LoadMonitor&)>& load);

    // LoadMonitor.
    bool IsDue() override { return ReportDue(); }
    bool Report(double fraction) override { return ReportProgress(fraction); }
};
