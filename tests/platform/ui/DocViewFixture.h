#pragma once

#include "platform/ui/app/WinApp.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/DocManager.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/documents/View.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

// Small classes of every kind along the command route. Each records the commands it handled in
// one shared log, under its own name, and can be given handlers from outside.
namespace docview_test {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Mixed into each class: handlers that log the target's name.
template <class Base>
class Logging : public Base {
public:
    using Base::Base;
    std::string name;

    void Handle(UINT id) {
        this->MapCommand(id, [this, id] { Log().push_back(name + ":" + std::to_string(id)); });
    }
    void HandleUpdate(UINT id, std::function<void(CCmdUI*)> update) {
        this->MapUpdate(id, std::move(update));
    }
    template <class Payload>
    void HandleNotify(int code, UINT id, std::function<bool(const Payload&, LRESULT&)> handler) {
        this->template MapNotifyOf<Payload>(code, id, std::move(handler));
    }
};

class TestDocument : public Logging<CDocument> {
public:
    TestDocument() { name = "document"; }
    ~TestDocument() override { ++destroyed; }

    // Refuses the files named ".bin", as a text document refuses a binary file.
    bool OnOpenDocument(const CString& path) override {
        return !path.str().ends_with(".bin") && CDocument::OnOpenDocument(path);
    }

    bool OnSaveDocument(const CString& path) override {
        saved.push_back(path.str());
        SetModifiedFlag(false);
        return saveSucceeds;
    }

    std::vector<std::string> saved;
    bool saveSucceeds = true;
    static inline int destroyed = 0;
};

class TestView : public Logging<CView> {
public:
    TestView() { name = "view"; }
    void OnInitialUpdate() override { ++initialUpdates; }
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override {
        if (activateView != deactiveView) {
            activations.push_back(activate);
        }
    }

    int initialUpdates = 0;
    std::vector<bool> activations;
};

class TestChildFrame : public Logging<CMDIChildWnd> {
public:
    TestChildFrame() { name = "child frame"; }
};

class TestTemplate : public Logging<CMultiDocTemplate> {
public:
    using Logging<CMultiDocTemplate>::Logging;
};

class TestMainFrame : public Logging<CMDIFrameWnd> {
public:
    TestMainFrame() { name = "main frame"; }
};

class TestApp : public Logging<CWinApp> {
public:
    explicit TestApp(const CString& title) : Logging<CWinApp>(title) { name = "application"; }
    bool OnIdle(long count) override {
        if (count == 0) {
            ++idlePasses;
        }
        return CWinApp::OnIdle(count);
    }
    int idlePasses = 0;
};

// The text template's document string.
inline const char* const kTextDocString =
    "\n\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\nRuvo Vedazuru\n"
    "\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE(*.txt)\n.txt\nquorin.Document\nquorin Document";

// An application with a main frame and one text template of the test classes, with its profile
// and runtime folder in a temporary folder and scripted questions.
class DocViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QUORIN_CONFIG_DIR", folder_.path().c_str(), 1);
        Log().clear();
        TestDocument::destroyed = 0;
        UiClassRegistry& registry = UiClassRegistry::Instance();
        registry.RegisterDocument<TestDocument>("TestDocument");
        registry.RegisterView<TestView>("TestView");
        registry.RegisterFrame<TestChildFrame>("TestChildFrame");
        app_ = std::make_unique<TestApp>("Quorin");
        app_->SetRegistryKey("Harvo\xBF\xC6\xBC\xBC");
        app_->LoadStdProfileSettings(4);
        frame_ = new TestMainFrame;
        frame_->LoadFrame(128);
        app_->SetMainWnd(frame_);
        textTemplate_ =
            new TestTemplate(129, kTextDocString, "TestDocument", "TestChildFrame", "TestView");
        textTemplate_->name = "template";
        app_->AddDocTemplate(textTemplate_);
    }

    void TearDown() override {
        delete frame_;
        app_.reset();
    }

    // Runs the event loop for the given time (timers do not count as activity).
    static void Spin(int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QMdiArea* Workspace() const { return frame_->GetMdiArea(); }
    TestView* ActiveView() const {
        CMDIChildWnd* child = frame_->MDIGetActive();
        return child != nullptr ? dynamic_cast<TestView*>(child->GetActiveView()) : nullptr;
    }

    TemporaryFolder folder_;
    ScriptedUiServices services_;
    std::unique_ptr<TestApp> app_;
    TestMainFrame* frame_ = nullptr;
    TestTemplate* textTemplate_ = nullptr;
};

} // namespace docview_test
