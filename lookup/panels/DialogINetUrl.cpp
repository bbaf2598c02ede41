/*
 * Builds the go-to-address dialog: a labelled line edit above OK and Cancel buttons.
 * DoDataExchange moves the edit's text to and from m_strAddress, and Url turns that text into a
 * QUrl.
 */
#include "lookup/panels/DialogINetUrl.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kDialogId = 135;
constexpr int kAddressId = 1006;

} // namespace

CDlgINetUrl::CDlgINetUrl(QWidget* parent) : CDialog(parent) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QString::fromUtf8("转到地址"));
    auto* address = new QLineEdit(this);
    // The control id must match the one DoDataExchange exchanges, or the address never reaches
    // m_strAddress.
    SetControlId(address, kAddressId);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8("地址："), this));
    row->addWidget(address, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(OkCancelRow(this));
}

QUrl CDlgINetUrl::Url() const {
    // Reads m_strAddress as last exchanged, so it gives the typed address only after OK.
    return QUrl::fromUserInput(ToQString(m_strAddress));
}

void CDlgINetUrl::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kAddressId, m_strAddress);
}
