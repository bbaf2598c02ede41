#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/WaitDialog.h"

// "保存网页" (template 220): shown while a page is saved with its resources by a worker thread.
// The worker moves the bar by stages (SetBase, m_dScale, SetProgress), and the bar never goes
// back; CloseFromWorker ends the dialog from any thread, also before it shows (it then ends as it
// shows) or after it ended. Cancel ("取消") stops and finishes the dialog; whether the save stops
// too is its own matter. The plug-in's copy passes its own template and caption.
class CSaveHtmlWaitDlg : public CWaitDialog {
    Q_OBJECT

public:
    explicit CSaveHtmlWaitDlg(int templateId = 220, const CString& caption = CString(),
                              QWidget* parent = nullptr);

    int TemplateId() const { return m_nTemplateId; }

    // From the worker: the start of the current stage, as a fraction of the whole job.
    void SetBase(double base);
    // From the worker: the part done of the current stage.
    void SetProgress(double fraction);
    void CloseFromWorker();

    // The worker's stage: where it starts and the share of the whole job it covers. Written and
    // read by the worker only.
    double m_dBase = 0;
    double m_dScale = 1;

protected:
    void ShowProgress(int position) override;

private:
    int m_nTemplateId;
};
