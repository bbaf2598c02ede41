/*
 * Creates the left index pane for the look-up dialog and passes an entry picked there on to the
 * result views.
 */
#include "lookup/app/LookupApp.h"
#include "lookup/index/LeftPaneWnd.h"
#include "lookup/panels/LookupPanels.h"
#include "lookup/window/LookupDialog.h"

void CLookupDlg::CreateLeftPanel() {
    auto* panel = new CLeftPaneWnd(m_app.GetDictManager(), *this, m_app.GetSkinManager(),
                                   m_app.GetLookAndFeel());
    SetLeftPanel(panel); // the dialog's child from here on
    panel->InitIndexLists();
}

void CLookupDlg::ShowIndexEntry(CDictFile& dictionary, const CString& word) {
    // The word box takes the word only when the views exist and report that they showed the entry.
    if (m_pResultViews != nullptr && m_pResultViews->ShowIndexEntry(dictionary, word) &&
        m_pTopPanel != nullptr) {
        m_pTopPanel->SetWord(word);
    }
}
