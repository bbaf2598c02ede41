/*
 * Builds the top panel and both tool bars, feeds online load progress to the online bar, and
 * forwards dictionary and menu requests to the application or the command bars.
 */
#include "lookup/app/LookupApp.h"
#include "lookup/app/LookupCommandIds.h"
#include "lookup/panels/ToolBarPanels.h"
#include "lookup/panels/TopPanel.h"
#include "lookup/window/LookupDialog.h"

#include <QMenu>

void CLookupDlg::CreatePanels() {
    auto* topPanel = new CTopPanel(*this, m_app.GetLookAndFeel(), m_app.GetSkinManager(), Client());
    // Both bars read the word box through this callback, which holds the top panel by raw pointer,
    // so it is only valid while that panel lives.
    const WordBoxReader wordBox = [topPanel](CString& word) { return topPanel->WordBoxText(word); };
    for (auto [place, toolBar] :
         {std::pair<QWidget**, QWidget*>{&m_pLocalToolBar,
                                         new CLocalDictToolBarPanel(*this, m_app.GetLookAndFeel(),
                                                                    m_app.GetSkinManager(), wordBox,
                                                                    Client())},
          std::pair<QWidget**, QWidget*>{&m_pOnlineToolBar,
                                         new CINetToolBarPanel(*this, m_app.GetLookAndFeel(),
                                                               m_app.GetSkinManager(), wordBox,
                                                               Client())}}) {
        // Any bar already in the slot is deleted first, so a repeated call replaces it; deleting
        // an empty slot does nothing.
        delete *place;
        *place = toolBar;
    }
    SetTopPanel(topPanel);
}

void CLookupDlg::OnLoadProgress(int percent) {
    // The cast gives null when the slot is empty or holds another widget type, and the percent is
    // then dropped.
    if (auto* toolBar = qobject_cast<CINetToolBarPanel*>(m_pOnlineToolBar)) {
        toolBar->SetProgress(percent);
    }
}

void CLookupDlg::ShowLeftPanel(bool shown) {
    m_bLeftPanel = shown;
    ApplyLeftPanel();
}

void CLookupDlg::AddToDictionary(const CString& word, const CString& explanation,
                                 const CString& headword, const CString& phonetic) {
    m_app.AddToDictionary(word, explanation, headword, phonetic);
}

CDictManager& CLookupDlg::GetDictManager() {
    return m_app.GetDictManager();
}

QMenu* CLookupDlg::GetMainMenu() {
    return m_commandBars.Menu(lookup_ids::IDR_MAIN_MENU);
}
