#include "remark/dialogs/SaveHtmlWaitDialog.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kProgressId = 1010;

} // namespace

CSaveHtmlWaitDlg::CSaveHtmlWaitDlg(int templateId, const CString& caption, QWidget* parent)
    : CWaitDialog(parent, kProgressId), m_nTemplateId(templateId) {
    setWindowTitle(caption.IsEmpty() ? QString::fromUtf8("保存网页") : ToQString(caption));
    auto* status = new QLabel(QString::fromUtf8("正在保存网页,请等候..."), this);
    auto* progress = new QProgressBar(this);
    SetControlId(progress, kProgressId);
    progress->setTextVisible(false);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    SetControlId(cancel, IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(progress);
    layout->addLayout(buttons);
}

void CSaveHtmlWaitDlg::SetBase(double base) {
    m_dBase = base;
    CWaitDialog::SetProgress(base);
}

void CSaveHtmlWaitDlg::SetProgress(double fraction) {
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
