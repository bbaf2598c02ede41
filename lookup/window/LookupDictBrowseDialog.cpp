/*
 * Frames the dictionary browse panel in a skinned, resizable dialog whose title follows the panel.
 * The caller sets the store and the edit flag before DoModal, OnInitDialog opens them in the
 * panel, and each resize places the panel again with fixed margins; Cancel closes only when the
 * panel confirms.
 */
#include "lookup/window/LookupDictBrowseDialog.h"

#include "dictui/DictBrowsePanel.h"

#include <QResizeEvent>

namespace lookup {

namespace {

// The template's first size (540) in pixels.
constexpr int kFirstWidth = 480;
constexpr int kFirstHeight = 360;

} // namespace

CDictBrowseDlg::CDictBrowseDlg(CSkinManager& skins, CDictManager* manager, UiServices& services,
                               QWidget* parent)
    : CSkinDialog(skins, parent), m_pPanel(new DictBrowsePanel(manager, services, Client())) {
    setObjectName(QStringLiteral("540"));
    SetResizable(true);
    connect(m_pPanel, &DictBrowsePanel::titleChanged, this, &QWidget::setWindowTitle);
    resize(kFirstWidth, kFirstHeight);
}

bool CDictBrowseDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_pPanel->Open(m_pStore, m_bEditable);
    if (!m_icon.isNull()) {
        setWindowIcon(m_icon);
    }
    ApplySkin("CDialogWithMaxMinBox", 0, true);
    PlacePanel();
    return true;
}

void CDictBrowseDlg::OnCancel() {
    if (m_pPanel->ConfirmClose(this)) {
        EndDialog(IDCANCEL);
    }
}

void CDictBrowseDlg::resizeEvent(QResizeEvent* event) {
    CSkinDialog::resizeEvent(event);
    PlacePanel();
}

void CDictBrowseDlg::PlacePanel() {
    const QSize client = Client()->size();
    // Example: a 480 by 360 client gives the panel 465 by 345 at 7,7; std::max keeps each size at
    // zero when the client is smaller than the margins.
    m_pPanel->setGeometry(kLeft, kTop, std::max(0, client.width() - kLeft - kEdgeDistance),
                          std::max(0, client.height() - kTop - kEdgeDistance));
}

} // namespace lookup
