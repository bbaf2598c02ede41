#pragma once

#include "platform/webhost/PageFind.h"
#include "platform/webhost/WebViewRules.h"
#include "web/views/LivePageView.h"

struct NMCOMBOEXECUTE;

// The browse view of a web document (template 133 in browse mode): the page with the usual
// navigation commands, zoom, find, print and favourites, keeping the main frame's address box in
// step, recording typed addresses once their page has loaded, letting the page open windows only
// shortly after a press of the user and opening them as new browse documents, and turning the
// three internal links into the frame's analyse and annotate commands.
class CMyHtmlView : public LivePageView {
    Q_OBJECT

public:
    // clock: when presses happen, for the new-window and link rules (tests give their own).
    explicit CMyHtmlView(MainAppServices& app, platform::webhost::UserPresses::Clock clock =
                                                   std::chrono::steady_clock::now);
    ~CMyHtmlView() override;

    void OnInitialUpdate() override;

    // SourceView: the browse commands routed by the frame.
    void OnGoBack() override;
    void OnGoForward() override;
    void OnStopLoading() override;
    void OnRefresh() override;
    void Zoom(int level) override;
    // Command 32925: a favourites file (".url") of the page in the favourites folder, under a name
    // the user confirms (the page's title proposed).
    void OnAddFavorite() override;

    // Command 57603 and 57604: saves the page with its resources. True when it was saved.
    bool SaveWebPage();
    void OnEditFind();

    platform::webhost::UserPresses& GetPresses() { return m_presses; }
    bool m_bFirstNavigation = true;

protected:
    void OnNavigateComplete(const QUrl& url, bool ok) override;
    void OnTitleChange(const QString& title) override;

private:
    bool OnAddressEnter(const NMCOMBOEXECUTE& notify, LRESULT& result);
    QWebEnginePage* OnNewWindow();
    void OnPageRequest(const QString& address, bool clicked);
    void RunInternalLink(platform::webhost::InternalLink link);

    platform::webhost::UserPresses m_presses;
    platform::webhost::PageFind m_find;
};
