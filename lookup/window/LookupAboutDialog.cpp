/*
 * Builds the about dialog's controls in code from rectangles given in dialog units, then fills in
 * the texts the skin does not give: the link targets and the version after the skin is applied,
 * and the product name each time the dialog is shown.
 */
#include "lookup/window/LookupAboutDialog.h"

#include "dictui/LinkStatic.h"
#include "platform/ui/widgets/DialogItem.h"
#include "suite/WebAddresses.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>

namespace lookup {

namespace {

// The template's rectangles in dialog units (font 8 "MS Shell Dlg": 6 × 13 pixels per 4 × 8).
QRect FromDialogUnits(int x, int y, int width, int height) {
    // Traced: the OK button (136, 84, 50, 14) becomes (204, 136, 75, 22). Integer division drops
    // fractions, so 84 × 13 / 8 = 136.5 gives 136.
    return {x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8};
}

template <class Control>
Control* MakeControl(QWidget* parent, int id, const char* text, const QRect& rect) {
    auto* control = new Control(parent);
    if (id != 0) {
        SetControlId(control, id);
    }
    control->setText(QString::fromUtf8(text));
    control->setGeometry(rect);
    return control;
}

} // namespace

CAboutDlg::CAboutDlg(CSkinManager& skins, QWidget* parent) : CSkinDialog(skins, parent) {
    setObjectName(QStringLiteral("103"));
    setWindowTitle(QString::fromUtf8("关于..."));
    // The controls in the template's order: the skin's entry reads them in this order.
    QWidget* client = Client();
    auto* ok = MakeControl<QPushButton>(client, IDOK, "确定", FromDialogUnits(136, 84, 50, 14));
    ok->setDefault(true);
    m_pProductName = MakeControl<QLabel>(client, 1005, "", FromDialogUnits(18, 7, 87, 8));
    m_pVersion = MakeControl<QLabel>(client, 1006, "版本:", FromDialogUnits(17, 26, 81, 8));
    m_pCopyright =
        MakeControl<QLabel>(client, 0, suite_web::kCopyrightLine, FromDialogUnits(17, 44, 168, 8));
    m_pMailLink =
        MakeControl<CLinkStatic>(client, 1008, "给作者发邮件", FromDialogUnits(18, 65, 49, 8));
    m_pHomeLink =
        MakeControl<CLinkStatic>(client, 1009, "访问作者主页", FromDialogUnits(105, 65, 49, 8));
    // The whole dialog, 193 × 106 units, comes to 289 × 172 pixels.
    resize(FromDialogUnits(0, 0, 193, 106).size());
}

bool CAboutDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // After the skin, whose tips and texts the links' own tooltips replace.
    ApplySkin(CString(), 0, true);
    dictui::Aim(m_pMailLink, suite_web::Addresses().mail.c_str());
    dictui::Aim(m_pHomeLink, suite_web::Addresses().home.c_str());
    m_pVersion->setText(m_pVersion->text() + QString::fromUtf8(kVersion));
    return true;
}

void CAboutDlg::showEvent(QShowEvent* event) {
    // The product name is set again before each show, so it replaces whatever text 1005 held until
    // then.
    m_pProductName->setText(QString::fromUtf8(kProductName));
    CSkinDialog::showEvent(event);
}

} // namespace lookup
