#pragma once

#include "platform/base/text/String.h"
#include "platform/webhost/PageFind.h"
#include "platform/webhost/WebPage.h"

#include <functional>

#include <QWebEngineView>

// One event of a CWebBrowserCtrl as its base operations notify it.
struct NMBROWSEREVENT {
    enum Code {
        BeforeNavigate = 0,
        DocumentComplete = 1,
        DownloadBegin = 2,
        ProgressChange = 3,
        DownloadComplete = 4,
        NavigateComplete = 5,
        StatusTextChange = 6,
        TitleChange = 7,
    };
    int code = BeforeNavigate;
    CString url;
    CString targetFrameName;
    // The engine gives no posted data and no headers: they stay empty.
    const unsigned char* postData = nullptr;
    int postDataSize = 0;
    CString headers;
    int progress = 0;
    int progressMax = 0;
    CString text;
    // Set by the receiver of BeforeNavigate to cancel the navigation.
    bool cancel = false;
};

// A host of one web page whose events become virtual operations: before a navigation (the main
// frame's, then FilterNavigate for every frame's), document complete, download begin and
// complete, progress, navigate complete, status text and title. The base operations notify the
// receiver set with SetNotify, which may cancel a navigation; without one nothing is sent.
//
// Addresses of the program's own schemes never load; a click on one in the main frame comes to
// OnBeforeNavigate as the link wrote it (the page script does not run in frames).
class CWebBrowserCtrl : public QWebEngineView {
public:
    explicit CWebBrowserCtrl(
        QWidget* parent = nullptr,
        platform::webhost::PageMirror mirror = platform::webhost::PageMirror::ClicksOnly);
    ~CWebBrowserCtrl() override;

    void SetNotify(std::function<void(NMBROWSEREVENT&)> notify) { m_notify = std::move(notify); }

    // Starts loading the address; the view counts as loading from now until the load ends.
    void Navigate(const CString& url);
    // True from a navigation's start (ours, or a link's that was let through) until every load
    // the engine started has finished: a load that a newer navigation cut short ends too.
    bool IsLoading() const { return m_navigationRequested || m_loadsInFlight > 0; }
    void SelectAll();
    // The engine's own copy of the selection.
    void ExecCopy();
    // Opens the program's find dialog over this page.
    void ShowFindDialog();

    platform::webhost::WebPage& Page() const { return *m_page; }

    // Whether a navigation of any frame is cancelled; the base cancels none.
    virtual bool FilterNavigate(const CString& url);
    // Whether the main frame's navigation is cancelled; the base asks the receiver.
    virtual bool OnBeforeNavigate(const CString& url, const CString& targetFrameName,
                                  const unsigned char* postData, int postDataSize,
                                  const CString& headers);
    virtual void OnDocumentComplete(const CString& url);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(int progress, int progressMax);
    virtual void OnDownloadComplete();
    virtual void OnNavigateComplete(const CString& url);
    virtual void OnStatusTextChange(const CString& text);
    virtual void OnTitleChange(const CString& text);

private:
    class BrowserPage;

    void Notify(NMBROWSEREVENT& event);
    // A navigation the engine asks about: true when it may go on.
    bool AcceptNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);

    platform::webhost::WebPage* m_page;
    platform::webhost::PageFind m_find;
    std::function<void(NMBROWSEREVENT&)> m_notify;
    // A navigation was asked for and its load has not started yet.
    bool m_navigationRequested = false;
    // Loads started and not finished.
    int m_loadsInFlight = 0;
};
