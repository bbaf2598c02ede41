/*
 * Hosts a DictBrowsePanel as the dialog's only child and copies the panel's titleChanged text into
 * the window title. It opens the chosen store at init and lets the panel's ConfirmClose decide
 * whether Escape or the close box may end the dialog.
 */
#include "dictui/DictBrowseDialog.h"

#include "dictui/DictBrowsePanel.h"
#include "platform/ui/services/UiServices.h"

#include <QVBoxLayout>

CDictBrowseDlg::CDictBrowseDlg(CDictManager* manager, UiServices& services, QWidget* parent)
    : CDialog(parent), m_pPanel(new DictBrowsePanel(manager, services, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPanel);
    connect(m_pPanel, &DictBrowsePanel::titleChanged, this, &QWidget::setWindowTitle);
}

bool CDictBrowseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // m_pStore and m_bEditable are read here, at init, so the caller must set them before DoModal.
    m_pPanel->Open(m_pStore, m_bEditable);
    if (!m_icon.isNull()) {
        setWindowIcon(m_icon);
    }
    return true;
}

void CDictBrowseDlg::OnCancel() {
    if (m_pPanel->ConfirmClose(this)) {
        EndDialog(IDCANCEL);
    }
}
