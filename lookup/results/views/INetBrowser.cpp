/*
 * Builds the online browser view on an add-on page and routes its look-ups. The page keeps the
 * host so that "play:" requests are spoken before the add-on bridge could handle them. The view
 * remembers the address last navigated to as the current page: NavigatePage sets it and an online
 * look-up clears it. LookUpInAddOn compares against it to choose between a script call and a fresh
 * navigation. Load progress is relayed through one signal.
 */
#include "lookup/results/views/INetBrowser.h"

#include "engine/support/AppLog.h"
#include "lookup/panels/LookupViewHost.h"
#include "lookup/results/core/ResultLinks.h"
#include "lookup/results/views/WebViewKeyWatch.h"
#include "platform/ui/text/WidgetText.h"

using platform::webhost::AddOnBridgeOptions;
using platform::webhost::AddOnPage;

// The online browser's page: "play:" speaks before the bridge sees it, and page dialogs are
// silent (an alert is ignored; confirm and prompt answer Cancel).
class CINetBrowser::INetPage : public AddOnPage {
public:
    INetPage(CINetBrowser& browser, LookupViewHost& host, const CString& installationFolder)
        : AddOnPage(browser, AddOnBridgeOptions{installationFolder, false, false}, &browser),
          host_(host) {}

protected:
    void OnRequest(const QString& address) override {
        CString text = FromQString(address);
        // Only "play:" is taken here; every other request, "qn-lookup:" included, goes on to the
        // bridge unchanged.
        if (!IsSpeakLink(text)) {
            AddOnPage::OnRequest(address);
            return;
        }
        // ClassifyResultLink is used just for its word. A word that does not decode is dropped
        // silently, and the request still never reaches the bridge.
        if (std::optional<CString> word = ClassifyResultLink(text).word) {
            host_.SpeakWord(*word);
        }
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    // Returning false answers the dialog with Cancel.
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }

private:
    LookupViewHost& host_;
};

CINetBrowser::CINetBrowser(LookupViewHost& host, const CString& installationFolder, QWidget* parent)
    : QWebEngineView(parent), m_strInstallationFolder(installationFolder),
      m_pPage(new INetPage(*this, host, installationFolder)) {
    setPage(m_pPage);
    new WebViewKeyWatch(*this);
    connect(m_pPage, &QWebEnginePage::loadProgress, this, &CINetBrowser::loadProgressChanged);
    // 100 is reported whether the load succeeded or failed, so a listener always sees the end of a
    // load.
    connect(m_pPage, &QWebEnginePage::loadFinished, this,
            [this](bool) { emit loadProgressChanged(100); });
}

CINetBrowser::~CINetBrowser() = default;

void CINetBrowser::SetUnreachablePage(const std::string& utf8Html) {
    m_pPage->SetUnreachablePage(utf8Html);
}

void CINetBrowser::NavigatePage(const CString& url) {
    m_pPage->NavigatePage(url);
    // The address is recorded exactly as given. LookUpInAddOn later compares it ignoring case.
    m_strCurrentPage = url;
}

void CINetBrowser::SearchWord(const CString& word) {
    m_pPage->CallPageScript("SearchWord", {word});
}

CString CINetBrowser::GetSelectedText() const {
    return FromQString(m_pPage->selectedText());
}

bool CINetBrowser::LookUpOnline(const CString& urlTemplate, const CString& word, CAppLog* log) {
    CString why;
    std::optional<CString> address = OnlineDictionaryAddress(urlTemplate, word, why);
    if (!address) {
        if (log != nullptr) {
            log->Write(why);
        }
        return false;
    }
    m_pPage->load(QUrl(ToQString(*address)));
    // Clearing the current page makes the next add-on look-up navigate, even to the address that
    // was shown before.
    m_strCurrentPage.Empty();
    return true;
}

void CINetBrowser::LookUpInAddOn(const CString& pageAddress, const CString& word) {
    CString address = AddOnPageAddress(pageAddress, m_strInstallationFolder);
    // An empty current page never matches, so at the start and after an online look-up the add-on
    // page is always loaded anew. The address compared is the one after AddOnPageAddress, so the
    // same relative path always maps to the same joined address.
    if (!m_strCurrentPage.IsEmpty() && m_strCurrentPage.CompareNoCase(address) == 0) {
        SearchWord(word);
    } else {
        NavigatePage(address);
    }
}
