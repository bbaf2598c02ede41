#pragma once

#include "platform/base/text/String.h"
#include "platform/webhost/AddOnPage.h"

#include <string>

#include <QWebEngineView>

class CAppLog;
class LookupViewHost;

// The look-up window's online browser: shows online dictionaries and add-on pages, with the page
// scripts on. Its page is an add-on page whose bridge answers only the add-on pages installed in
// the installation folder ("qn-LoadDll://", "qn-Func://", "qn-GetWeb://" of web pages; no
// "qn-GetText://"; "qn-mini://" and "qn-html://" are only cancelled); "play:" speaks a word from
// any page. Page dialogs are never shown and new windows open in the desktop's browser.
class CINetBrowser : public QWebEngineView, private platform::webhost::AddOnPaneHost {
    Q_OBJECT
public:
    CINetBrowser(LookupViewHost& host, const CString& installationFolder,
                 QWidget* parent = nullptr);
    ~CINetBrowser() override;

    // Shows an add-on page (an address, or a local file's path) and makes it the current page.
    void NavigatePage(const CString& url);
    // Calls the page's script function "SearchWord" with the word.
    void SearchWord(const CString& word);
    // The address last given to NavigatePage; empty after an online dictionary was shown.
    const CString& CurrentPage() const { return m_strCurrentPage; }
    // The selected text of the page in code page 936; empty without a selection.
    CString GetSelectedText() const;

    // The online and add-on look-ups of the look-up window. An online dictionary's address is
    // the template with the word put in (ResultLinks.h); when that is no web address nothing
    // navigates, the log says why, and the result is false. An add-on page whose address equals
    // the current page (ignoring case) gets the word through "SearchWord"; another is navigated
    // to, and the word is not handed over.
    bool LookUpOnline(const CString& urlTemplate, const CString& word, CAppLog* log);
    void LookUpInAddOn(const CString& pageAddress, const CString& word);

    platform::webhost::AddOnPage& Page() const { return *m_pPage; }
    // The page (UTF-8 HTML) shown in place of the engine's own when a page cannot be loaded (no
    // connection, a host that does not resolve, a missing file); none shows the engine's.
    void SetUnreachablePage(const std::string& utf8Html);

signals:
    // The load's progress in percent, and 100 when a load ends.
    void loadProgressChanged(int percent);

private:
    class INetPage;

    // AddOnPaneHost: the options leave these unused ("qn-mini://", "qn-html://" and
    // "qn-GetText://" do nothing here).
    void ShowMiniBrowser(const CString&) override {}
    void OpenWebPage(const CString&) override {}
    std::optional<CString> DocumentText(platform::webhost::DocumentTextRequest) override {
        return std::nullopt;
    }

    CString m_strInstallationFolder;
    platform::webhost::AddOnPage* m_pPage;

    CString m_strCurrentPage;
};
