/*
 * Builds the update dialog as Qt widgets whose object names carry control ids, shows the release
 * description in a wrapping plain-text label, and opens the download address on request; the
 * caller sets m_strDescribe and m_strURL, and the exchange puts the description into the label.
 */
#include "shell/update/CheckUpdateDialog.h"

#include "dictui/LinkStatic.h"
#include "platform/ui/dialogs/DataExchange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIdDescribe = 1129;
constexpr int kIdDownload = 2112;
// 203 by 37 dialog units at the dialogs' usual font.
constexpr int kDescribeWidth = 400;
constexpr int kDescribeHeight = 80;

// The object name carries the id; auto-default is off, so neither button becomes the default when
// it gets focus.
QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CCheckUpdateDlg::CCheckUpdateDlg(QWidget* parent) : CDialog(parent) {
    setObjectName(QStringLiteral("230"));
    setWindowTitle(QString::fromUtf8("软件更新"));
    auto* layout = new QVBoxLayout(this);
    m_pDescribe = new QLabel(QString::fromUtf8("静态"), this);
    m_pDescribe->setObjectName(QString::number(kIdDescribe));
    m_pDescribe->setWordWrap(true);
    m_pDescribe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescribe->setMinimumSize(kDescribeWidth, kDescribeHeight);
    // Plain text, so markup-like characters in the description are shown as they are.
    m_pDescribe->setTextFormat(Qt::PlainText);
    layout->addWidget(m_pDescribe, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* download = MakeButton(this, kIdDownload, "立即下载");
    buttons->addWidget(download);
    buttons->addWidget(MakeButton(this, IDCANCEL, "关闭"));
    layout->addLayout(buttons);
    connect(download, &QPushButton::clicked, this, [this] { OnDownload(); });
}

void CCheckUpdateDlg::DoDataExchange(CDataExchange* exchange) {
    // Shown only. A label draws "\r" as a character of its own; the line break is the "\n".
    CString shown = m_strDescribe;
    shown.Replace("\r\n", "\n");
    DDX_Text(exchange, kIdDescribe, shown);
}

void CCheckUpdateDlg::OnDownload() {
    if (!m_strURL.IsEmpty()) {
        CLinkStatic::OpenURL(m_strURL);
    }
}
