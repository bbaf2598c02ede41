/*
 * Builds the modal dialog of the removal options. The radio buttons are set by hand in
 * OnInitDialog and read by hand in End, while data exchange moves only the underline check box.
 * Either action button ends the dialog with IDOK and records which one was pressed.
 */
#include "remark/dialogs/DialogDelRemarkSetting.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kRemoveUnderlinesId = 1027;
constexpr int kNavigateId = 1174;
constexpr int kDeleteAllId = 1175;
constexpr int kCurrentDocumentId = 1176;
constexpr int kSelectedTextId = 1177;

bool IsChecked(const CDialog* dialog, int id) {
    // False when the control is missing or is not a radio button.
    const auto* radio = qobject_cast<const QRadioButton*>(dialog->GetDlgItem(id));
    return radio != nullptr && radio->isChecked();
}

} // namespace

CDlgDelRemarkSetting::CDlgDelRemarkSetting(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("标注删除"));
    auto* where = new QGroupBox(QString::fromUtf8("删除位置"), this);
    auto* document = new QRadioButton(QString::fromUtf8("当前文档"), where);
    SetControlId(document, kCurrentDocumentId);
    auto* selection = new QRadioButton(QString::fromUtf8("所选文本"), where);
    SetControlId(selection, kSelectedTextId);
    auto* whereLayout = new QHBoxLayout(where);
    whereLayout->addWidget(document);
    whereLayout->addWidget(selection);
    auto* underlines = new QCheckBox(QString::fromUtf8("取消所有下划线"), this);
    SetControlId(underlines, kRemoveUnderlinesId);

    auto* navigate = new QPushButton(QString::fromUtf8("开始"), this);
    SetControlId(navigate, kNavigateId);
    connect(navigate, &QPushButton::clicked, this, [this] { End(false); });
    auto* deleteAll = new QPushButton(QString::fromUtf8("删除全部"), this);
    SetControlId(deleteAll, kDeleteAllId);
    connect(deleteAll, &QPushButton::clicked, this, [this] { End(true); });
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    SetControlId(cancel, IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(navigate);
    buttons->addWidget(deleteAll);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(underlines);
    layout->addLayout(buttons);
}

void CDlgDelRemarkSetting::DoDataExchange(CDataExchange* exchange) {
    // Only the check box is exchanged; the radios and the two action flags are handled outside
    // data exchange.
    DDX_Check(exchange, kRemoveUnderlinesId, m_bRemoveUnderlines);
}

bool CDlgDelRemarkSetting::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* document = qobject_cast<QRadioButton*>(GetDlgItem(kCurrentDocumentId));
    auto* selection = qobject_cast<QRadioButton*>(GetDlgItem(kSelectedTextId));
    // Neither checked when the caller cleared both.
    document->setAutoExclusive(false);
    selection->setAutoExclusive(false);
    document->setChecked(m_bCurrentDocument != 0);
    // When the caller sets both, the current document wins: the selection is checked only when
    // m_bCurrentDocument is 0.
    selection->setChecked(m_bCurrentDocument == 0 && m_bSelectedText != 0);
    document->setAutoExclusive(true);
    selection->setAutoExclusive(true);
    return true;
}

void CDlgDelRemarkSetting::End(bool deleteAll) {
    // The radios are read from the controls, so both flags come out 0 when neither was checked.
    m_bSelectedText = IsChecked(this, kSelectedTextId) ? 1 : 0;
    m_bCurrentDocument = IsChecked(this, kCurrentDocumentId) ? 1 : 0;
    m_bDeleteAll = deleteAll ? 1 : 0;
    // Exactly one of m_bDeleteAll and m_bNavigate ends up set.
    m_bNavigate = deleteAll ? 0 : 1;
    // UpdateData(true) stores the check box in m_bRemoveUnderlines before the dialog ends.
    UpdateData(true);
    EndDialog(IDOK);
}
