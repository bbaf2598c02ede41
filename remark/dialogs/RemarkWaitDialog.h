#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/WaitDialog.h"
#include "remark/core/RemarkRunMonitor.h"

#include <functional>

// What a copy of the wait dialog shows, and the rules of its preparing mode. Texts are UTF-8.
struct RemarkWaitLayout {
    int templateId = 197;
    const char* caption = "正在标注...";
    const char* preparingText = "正在分析源文件"; // followed by the ring
    const char* annotatingText = "正在标注源文件,请等待...";
    int stopButtonId = IDOK;
    const char* stopButtonText = "停止标注";
    int progressId = 1010;
    int statusId = 1147;
    // The preparing mode ends the dialog on the first tick that finds the busy flag clear.
    bool tickEndsWhenIdle = true;
    // The bar never moves back.
    bool progressOnlyRises = false;
};

// The texts of the copy that "删除全部" shows while it removes the remarks of a text.
RemarkWaitLayout RemovalWaitLayout();

// "正在标注..." (template 197): shown while an annotation run walks a text or a page, with a
// progress bar and the stop button "停止标注". The run works on the GUI thread: its driver calls
// Begin (the dialog shows application-modal), the run reports through RemarkRunMonitor and
// finishes it, the driver calls End.
//
// The preparing mode, for a caller that waits for work it cannot measure, hides the bar and
// turns a ring of marks every 300 ms ("正在分析源文件○●●●…"); it ends the dialog on the first
// tick that finds the busy flag clear. Another copy (the browser plug-in's) passes its own layout.
class CRemarkWaitDlg : public CWaitDialog, public RemarkRunMonitor {
    Q_OBJECT

public:
    static constexpr unsigned kRingTimer = 1;
    static constexpr unsigned kRingPeriod = 300; // milliseconds
    static constexpr int kRingMarks = 10;

    explicit CRemarkWaitDlg(QWidget* parent = nullptr, const RemarkWaitLayout& layout = {});

    int TemplateId() const { return m_layout.templateId; }

    // count marks of one two-byte character each: "○" at position, "●" elsewhere.
    static CString MakeRingText(int position, int count);

    // What the preparing mode watches (the application's remarking flag); none reads as clear.
    void SetBusyFlag(std::function<bool()> isBusy) { m_isBusy = std::move(isBusy); }
    void SetMode(bool preparing);
    bool IsPreparing() const { return m_bPreparing; }
    int RingPosition() const { return m_nRingPos; }

    // RemarkRunMonitor.
    void SetProgress(double fraction) override;
    bool IsStopped() override;
    bool IsPumpDue() override;
    void PumpMessages() override;
    void FinishWork() override;

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnTimer(unsigned id) override;
    void ShowProgress(int position) override;

private:
    void ShowStatus(const CString& text);

    RemarkWaitLayout m_layout;
    int m_nRingPos = 0;
    bool m_bPreparing = false;
    std::function<bool()> m_isBusy;
};
