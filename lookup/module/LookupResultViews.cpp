/*
 * Holds the look-up window's two result areas. The local view shows pages built through the result
 * template loaded at construction, and the online browser loads online-dictionary and add-on
 * addresses. Most toolbar calls pass straight to one or the other. Construction starts the local
 * view on the template's address with its initial page; a template that fails to load clears the
 * template file and uses about:blank. Both views are held through QPointer because the window that
 * owns them may delete them first. Saving writes the local view's shown result when there is one,
 * and otherwise the browser's own page.
 */
#include "lookup/module/LookupResultViews.h"

#include "engine/words/WordEntry.h"
#include "lookup/app/LookupApp.h"
#include "lookup/results/core/LocalResult.h"
#include "lookup/results/views/PageTextSource.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/PageSaveFile.h"
#include "suite/UnreachablePage.h"

#include <QUrl>

CLookupResultViews::CLookupResultViews(LookupViewHost& host, CLookupApp& app)
    : m_app(app), m_pLocal(new CResultView(host)),
      m_pOnline(new CINetBrowser(host, app.m_strInstallationFolder)) {
    // On failure the application's template settings are changed too, so other users of them see
    // the blank address.
    if (!m_template.Load(m_app.m_strResultTemplateFile)) {
        m_app.m_strResultTemplateFile.Empty();
        m_app.m_strResultTemplateUrl = "about:blank";
    }
    // The template address is loaded first, and the initial result page is then handed to the
    // local view.
    m_pLocal->Navigate(m_app.m_strResultTemplateUrl);
    m_pLocal->SetResultHtml(InitialResultPage(m_template));
}

CLookupResultViews::~CLookupResultViews() {
    // The views go while the window they call still stands.
    delete m_pLocal;
    delete m_pOnline;
}

QWidget* CLookupResultViews::LocalView() {
    return m_pLocal;
}

QWidget* CLookupResultViews::OnlineView() {
    return m_pOnline;
}

void CLookupResultViews::BuildLocalResult(const CString& word, const CancelFlag& cancel) {
    // Calls the free function of the same name, passing cancel by address so it can be polled
    // during the look-up.
    LocalResult result =
        ::BuildLocalResult(m_app.GetDictManager(), m_template, m_app.m_lookUpGroups, word, &cancel);
    // A cancelled look-up (the window is going) shows nothing.
    if (cancel == 0) {
        m_pLocal->SetResultHtml(result.page);
    }
}

void CLookupResultViews::LookUpOnline(const COnlineDictRecord& dictionary, const CString& word) {
    // Names and words are held in code page 936 and are converted to UTF-8 to join the UTF-8
    // literal text.
    const std::string name = platform::Cp936ToUtf8(dictionary.m_strName.view());
    // Set before each look-up, so the page always names the current dictionary and word.
    m_pOnline->SetUnreachablePage(UnreachablePaneHtml(name, "这里显示在线词典“" + name + "”对“" +
                                                                platform::Cp936ToUtf8(word.view()) +
                                                                "”的查询结果。"));
    m_pOnline->LookUpOnline(dictionary.m_strURL, word, &m_app.GetLog());
}

void CLookupResultViews::LookUpAddOn(const CAddOnRecord& addOn, const CString& word) {
    const std::string name = platform::Cp936ToUtf8(addOn.m_strName.view());
    m_pOnline->SetUnreachablePage(UnreachablePaneHtml(name, "这里显示插件“" + name + "”的页面。"));
    m_pOnline->LookUpInAddOn(addOn.m_strURL, word);
}

CString CLookupResultViews::OnlineLocation() const {
    // Returned fully encoded, so non-ASCII characters come back as percent escapes.
    return FromQString(m_pOnline->url().toString(QUrl::FullyEncoded));
}

void CLookupResultViews::ExecCopy() {
    m_pLocal->ExecCopy();
}

void CLookupResultViews::ShowFindDialog() {
    m_pLocal->ShowFindDialog();
}

void CLookupResultViews::GoBack() {
    m_pOnline->back();
}

void CLookupResultViews::GoForward() {
    m_pOnline->forward();
}

void CLookupResultViews::Refresh() {
    m_pOnline->reload();
}

void CLookupResultViews::Navigate(const CString& address) {
    // The typed address is read leniently, so a bare host name still loads.
    m_pOnline->load(QUrl::fromUserInput(ToQString(address)));
}

CString CLookupResultViews::OnlineSelectedText() const {
    return m_pOnline->GetSelectedText();
}

bool CLookupResultViews::ShowIndexEntry(CDictFile& dictionary, const CString& word) {
    return ::ShowIndexEntry(*m_pLocal, m_app.GetDictManager(), m_template, dictionary, word);
}

std::unique_ptr<ScreenTextSource>
CLookupResultViews::MakePageTextSource(QWidget* view, ScreenTextSource::Answer answer) {
    // A widget that is not a web view gives null, so the caller gets no text source.
    auto* page = qobject_cast<QWebEngineView*>(view);
    return page != nullptr ? std::make_unique<PageTextSource>(*page, std::move(answer)) : nullptr;
}

void CLookupResultViews::SavePage(QWidget* view, QWidget* owner) {
    auto* webView = qobject_cast<QWebEngineView*>(view);
    if (webView == nullptr) {
        return;
    }
    FileDialogRequest request;
    request.open = false;
    request.filter = Cp936Text("网页文件(*.htm;*.html)|*.htm;*.html||");
    request.defaultExtension = "htm";
    request.overwritePrompt = true;
    CString path;
    // A cancelled file choice saves nothing and reports nothing.
    if (!UiServices::Current().ChooseFile(owner, request, path)) {
        return;
    }
    // The local view shows its result in the template's page, whose file holds none of it.
    const std::optional<CString> result =
        webView == m_pLocal ? m_pLocal->ShownResult() : std::nullopt;
    CString failure;
    if (!(result ? platform::webhost::WritePageFile(path, result->view(), failure)
                 : platform::webhost::SavePageToFile(*webView->page(), path, failure))) {
        // The reason from the writer is added on a new line only when it said one.
        ShowError(UiServices::Current(), owner,
                  Cp936Text("保存网页失败!") +
                      (failure.IsEmpty() ? CString() : CString("\n") + failure));
    }
}

void CLookupResultViews::OnLocalCommand(UINT id) {
    m_pLocal->OnCommand(id);
}

// The browser is the connection's context, so progress calls stop once it is deleted.
void CLookupResultViews::SetProgressCall(std::function<void(int)> progress) {
    // The progress reaches the window as a posted message would.
    QObject::connect(m_pOnline, &CINetBrowser::loadProgressChanged, m_pOnline, std::move(progress),
                     Qt::QueuedConnection);
}
