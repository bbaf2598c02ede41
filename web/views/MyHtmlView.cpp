/*
 * A browse view over a live page. The constructor wires up press watching, the page's new-window
 * and request callbacks, Enter in the address bar, and the copy, find, select-all and save
 * commands. Finished navigations record a typed address once and apply the first-page zoom. A page
 * request acts only when the user has just clicked. Own-scheme addresses become internal links
 * that run on the analyzer frame. A site link clicked on a page from disk opens through
 * OnNewWindow, which opens a new browse document of the web template and hands its page back.
 */
#include "web/views/MyHtmlView.h"

#include "engine/manager/DictManager.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/dialogs/FindReplaceDialog.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/PressWatcher.h"
#include "platform/webhost/WebHost.h"
#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "seams/AnalyzerPane.h"
#include "seams/CommandIds.h"
#include "seams/MainAppServices.h"
#include "web/commands/WebCommands.h"
#include "web/core/PageSave.h"
#include "web/views/ViewPage.h"

#include <QWebEngineView>

using namespace program_ids;

using platform::webhost::InternalLink;

namespace {} // namespace

CMyHtmlView::CMyHtmlView(MainAppServices& app, platform::webhost::UserPresses::Clock clock)
    : LivePageView(app, false, "网页浏览:"), m_presses(std::move(clock)), m_find(GetPage()) {
    // The watcher records the browser's presses into m_presses, which OnNewWindow and
    // OnPageRequest consult before letting the page act.
    new platform::webhost::PressWatcher(*GetBrowser(), m_presses);
    GetPage().SetWindowRequest([this] { return OnNewWindow(); });
    connect(&GetPage().mirror(), &platform::webhost::LivePage::requestMade, this,
            &CMyHtmlView::OnPageRequest);

    // Returning false from OnAddressEnter (Ctrl held) leaves the address to the application
    // instead of navigating here.
    MapNotifyOf<NMCOMBOEXECUTE>(CBN_EXECUTE, ID_ADDRESS_BAR,
                                [this](const NMCOMBOEXECUTE& notify, LRESULT& result) {
                                    return OnAddressEnter(notify, result);
                                });
    MapCommand(ID_EDIT_FIND, &CMyHtmlView::OnEditFind);
    MapCommand(ID_EDIT_COPY, [this] { GetPage().triggerAction(QWebEnginePage::Copy); });
    MapUpdate(ID_EDIT_COPY, [this](CCmdUI* cmdUI) { cmdUI->Enable(GetPage().hasSelection()); });
    MapCommand(ID_EDIT_SELECT_ALL, [this] { GetPage().triggerAction(QWebEnginePage::SelectAll); });
    // Save and Save As both save the whole page. They are enabled only while the wait dialog
    // exists and the page is not loading, since SaveWebPage returns false without that dialog.
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        MapCommand(id, [this] { SaveWebPage(); });
        MapUpdate(
            id, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_app.m_pSaveHtmlWaitDlg && !IsLoading()); });
    }
}

CMyHtmlView::~CMyHtmlView() = default;

// Navigates only in browse mode, to the address the application set before opening the document.
// OnNewWindow sets that address to about:blank and clears edit mode before opening, so a new
// window's view starts blank.
void CMyHtmlView::OnInitialUpdate() {
    LivePageView::OnInitialUpdate();
    if (!m_app.m_bWebEditMode) {
        Navigate(m_app.m_strUrlToOpen);
    }
}

void CMyHtmlView::OnGoBack() {
    GetPage().triggerAction(QWebEnginePage::Back);
}

void CMyHtmlView::OnGoForward() {
    GetPage().triggerAction(QWebEnginePage::Forward);
}

void CMyHtmlView::OnStopLoading() {
    GetPage().triggerAction(QWebEnginePage::Stop);
}

void CMyHtmlView::OnRefresh() {
    GetPage().triggerAction(QWebEnginePage::Reload);
}

void CMyHtmlView::Zoom(int level) {
    GetPage().setZoomFactor(platform::webhost::ZoomFactorOfLevel(level));
}

void CMyHtmlView::OnAddFavorite() {
    CString name = web::SanitizeFileName(FromQStringNearest(GetPage().title()));
    name.Trim();
    // Repeats until the name plus ".url" passes IsSafeFileName, or returns when the user cancels.
    // The name is trimmed before it is proposed and after each entry.
    for (;;) {
        if (!UiServices::Current().InputText(window(), Cp936Text("添加收藏夹"), Cp936Text("名称:"),
                                             name)) {
            return;
        }
        name.Trim();
        if (platform::IsSafeFileName(name + ".url")) {
            break;
        }
        UiServices::Current().MessageBox(window(), Cp936Text("名称无效，请重新输入。"),
                                         Cp936Text("提示"), MB_OK | MB_ICONWARNING);
    }
    const CString path = m_app.GetFavoritesFolder() + name + ".url";
    const CString text = platform::webhost::InternetShortcutText(GetLocationURL());
    // Any favourite of the same name is replaced. On failure an error box is shown and the
    // application is not told of the file.
    if (!platform::ReplaceFileAtomically(path, text.view()).IsOk()) {
        ShowError(UiServices::Current(), window(), Cp936Text("添加收藏夹失败!"));
        return;
    }
    m_app.OnFavoriteAdded(path);
}

