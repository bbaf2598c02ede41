#pragma once

#include "engine/config/DictOptions.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/View.h"
#include "seams/AnalyzerPane.h"
#include "seams/SourceView.h"
#include "shell/app/MainApp.h"
#include "shell/app/ShellClasses.h"
#include "shell/frames/MainFrame.h"
#include "tests/support/SampleInstallationFolders.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest.h>

namespace shell_test {

// Every call a fixture view or pane received, in order ("pane:StartAnalysis 0").
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A document of any kind: opens every file, saves nothing.
class FixtureDocument : public CDocument {
public:
    bool OnOpenDocument(const CString&) override { return true; }
    bool OnSaveDocument(const CString&) override {
        SetModifiedFlag(false);
        return true;
    }
};

// An upper view that records the frame's calls.
class FixtureSourceView : public CView, public SourceView {
public:
    explicit FixtureSourceView(std::string kind) : kind_(std::move(kind)) {
        if (kind_ == "CMyHtmlView") {
            location = "http://browse.example/page.htm";
        } else if (kind_ == "CMyHtmlEditView") {
            location = "/pages/edited.htm";
        }
        MapCommand(ID_EDIT_FIND, [this] { Calls().push_back(kind_ + ":OnEditFind"); });
    }
    CView* GetView() override { return this; }
    CString GetLocationURL() const override { return location; }
    void OnAddToDictionary() override { Calls().push_back(kind_ + ":OnAddToDictionary"); }
    void OnDeleteRemarks() override { Calls().push_back(kind_ + ":OnDeleteRemarks"); }
    void OnGoBack() override { Calls().push_back(kind_ + ":OnGoBack"); }
    void Zoom(int level) override { Calls().push_back(kind_ + ":Zoom " + std::to_string(level)); }
    bool GetCaretLineColumn(int& line, int& column) const override {
        line = caretLine;
        column = caretColumn;
        return true;
    }
    int caretLine = 0;
    int caretColumn = 1;
    CString location; // the web views' address

private:
    std::string kind_;
};

// An analyser pane with pages and a selection that tests set.
class FixturePane : public CView, public AnalyzerPane {
public:
    CView* GetView() override { return this; }
    int GetPageCount() const override { return static_cast<int>(pages.size()); }
    int GetCurrentPage() const override { return current; }
    void SelectPage(int index) override { current = index; }
    bool GetTabMenuItemText(int index, CString& text) const override {
        if (index < 0 || index >= GetPageCount()) {
            text.Empty();
            return false;
        }
        text = pages[static_cast<size_t>(index)];
        return true;
    }
    void StartAnalysis(int whole) override {
        Calls().push_back("pane:StartAnalysis " + std::to_string(whole));
    }
    void StopAnalysis() override { Calls().push_back("pane:StopAnalysis"); }
    CString GetSourceSelectedText() override { return selection; }
    CString GetSourceText() const override { return wholeText; }
    CString GetCurrentParagraph() const override { return paragraph; }
    void ReadAloud(int mode) override {
        Calls().push_back("pane:ReadAloud " + std::to_string(mode));
    }
    void PauseResumeReading() override { Calls().push_back("pane:PauseResumeReading"); }
    void StopReading() override { Calls().push_back("pane:StopReading"); }
    void FindWordInLists(const CString& word) override {
        Calls().push_back("pane:FindWordInLists " + word.str());
    }
    void RemarkSource(int whole) override {
        Calls().push_back("pane:RemarkSource " + std::to_string(whole));
    }
    bool Offers(UINT) const override { return true; }

    std::vector<CString> pages;
    int current = 0;
    CString selection;
    CString wholeText;
    CString paragraph;
};

// The document, view and pane classes of every document kind, as fixtures.
inline void RegisterFixtureClasses() {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    for (const char* document : {"CWordAnalyzerDoc", "CMyHtmlEditDoc", "CStatFileDoc"}) {
        registry.RegisterDocument<FixtureDocument>(document);
    }
    for (const char* view :
         {"CSourceRichEditView", "CMyHtmlView", "CMyHtmlEditView", "CStatFileEditView"}) {
        registry.RegisterView(view,
                              [view] { return static_cast<CView*>(new FixtureSourceView(view)); });
    }
    registry.RegisterView<FixturePane>("CWordAnalyzerView");
}

// Runs the event loop until done() or the time is up; false when the time ran out.
inline bool ProcessUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop as the program's own loop runs, waiting for events, so that the idle work
// follows activity (ProcessUntil never waits, and no idle time comes); false when the time ran
// out before done().
inline bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A start of the main program on a copy of the sample installation, in folders of its own:
// QUORIN_HOME (the installation), QUORIN_CONFIG_DIR (the registry store), QUORIN_RUNTIME_DIR
// (shared memory, single instance) and XDG_DATA_HOME (installed fonts). Questions are answered
// from a script; the timers wait an hour unless a test shortens them.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        home_ = UseSampleInstallation(folder_, QUORIN_SAMPLE_INSTALLATION);
        settings.pluginCheckMs = 3600 * 1000;
        settings.updateCheckMs = 3600 * 1000;
        settings.showSplash = false;
        settings.programName = QStringLiteral("quorin");
        Calls().clear();
        RegisterFixtureClasses();
    }
    ~ShellTest() override { app_.reset(); }

    // Edits the installation's "quorin.cfg" before the program starts.
    void EditOptions(const std::function<void(CDictOptions&, ConfigOthersTexts&)>& edit) {
        const CString path = CString(home_) + "/quorin.cfg";
        CDictOptions options;
        CString docLib, defaultFile, resultTemplate, defaultUrl;
        ConfigOthersTexts others{&docLib, &defaultFile, &resultTemplate, &defaultUrl};
        ASSERT_TRUE(ReadConfigFile(path, options, others, {}));
        edit(options, others);
        ASSERT_TRUE(WriteConfigFile(path, options, others).IsOk());
    }

    // Starts the program with these arguments; the plug-in question is not asked unless a test
    // shortens its timer.
    bool Start(std::vector<std::string> arguments = {}) {
        settings.arguments = std::move(arguments);
        app_ = std::make_unique<CMainApp>(settings);
        RegisterShellClasses(*app_);
        if (!webModule.empty()) {
            app_->UseWebModule(webModule);
        }
        return app_->InitInstance();
    }

    CMainApp& App() { return *app_; }
    CMainFrame& Frame() { return *app_->GetMainFrameWnd(); }
    std::vector<CMDIChildWnd*> Frames() {
        std::vector<CMDIChildWnd*> frames;
        for (QMdiSubWindow* window : Frame().GetMdiArea()->subWindowList()) {
            frames.push_back(dynamic_cast<CMDIChildWnd*>(window));
        }
        return frames;
    }
    // A file in the test folder, made with some text.
    std::string MakeFile(const std::string& name) {
        const std::string path = folder_ / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("An apple a day.\n", file);
        std::fclose(file);
        return path;
    }

    TemporaryFolder folder_;
    std::string home_;
    MainAppSettings settings;
    std::string webModule; // the web module Start uses; none when empty
    ScriptedUiServices services_;
    std::unique_ptr<CMainApp> app_;
};

} // namespace shell_test
