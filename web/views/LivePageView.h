#pragma once

#include "platform/ui/documents/View.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "seams/AnalysisSource.h"
#include "seams/SourceView.h"
#include "web/commands/WebCommands.h"
#include "web/core/HtmlPageHost.h"
#include "web/core/HtmlRemarkEngine.h"

#include <cstdint>
#include <memory>
#include <optional>

#include <QUrl>

class MainAppServices;
class QPoint;
class QWebEngineView;
class ViewPage;

// What the browse view and the edit view share: a live page in a web engine view, mirrored into
// the HTML model that the annotation engine works on, given to the frames as the upper view and
// to the analyser as its source. Carries the word commands (32965, 32854, 32970, 33059), the
// removal toolbox's target, printing, the document's title and the address box.
//
// Commands that read the page first bring the page's last changes into the model (a bounded wait
// that takes no user input); update handlers never wait and read the model as it stands.
class LivePageView : public CView,
                     public SourceView,
                     public AnalysisSource,
                     public RemarkNavigationTarget {
    Q_OBJECT

public:
    ~LivePageView() override;

    QWebEngineView* GetBrowser() const { return m_pBrowser; }
    ViewPage& GetPage() const { return *m_pPage; }
    web::HtmlRemarkEngine& GetEngine() { return *m_pEngine; }
    HtmlPageHost& GetHost();
    // The page's address, or a local file's path, as the browser should load it.
    static QUrl AddressToUrl(const CString& address);
    void Navigate(const CString& address);
    // The page now stands for the file it was saved as: the address box and the location show
    // that file for as long as the page shows the document it showed then.
    void ShowSavedAs(const CString& path);
    // Whether the page is still loading.
    bool IsLoading() const { return m_bLoading; }
    // Brings the page's changes into the model, waiting at most timeoutMs for the page; false when
    // the page did not answer in time.
    bool SyncPage(int timeoutMs = kPageTimeoutMs);
    // How long a question to the page may wait for its answer.
    static constexpr int kPageTimeoutMs = 10000;

    // SourceView
    CView* GetView() override { return this; }
    void OnAddToDictionary() override;
    void OnDeleteRemarks() override;
    void OnFilePrint() override;
    void OnFilePrintPreview() override;
    CString GetLocationURL() const override;
    AnalysisSource* GetAnalysisSource() override { return this; }

    // AnalysisSource
    bool GetAllText(CString& text) override;
    CString GetSelectedText() override;
    void RemarkSource(int selection) override;
    bool BatchRemarkWords(const CString& groupText,
                          const std::function<std::vector<CWordEntry*>()>& makeEntries) override;
    void PrepareAnalysisRange(bool selection) override;
    void FindInSource(const CString& word) override;
    void PrepareReadRange(int mode) override;
    void FindNextInSource(const CString& word) override;
    bool GetSelectionOffsets(int& start, int& end) override;
    platform::WordSpellings SpellingsWithMarks(bool selection) override;

    // RemarkNavigationTarget: the removal toolbox's buttons.
    bool GoToNextRemark(RemarkScope& scope) override;
    bool DeleteCurrentRemark(RemarkScope& scope) override;
    bool DeleteAllRemarksInScope(RemarkScope& scope) override;

    // The view becomes its frame's active view, and the page takes the keyboard focus, when its
    // window is built.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;

protected:
    // editView: the edit view's engine and word test; titlePrefix: "网页浏览:" or "网页编辑:"
    // (UTF-8), put before the page's title in the document's title.
    LivePageView(MainAppServices& app, bool editView, const char* titlePrefix);

    bool OnCreate(CCreateContext* context) override;
    // A load of the page ended (ok: it succeeded).
    virtual void OnNavigateComplete(const QUrl& url, bool ok);
    virtual void OnTitleChange(const QString& title);
    // Sets the main frame's address box to the page's address.
    void ShowAddress();

    // The page's context menu: the web engine's own items, then the plug-in's entries.
    void ShowContextMenu(const QPoint& position);

    void OnRemarkCurrentWord();
    void OnUpdateRemarkCurrentWord(CCmdUI* cmdUI);
    void OnFindInWordList();

    MainAppServices& m_app;
    bool m_bEditView;

private:
    class PageHost;

    // True when the model holds the page being shown; for a page still loading, as far as it has
    // arrived. A model that has not come yet is asked for at once and waited for. False, with the
    // status bar saying so, while nothing of a loading page can be read.
    bool PageHasArrived();
    // Asks the page script for the model of its document now and waits for it (bounded).
    void ReadWhatHasArrived();
    // The address the page stands for: the file it was saved as, or the one the user opened.
    QUrl ShownAddress() const;

    QString m_titlePrefix;
    QWebEngineView* m_pBrowser = nullptr;
    ViewPage* m_pPage = nullptr;
    std::unique_ptr<PageHost> m_pHost;
    std::unique_ptr<web::HtmlRemarkEngine> m_pEngine;
    std::unique_ptr<remark::RemovalWait> m_removal; // "删除全部" under its wait dialog
    std::unique_ptr<web::WebRemarkNavigation> m_navigation;
    QUrl m_savedPage; // the page's address when it was saved as m_savedAs
    QUrl m_savedAs;
    bool m_bLoading = false;
    bool m_bModelArrived = false; // the model was taken from the page since its load started
};
