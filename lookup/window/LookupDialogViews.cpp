// The look-up window's result views: their taking, their commands and what they ask of the window.
#include "lookup/app/LookupApp.h"
#include "lookup/core/SpeakWord.h"
#include "lookup/window/LookupDialog.h"

void CLookupDlg::UseResultViews(std::unique_ptr<lookup_results_module::Views> views) {
    // The dialog keeps ownership; SetResultViews receives only a borrowed pointer to the same
    // object.
    m_pOwnResultViews = std::move(views);
    // Progress from the online browser reaches the online tool bar through OnLoadProgress.
    m_pOwnResultViews->SetProgressCall([this](int percent) { OnLoadProgress(percent); });
    SetResultViews(m_pOwnResultViews.get());
}

void CLookupDlg::OnResultCommand(UINT id) {
    // Commands that arrive before any views are taken are ignored.
    if (m_pOwnResultViews != nullptr) {
        m_pOwnResultViews->OnLocalCommand(id);
    }
}

void CLookupDlg::SpeakWord(const CString& word) {
    ::SpeakWord(m_app.GetDictManager(), word, true);
}

bool CLookupDlg::IsMainWindowVisible() const {
    return isVisible();
}

void CLookupDlg::SetMenuTracking(bool tracking) {
    if (tracking) {
        // Emplacing into an already engaged optional first destroys the old object, so repeated
        // true calls leave one object.
        m_menuTracking.emplace();
    } else {
        m_menuTracking.reset();
    }
}

void CLookupDlg::ConvertMenu(QMenu& menu) {
    m_app.GetCoolMenu().ConvertMenu(&menu);
}
