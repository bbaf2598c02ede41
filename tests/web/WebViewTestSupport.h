#pragma once

#include "engine/support/AppLog.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/View.h"
#include "seams/MainAppServices.h"
#include "tests/support/ui/ScriptedUiServices.h"
#include "tests/support/web/WebTestEnvironment.h"
#include "tests/web/NullAnalyzerPane.h"
#include "tests/web/WebTestFixture.h"
#include "web/views/LivePageView.h"

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QString>
#include <QVariant>

class QWebEnginePage;

namespace web_views_test {

using ::RunPageScript;

// The frame around the analyser: records the commands the page's internal links run.
class TestFrame : public AnalyzerFrame {
public:
    void OnAnalysisEnded() override {}
    bool IsAnalysisStarted() const override { return analysisStarted; }
    void OnAnalyseWords() override {
        calls.push_back("analyse");
        analysisStarted = true;
    }
    void OnRemarkAll() override { calls.push_back("remark all"); }
    void OnRemarkSelection() override { calls.push_back("remark selection"); }

    std::vector<std::string> calls;
    bool analysisStarted = false;
};

// The analyser pane below a view: records the words looked for in its lists.
class TestPane : public CView, public web_test::NullAnalyzerPane {
public:
    CView* GetView() override { return this; }
    void FindWordInLists(const CString& word) override { found.push_back(word); }

    std::vector<CString> found;
};

// The web template of the tests: each new document gets a browse view of its own, shown as a
// window (no frame).
class TestWebTemplate : public CDocTemplate {
public:
    explicit TestWebTemplate(MainAppServices& app);
    ~TestWebTemplate() override;
    CDocument* OpenDocumentFile(const CString& path, bool makeVisible = true) override;
    void SetDefaultTitle(CDocument*) override {}

    std::vector<std::unique_ptr<CView>> views;

private:
    MainAppServices& app_;
};

// The application as the views see it, over the fixture installation's manager.
class TestApplication : public MainAppServices {
public:
    explicit TestApplication(CDictManager& manager);
    ~TestApplication() override;

    CDictManager& GetDictManager() override { return manager_; }
    CAppLog& GetLog() override { return log_; }
    bool AddToDictionary(const CString& word, const CString&, const CString&,
                         const CString&) override {
        queued.push_back(word);
        return true;
    }
    CDocument* OpenWebPage(const CString&) override { return nullptr; }
    void AddUrlHistory(const CString& url) override { history.push_back(url); }
    QComboBox* GetAddressCombo() override { return &address; }
    AnalyzerPane* GetActiveAnalyzerView() override { return activePane; }
    CDocTemplate* GetWebTemplate() override { return &webTemplate; }
    void SetFocusedSource(SourceView*) override {}
    const CString& GetInstallationFolder() const override { return folder_; }
    CString GetFavoritesFolder() const override { return favorites; }
    void OnFavoriteAdded(const CString& path) override { addedFavorites.push_back(path); }

    std::vector<CString> queued;
    std::vector<CString> history;
    QComboBox address;
    AnalyzerPane* activePane = nullptr;
    TestWebTemplate webTemplate{*this};
    CString favorites;
    std::vector<CString> addedFavorites;

private:
    CDictManager& manager_;
    CAppLog log_;
    CString folder_;
};

// A view of the fixture installation with its pane and frame, shown offscreen at 800 x 600.
class WebViewTest : public web_test::WebInstallation {
protected:
    WebViewTest();
    ~WebViewTest() override;

    // Shows the view (the pane and frame attached) and waits for its first page's model.
    void Show(LivePageView& view);
    // Loads the HTML into the view's page at the test origin and waits for its model.
    void Load(LivePageView& view, const QString& html);
    // Waits until the view's model holds the page's last changes.
    void Sync(LivePageView& view);
    // The enabled state and the check mark that the view's update handler gives the command.
    struct CommandState {
        bool enabled = false;
        int check = 0;
    };
    CommandState UpdateOf(LivePageView& view, UINT id);
    // The page's text as its own script reads it.
    QString PageText(LivePageView& view);

    ScriptedUiServices services;
    TestApplication app{manager};
    TestPane pane;
    TestFrame frame;
};

} // namespace web_views_test
