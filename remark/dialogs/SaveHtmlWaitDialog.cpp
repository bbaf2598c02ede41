/*
 * Builds the save-page wait dialog, with its caption, status text and a Cancel button. It maps a
 * worker's stage progress onto the whole job: SetBase starts a stage, SetProgress scales within
 * it, and ShowProgress drops any backward position.
 */
#include "remark/dialogs/SaveHtmlWaitDialog.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/WidgetText.h"

namespace {

constexpr int kProgressId = 1010;

} // namespace

CSaveHtmlWaitDlg::CSaveHtmlWaitDlg(int templateId, const CString& caption, QWidget* parent)
    : CWaitDialog(parent, kProgressId), m_nTemplateId(templateId) {
    setWindowTitle(caption.IsEmpty() ? QString::fromUtf8("保存网页") : ToQString(caption));
    LayOutStatusAndStop(QString::fromUtf8("正在保存网页,请等候..."), QString::fromUtf8("取消"),
                        IDCANCEL);
}

void CSaveHtmlWaitDlg::SetBase(double base) {
    m_dBase = base;
    CWaitDialog::SetProgress(base);
}

void CSaveHtmlWaitDlg::SetProgress(double fraction) {
    // With base 0.5, m_dScale 0.25 and fraction 0.4, the bar shows 0.6.
    CWaitDialog::SetProgress(fraction * m_dScale + m_dBase);
}

void CSaveHtmlWaitDlg::CloseFromWorker() {
    FinishWork(IDCANCEL);
}

void CSaveHtmlWaitDlg::ShowProgress(int position) {
    if (position >= ProgressPosition()) {
        CWaitDialog::ShowProgress(position);
    }
}