void CMyHtmlView::OnNavigateComplete(const QUrl& url, bool ok) {
    // m_bRecordNextUrl is set by OnAddressEnter and cleared only by a successful completion other
    // than about:blank, so a blank page loaded first does not use up the recording.
    if (ok && m_app.m_bRecordNextUrl &&
        url.toString().compare(QStringLiteral("about:blank"), Qt::CaseInsensitive) != 0) {
        m_app.m_bRecordNextUrl = false;
        m_app.AddUrlHistory(GetLocationURL());
    }
    // The zoom is applied only on this view's first completion, and only when FirstPageZoomLevel
    // gives a level for the HTML font size option.
    if (m_bFirstNavigation) {
        m_bFirstNavigation = false;
        if (std::optional<int> level = platform::webhost::FirstPageZoomLevel(
                m_app.GetDictManager().Options().HtmlFontSize)) {
            Zoom(*level);
        }
    }
}

void CMyHtmlView::OnTitleChange(const QString& title) {
    // The address box is refreshed only when this view's analyzer pane is the active one, so a
    // background view does not overwrite it.
    if (GetAnalyzerPane() != nullptr && m_app.GetActiveAnalyzerView() == GetAnalyzerPane()) {
        ShowAddress();
    }
    LivePageView::OnTitleChange(title);
}

bool CMyHtmlView::OnAddressEnter(const NMCOMBOEXECUTE& notify, LRESULT& result) {
    // The result is 1 on every path. A missing combo box or a refused local page is consumed
    // without navigating.
    result = 1;
    if (notify.combo == nullptr) {
        return true;
    }
    if (notify.ctrlDown) {
        // The application opens the address as a new browse document.
        return false;
    }
    if (m_app.RefuseMissingLocalPage(notify.text)) {
        return true;
    }
    Navigate(notify.text);
    m_app.m_bRecordNextUrl = true;
    return true;
}

QWebEnginePage* CMyHtmlView::OnNewWindow() {
    // Refused unless m_presses allows it (told whether the page is idle) and the web template
    // exists.
    if (!m_presses.AllowNewWindow(!IsLoading()) || m_app.GetWebTemplate() == nullptr) {
        return nullptr;
    }
    // These are read by the new view's OnInitialUpdate, so they must be set before
    // OpenDocumentFile.
    m_app.m_strUrlToOpen = "about:blank";
    m_app.m_bWebEditMode = false;
    CDocument* document = m_app.GetWebTemplate()->OpenDocumentFile(CString());
    if (document == nullptr) {
        return nullptr;
    }
    // Returns the page of the document's first browse view, or null when it has none.
    for (CView* view : document->GetViews()) {
        if (auto* browse = dynamic_cast<CMyHtmlView*>(view)) {
            return &browse->GetPage();
        }
    }
    return nullptr;
}

void CMyHtmlView::OnPageRequest(const QString& address, bool clicked) {
    // A page's script cannot run the program's commands: only a link the user just clicked.
    if (!clicked || !m_presses.RecentPress()) {
        return;
    }
    if (!platform::webhost::IsOwnSchemeAddress(address)) {
        // A page from the disk opens no window on a site itself: the link the user clicked for
        // one opens in a new view.
        const QUrl site(address);
        // Acts only when the current page is a local file and the target is http or https; every
        // other case does nothing.
        if (platform::webhost::FileOfLocalPage(GetPage().url()).isEmpty() ||
            (site.scheme() != QLatin1String("http") && site.scheme() != QLatin1String("https"))) {
            return;
        }
        // Queued like the internal link below, so the new document opens after this request has
        // returned.
        QMetaObject::invokeMethod(
            this,
            [this, site] {
                if (QWebEnginePage* window = OnNewWindow()) {
                    window->setUrl(site);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    const InternalLink link = platform::webhost::InternalLinkOf(FromQString(address));
    // The request comes inside the page's message to the program; the command, which may wait
    // for the page's next messages, runs after it.
    QMetaObject::invokeMethod(
        this, [this, link] { RunInternalLink(link); }, Qt::QueuedConnection);
}

void CMyHtmlView::RunInternalLink(InternalLink link) {
    // Nothing runs without an analyzer frame. AnalyseAll starts the analysis only if it has not
    // started, while both remark links run each time.
    if (GetAnalyzerPane() == nullptr || GetAnalyzerPane()->GetFrame() == nullptr) {
        return;
    }
    AnalyzerFrame& frame = *GetAnalyzerPane()->GetFrame();
    switch (link) {
    case InternalLink::AnalyseAll:
        if (!frame.IsAnalysisStarted()) {
            frame.OnAnalyseWords();
        }
        break;
    case InternalLink::RemarkAll:
        frame.OnRemarkAll();
        break;
    case InternalLink::RemarkSelect:
        frame.OnRemarkSelection();
        break;
    case InternalLink::None:
        break;
    }
}

bool CMyHtmlView::SaveWebPage() {
    auto* wait = MainAppServices::DialogAs<CSaveHtmlWaitDlg>(m_app.m_pSaveHtmlWaitDlg);
    if (wait == nullptr) {
        return false;
    }
    // Brings the page's edits into its model before saving. True only for the Saved outcome.
    SyncPage();
    return web::SaveWebPage(GetHost(), *wait, window()) == web::SaveWebPageOutcome::Saved;
}

void CMyHtmlView::OnEditFind() {
    // The dialog starts with the page's selected text and searches through m_find.
    CFindReplaceDialog::Show(window(), this, &m_find, false, GetPage().selectedText());
}
