/*
 * Two modal dialogs that report their answers through public members. The prompt dialog's three
 * buttons all end in Choose, which reads the check box into m_bApplyToAll before storing the
 * choice and closing. The entry dialog fills its three text controls from its members and reads
 * them back through DoDataExchange.
 */
#include "dictui/DictWordPromptDialogs.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kApplyToAllId = 2005;
constexpr int kOverwriteId = 2006;
constexpr int kEditId = 2004;
constexpr int kWordId = 2001;
constexpr int kExplanationId = 2002;
constexpr int kNewExplanationId = 2003;

} // namespace

CDictWordPromtDlg::CDictWordPromtDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("单词已存在"));
    auto* applyToAll = new QCheckBox(QString::fromUtf8("本次操作依此处理"), this);
    SetControlId(applyToAll, kApplyToAllId);
    QPushButton* overwrite = CreateDlgButton(this, kOverwriteId, "覆盖");
    // Overwrite is the default button, so Enter picks choice 0 with IDOK.
    overwrite->setDefault(true);
    QPushButton* edit = CreateDlgButton(this, kEditId, "编辑");
    QPushButton* cancel = CreateDlgButton(this, IDCANCEL, "取消");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(overwrite);
    buttons->addWidget(edit);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(applyToAll);
    layout->addLayout(buttons);
    // Both lambdas go through Choose and not straight to EndDialog, so the check box is read
    // whichever button closes the dialog.
    connect(overwrite, &QPushButton::clicked, this, [this] { Choose(0, IDOK); });
    connect(edit, &QPushButton::clicked, this, [this] { Choose(1, IDOK); });
}

void CDictWordPromtDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    // DDX_Check exchanges an int, so the bool is bridged through one in both directions: a preset
    // true shows checked, and on reading back any nonzero state becomes true.
    int applyToAll = m_bApplyToAll ? 1 : 0;
    DDX_Check(exchange, kApplyToAllId, applyToAll);
    m_bApplyToAll = applyToAll != 0;
}

void CDictWordPromtDlg::OnCancel() {
    // Escape and the close box go through Choose as well, so a cancel still records the check box,
    // with choice 2.
    Choose(2, IDCANCEL);
}

void CDictWordPromtDlg::Choose(int choice, int result) {
    // Read the controls before EndDialog so the member holds the box's final state.
    UpdateData(true);
    m_nChoice = choice;
    EndDialog(result);
}

CDictWordEntryCoverDlg::CDictWordEntryCoverDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("单词条目编辑"));
    auto* word = new QLineEdit(this);
    SetControlId(word, kWordId);
    auto* explanation = new QPlainTextEdit(this);
    SetControlId(explanation, kExplanationId);
    auto* newExplanation = new QPlainTextEdit(this);
    newExplanation->setReadOnly(true);
    SetControlId(newExplanation, kNewExplanationId);
    auto* form = new QGridLayout;
    form->addWidget(word, 0, 0, 1, 2);
    form->addWidget(explanation, 1, 0);
    form->addWidget(newExplanation, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this));
}

void CDictWordEntryCoverDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, kWordId, m_strWord);
    DDX_Text(exchange, kExplanationId, m_strExplanation);
    // The read-only control is exchanged like the others, so reading back stores its unchanged
    // text into m_strNewExplanation.
    DDX_Text(exchange, kNewExplanationId, m_strNewExplanation);
}
