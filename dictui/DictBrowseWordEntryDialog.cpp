/*
 * Builds the word, phonetic and explanation form of a dictionary-browser entry dialog and moves
 * its three CString fields to and from the controls by control id in DoDataExchange. The caller
 * sets m_nMode and the fields before DoModal. OnInitDialog then sets the title and the word's
 * read-only state by mode, and OnOK requires a word before closing with IDOK. The phonetic chart
 * is a separate dialog owned through unique_ptr, created at init and toggled beside this one.
 */
#include "dictui/DictBrowseWordEntryDialog.h"

#include "dictui/PhoneTableDialog.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// DoDataExchange finds the edits through these ids.
constexpr int kWordId = 1127;
constexpr int kPhoneticId = 1124;
constexpr int kExplanationId = 1128;
constexpr int kPhoneTableId = 1126;
constexpr int kPhoneticPixels = 16;

} // namespace

CDictBrowseWordEntryDlg::CDictBrowseWordEntryDlg(UiServices& services, QWidget* parent)
    : CDialog(parent), m_services(services), m_pPhoneTable(std::make_unique<CPhoneTableDlg>()),
      m_pWordEdit(new QLineEdit(this)) {
    setWindowTitle(QString::fromUtf8("添加词典条目"));
    SetControlId(m_pWordEdit, kWordId);
    auto* phonetic = new QLineEdit(this);
    SetControlId(phonetic, kPhoneticId);
    // The phonetic edit gets its own font at 16 pixels, independent of the dialog's font.
    QFont font(QStringLiteral("ReZuredoro"));
    font.setPixelSize(kPhoneticPixels);
    phonetic->setFont(font);
    auto* explanation = new QPlainTextEdit(this);
    SetControlId(explanation, kExplanationId);
    auto* phoneTable = new QPushButton(QString::fromUtf8("音标表"), this);
    // Not auto-default, so Enter still reaches the default OK button even while this button has
    // focus.
    phoneTable->setAutoDefault(false);
    SetControlId(phoneTable, kPhoneTableId);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QString::fromUtf8("单词:"), this), 0, 0);
    form->addWidget(m_pWordEdit, 0, 1, 1, 2);
    form->addWidget(new QLabel(QString::fromUtf8("音标:"), this), 1, 0);
    form->addWidget(phonetic, 1, 1);
    form->addWidget(phoneTable, 1, 2);
    form->addWidget(new QLabel(QString::fromUtf8("解释:"), this), 2, 0, Qt::AlignTop);
    form->addWidget(explanation, 2, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QString::fromUtf8("确定(&Y)"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    auto* cancel = new QPushButton(QString::fromUtf8("取消(&C)"), this);
    cancel->setAutoDefault(false);
    SetControlId(cancel, IDCANCEL);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(phoneTable, &QPushButton::clicked, this,
            [this] { m_pPhoneTable->ToggleBeside(*this); });
}

CDictBrowseWordEntryDlg::~CDictBrowseWordEntryDlg() = default;

bool CDictBrowseWordEntryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The chart is created with this dialog and hidden, so it appears only when the chart button
    // toggles it.
    m_pPhoneTable->Create(this);
    m_pPhoneTable->hide();
    // A mode other than kAdd or kModify keeps the constructor's title and leaves the word
    // editable.
    if (m_nMode == kModify) {
        setWindowTitle(QString::fromUtf8("修改词典条目"));
        m_pWordEdit->setReadOnly(true);
    } else if (m_nMode == kAdd) {
        setWindowTitle(QString::fromUtf8("添加词典条目"));
        m_pWordEdit->setReadOnly(false);
    }
    return true;
}

// UpdateData(true) reads the controls into the fields, and UpdateData(false) writes the fields
// back to them.
void CDictBrowseWordEntryDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, kWordId, m_strWord);
    DDX_Text(exchange, kExplanationId, m_strExplanation);
    DDX_Text(exchange, kPhoneticId, m_strPhonetic);
}

void CDictBrowseWordEntryDlg::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    // Only the word is required; an empty explanation or phonetic is accepted.
    if (m_strWord.IsEmpty()) {
        ShowError(m_services, this, Cp936Text("请填写单词!"));
        return;
    }
    EndDialog(IDOK);
}

void CDictBrowseWordEntryDlg::OnCancel() {
    // The fields are read back even on cancel, so after DoModal they hold what the controls
    // showed.
    UpdateData(true);
    EndDialog(IDCANCEL);
}
