/*
 * Wraps a DictBrowsePanel in a modal dialog whose window title follows the panel's titleChanged
 * signal. OnInitDialog opens the store in the panel, and OnCancel asks about unsaved changes
 * itself before ending with IDCANCEL.
 */
#include "dictui/DictBrowseDlg.h"

#include "dictui/DictBrowsePanel.h"
#include "platform/base/Utf8Text.h"
#include "platform/ui/UiServices.h"

#include <QVBoxLayout>

CDictBrowseDlg::CDictBrowseDlg(CDictManager* manager, UiServices& services, QWidget* parent)
    : CDialog(parent), m_services(services),
      m_pPanel(new DictBrowsePanel(manager, services, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPanel);
    connect(m_pPanel, &DictBrowsePanel::titleChanged, this, &QWidget::setWindowTitle);
}

bool CDictBrowseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pPanel->Open(m_pStore, m_bEditable);
    if (!m_icon.isNull()) {
        setWindowIcon(m_icon);
    }
    return true;
}

void CDictBrowseDlg::OnCancel() {
    if (m_pPanel->IsChanged()) {
        // Yes saves first and returns without closing when OnSave fails, No falls to the default
        // branch and closes without saving, and Cancel keeps the dialog open.
        switch (m_services.MessageBox(this, Cp936Text("词典已经修改，是否保存?"), Cp936Text("提示"),
                                      MB_ICONQUESTION | MB_YESNOCANCEL)) {
        case IDCANCEL:
            return;
        case IDYES:
            if (!m_pPanel->OnSave()) {
                return;
            }
            break;
        default:
            break;
        }
    }
    EndDialog(IDCANCEL);
}
