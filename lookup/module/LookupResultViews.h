#pragma once

#include "lookup/results/core/ResultTemplate.h"
#include "lookup/results/views/INetBrowser.h"
#include "lookup/results/views/ResultView.h"
#include "lookup/window/ResultsModule.h"

#include <QPointer>

class CLookupApp;
class LookupViewHost;

// The look-up window's two result areas on the web host: the local result view, which shows each
// local look-up's page built through the result template, and the online browser of online
// dictionaries and add-on pages. Made once by the results module for the window, which takes the
// two widgets as its children; the template is loaded here and the local view starts on its page.
class CLookupResultViews : public lookup_results_module::Views {
public:
    // A template that cannot be loaded leaves the application's template file empty and its
    // address "about:blank".
    CLookupResultViews(LookupViewHost& host, CLookupApp& app);
    ~CLookupResultViews() override;
    CLookupResultViews(const CLookupResultViews&) = delete;
    CLookupResultViews& operator=(const CLookupResultViews&) = delete;

    QWidget* LocalView() override;
    QWidget* OnlineView() override;
    void BuildLocalResult(const CString& word, const CancelFlag& cancel) override;
    void LookUpOnline(const COnlineDictRecord& dictionary, const CString& word) override;
    void LookUpAddOn(const CAddOnRecord& addOn, const CString& word) override;
    CString OnlineLocation() const override;
    void ExecCopy() override;
    void ShowFindDialog() override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Navigate(const CString& address) override;
    CString OnlineSelectedText() const override;
    bool ShowIndexEntry(CDictFile& dictionary, const CString& word) override;
    std::unique_ptr<ScreenTextSource> MakePageTextSource(QWidget* view,
                                                         ScreenTextSource::Answer answer) override;
    void SavePage(QWidget* view, QWidget* owner) override;
    void OnLocalCommand(UINT id) override;
    void SetProgressCall(std::function<void(int)> progress) override;

private:
    CLookupApp& m_app;
    CResultTemplate m_template;
    // Children of the window once handed in; the window may go first.
    QPointer<CResultView> m_pLocal;
    QPointer<CINetBrowser> m_pOnline;
};
