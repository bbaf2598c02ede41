// The look-up window's result views: their making, their commands and what they ask of the window.
#include "lookup/app/LookupApp.h"
#include "lookup/core/SpeakWord.h"
#include "lookup/results/views/INetBrowser.h"
#include "lookup/results/views/ResultView.h"
#include "lookup/window/LookupDialog.h"
#include "lookup/window/LookupResultViews.h"

void CLookupDlg::CreateResultViews() {
    m_pOwnResultViews = std::make_unique<CLookupResultViews>(*this, m_app);
    // The online browser's progress reaches the window as a posted message would.
    connect(&m_pOwnResultViews->Online(), &CINetBrowser::loadProgressChanged, this,
            &CLookupDlg::OnLoadProgress, Qt::QueuedConnection);
    SetResultViews(m_pOwnResultViews.get());
}

void CLookupDlg::OnResultCommand(UINT id) {
    if (m_pOwnResultViews != nullptr) {
        m_pOwnResultViews->Local().OnCommand(id);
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
        m_menuTracking.emplace();
    } else {
        m_menuTracking.reset();
    }
}

void CLookupDlg::ConvertMenu(QMenu& menu) {
    m_app.GetCoolMenu().ConvertMenu(&menu);
}
