/*
 * Builds the word annotation dialog: the word shown read-only, the phonetic and explanation edits,
 * and buttons for the annotation style and a phonetic chart. The style is kept in m_style and
 * taken from the shared style dialog whenever this dialog is shown and again after that dialog is
 * accepted. The three texts move through data exchange.
 */
#include "remark/dialogs/DialogWordRemark.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/widgets/DialogItem.h"
#include "remark/dialogs/RemarkSettingDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPhoneticId = 1152;
constexpr int kWordId = 1153;
constexpr int kExplainId = 1154;
constexpr int kFormatId = 1151;
constexpr int kPhoneTableId = 1005;

} // namespace

CDialogWordRemark::CDialogWordRemark(CRemarkSettingDialog* styleDialog, QWidget* parent)
    : CDialog(parent), m_pStyleDialog(styleDialog), m_phoneticFont(QStringLiteral("ReZuredoro")) {
    // The font is prepared here and applied to the phonetic edit in OnInitDialog, once the
    // controls exist.
    m_phoneticFont.setPixelSize(16);
    m_phoneticFont.setWeight(QFont::Normal);
    m_phoneticFont.setStyleHint(QFont::SansSerif);
    setWindowTitle(QString::fromUtf8("单词标注"));

    auto* word = new QLineEdit(this);
    SetControlId(word, kWordId);
    auto* phonetic = new QLineEdit(this);
    SetControlId(phonetic, kPhoneticId);
    auto* explain = new QPlainTextEdit(this);
    SetControlId(explain, kExplainId);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("单词:"), word);
    form->addRow(QString::fromUtf8("音标:"), phonetic);
    form->addRow(QString::fromUtf8("解释:"), explain);

    auto* format = new QPushButton(QString::fromUtf8("标注格式"), this);
    SetControlId(format, kFormatId);
    // Not an auto default, so pressing Enter while it has focus does not press it; the same holds
    // for the chart button.
    format->setAutoDefault(false);
    connect(format, &QPushButton::clicked, this, [this] { OnFormat(); });
    auto* chart = new QPushButton(QString::fromUtf8("音标表"), this);
    SetControlId(chart, kPhoneTableId);
    chart->setAutoDefault(false);
    connect(chart, &QPushButton::clicked, this, [this] { OnPhoneTable(); });
    auto* buttons = OkCancelRow(this);
    // Both go in at the front, format last, so the row reads format, chart, then the row's own
    // buttons.
    buttons->insertWidget(0, chart);
    buttons->insertWidget(0, format);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void CDialogWordRemark::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kWordId, m_strWord);
    DDX_Text(exchange, kExplainId, m_strExplain);
    DDX_Text(exchange, kPhoneticId, m_strPhonetic);
}

bool CDialogWordRemark::OnInitDialog() {
    CDialog::OnInitDialog();
    // The chart window is created here, so OnPhoneTable needs OnInitDialog to have run.
    m_phoneTable.Create(this);
    GetDlgItem(kPhoneticId)->setFont(m_phoneticFont);
    qobject_cast<QLineEdit*>(GetDlgItem(kWordId))->setReadOnly(true);
    return true;
}

void CDialogWordRemark::OnShowWindow(bool show) {
    CDialog::OnShowWindow(show);
    if (show && m_pStyleDialog != nullptr) {
        // Refreshing on every show picks up changes made in the style dialog since the last
        // showing; without a style dialog m_style keeps its defaults.
        m_pStyleDialog->GetRemarkStyle(m_style);
    }
}

void CDialogWordRemark::OnFormat() {
    // A cancelled style dialog leaves m_style as it was.
    if (m_pStyleDialog != nullptr && m_pStyleDialog->DoModal() == IDOK) {
        m_pStyleDialog->GetRemarkStyle(m_style);
    }
}

void CDialogWordRemark::OnPhoneTable() {
    if (m_phoneTable.isVisible()) {
        m_phoneTable.hide();
        return;
    }
    // A second click hides the chart; otherwise it is shown, restored if minimised, and placed
    // against the dialog's right frame edge, level with its top.
    m_phoneTable.showNormal();
    const QRect frame = frameGeometry();
    m_phoneTable.move(frame.x() + frame.width(), frame.y());
}
