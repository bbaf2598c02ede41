/*
 * The wait dialog of the word counting: a label for the message and a single cancel button, with
 * no progress bar. SetText may be called from the counting thread; off the GUI thread it posts
 * itself to run there. The button, Enter and Escape all lead to OnCancelWork, which asks the
 * shared state to stop and shows that it is cancelling; the dialog stays until EndWork.
 */
#include "analysis/views/StatFileWaitDialog.h"

#include "platform/base/text/CodePage.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextId = 1090;
// The dialog has no progress bar.
constexpr int kNoProgressBar = 0;

} // namespace

CStatFileWaitDlg::CStatFileWaitDlg(QWidget* parent)
    : CWaitDialog(parent, kNoProgressBar), m_pText(new QLabel(this)) {
    setWindowTitle(QString::fromUtf8("统计单词"));
    SetControlId(m_pText, kTextId);
    // A label two lines tall holds a two-line message without resizing.
    m_pText->setMinimumHeight(2 * m_pText->fontMetrics().lineSpacing());
    m_pText->setMinimumWidth(300);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    // The button carries IDOK, and OnOK cancels as well.
    SetControlId(cancel, IDOK);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancelWork(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addLayout(buttons);
    m_pText->setText(QString::fromUtf8("初始化..."));
}

void CStatFileWaitDlg::SetText(const CString& text) {
    if (!IsGuiThread()) {
        // The text is captured by value, since the caller's string may be gone by the time the
        // posted call runs.
        PostCall(this, [this, text] { SetText(text); });
        return;
    }
    m_pText->setText(ToQString(text));
}

CString CStatFileWaitDlg::GetText() const {
    return FromQString(m_pText->text());
}

void CStatFileWaitDlg::OnCancelWork() {
    // The stop is asked for first, and only then is the message shown.
    State().Stop();
    SetText(CString(platform::Utf8ToCp936("正在取消操作...")));
}
