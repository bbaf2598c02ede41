#pragma once

#include "engine/config/DictOptions.h"
#include "lookup/app/LookupApp.h"
#include "lookup/panels/LookupPanels.h"
#include "lookup/window/LookupDialog.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/lookup/FakeTrayHost.h"
#include "tests/support/SampleInstallationFolders.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QResizeEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace lookup_test {

// A widget that records the widths it was given.
class WidthRecorder : public QWidget {
public:
    std::vector<int> widths;

protected:
    void resizeEvent(QResizeEvent* event) override {
        widths.push_back(event->size().width());
        QWidget::resizeEvent(event);
    }
};

// A top panel whose source, word box and history the test sets and reads.
class FakeTopPanel : public LookupTopPanel {
public:
    FakeTopPanel() {
        addOns.push_back(std::make_unique<CAddOnRecord>());
        addOns[0]->m_strURL = "addon/page.htm";
        onlineDicts.push_back(std::make_unique<COnlineDictRecord>());
        onlineDicts[0]->m_strURL = "https://dict.example/?q=::WORD";
    }
    QWidget* Widget() override { return widget; }
    int SelectedSource() const override { return source; }
    const CAddOnRecord* AddOn(int index) const override {
        return index >= 0 && index < static_cast<int>(addOns.size()) ? addOns[index].get()
                                                                     : nullptr;
    }
    const COnlineDictRecord* OnlineDict(int index) const override {
        return index >= 0 && index < static_cast<int>(onlineDicts.size()) ? onlineDicts[index].get()
                                                                          : nullptr;
    }
    void SetWord(const CString& text) override { word = text; }
    void AddToHistory(const CString& text) override { history.push_back(text); }
    void UpdateNavButtons() override { ++navUpdates; }
    void FocusWordBox() override {}
    void FillSourceList() override { ++sourceListFills; }

    WidthRecorder* widget = new WidthRecorder; // the dialog's child once handed in
    int source = 1001;
    CAddOnArray addOns;
    COnlineDictArray onlineDicts;
    CString word;
    std::vector<CString> history;
    int navUpdates = 0;
    int sourceListFills = 0;
};

// Records what the window asks of its left panel.
class FakeLeftPanel : public LookupLeftPanel {
public:
    QWidget* Widget() override { return widget; }
    void LocateWord(const CString& text) override { calls.push_back("locate " + text.str()); }
    void ReloadIndexLists() override { calls.push_back("reload"); }

    QWidget* widget = new QWidget;
    std::vector<std::string> calls;
};

// Result views whose local look-up waits until the test lets it finish (or it is cancelled).
class FakeResultViews : public LookupResultViews {
public:
    QWidget* LocalView() override { return local; }
    QWidget* OnlineView() override { return online; }
    void BuildLocalResult(const CString& word, const CancelFlag& cancel) override {
        {
            const std::lock_guard lock(wordsLock);
            localWords.push_back(word);
        }
        ++runs;
        while (!finish && cancel == 0) {
            std::this_thread::yield();
        }
    }
    // The words of the local look-ups started, in order.
    std::vector<CString> LocalWords() {
        const std::lock_guard lock(wordsLock);
        return localWords;
    }
    void LookUpOnline(const COnlineDictRecord& dictionary, const CString& word) override {
        calls.push_back("online " + dictionary.m_strURL.str() + " " + word.str());
    }
    void LookUpAddOn(const CAddOnRecord& addOn, const CString& word) override {
        calls.push_back("addon " + addOn.m_strURL.str() + " " + word.str());
    }
    CString OnlineLocation() const override { return location; }
    void ExecCopy() override { calls.push_back("copy"); }
    void ShowFindDialog() override { calls.push_back("find"); }
    void GoBack() override { calls.push_back("back"); }
    void GoForward() override { calls.push_back("forward"); }
    void Refresh() override { calls.push_back("refresh"); }
    void Navigate(const CString& address) override { calls.push_back("navigate " + address.str()); }
    CString OnlineSelectedText() const override { return selection; }
    bool ShowIndexEntry(CDictFile&, const CString& word) override {
        calls.push_back("entry " + word.str());
        return true;
    }
    // A page source that answers at once with pageText, and records the view it was made for.
    std::unique_ptr<ScreenTextSource> MakePageTextSource(QWidget* view,
                                                         ScreenTextSource::Answer answer) override {
        class PageSource : public ScreenTextSource {
        public:
            PageSource(FakeResultViews& views, QWidget* view, Answer answer)
                : views_(views), view_(view), answer_(std::move(answer)) {}
            void Start(const CaptureRequest&, unsigned id) override {
                views_.pageCaptures.push_back(view_);
                answer_(id, !views_.pageText.IsEmpty());
            }
            CString Text() const override { return views_.pageText; }
            void End() override {}

        private:
            FakeResultViews& views_;
            QWidget* view_;
            Answer answer_;
        };
        return std::make_unique<PageSource>(*this, view, std::move(answer));
    }
    void SavePage(QWidget* view, QWidget*) override {
        calls.push_back(view == local ? "save local" : "save online");
    }

    QWidget* local = new QWidget;
    QWidget* online = new QWidget;
    std::atomic<int> runs{0}; // local look-ups started
    std::mutex wordsLock;
    std::vector<CString> localWords; // under wordsLock: the look-ups run on their worker
    std::atomic<bool> finish{false};
    std::vector<std::string> calls;
    CString location = "https://dict.example/?q=apple";
    CString selection; // the online page's selected text
    CString pageText = "brown fox";
    std::vector<QWidget*> pageCaptures; // the views whose page a capture asked
};

// A start of the look-up program on a copy of the sample installation, in folders of its own:
// QUORIN_HOME (the installation), QUORIN_CONFIG_DIR (the registry store), QUORIN_RUNTIME_DIR
// (shared memory, single instance) and XDG_DATA_HOME (installed fonts). Questions are answered
// from a script; the tray is a fake.
class LookupTest : public ::testing::Test {
protected:
    LookupTest() { home_ = UseSampleInstallation(folder_, QUORIN_SAMPLE_INSTALLATION); }
    ~LookupTest() override { app_.reset(); }

    // Starts the program with these arguments.
    bool Start(std::vector<std::string> arguments = {}) {
        LookupAppSettings settings;
        settings.arguments = std::move(arguments);
        settings.programsFolder = programsFolder_;
        settings.resultsModule = resultsModule_;
        settings.makeTrayHost = [this] { return std::make_unique<FakeTrayHost>(tray_); };
        app_ = std::make_unique<CLookupApp>(std::move(settings));
        return app_->InitInstance();
    }

    CLookupApp& App() { return *app_; }
    CLookupDlg& Dialog() { return *app_->GetLookupDlg(); }
    bool Run(UINT id) { return Dialog().RouteCommand(id); }
    // Sizes the window so that its client area (inside the skinned frame) has that size.
    void ResizeClient(int width, int height) {
        Dialog().resize(QSize(width, height) + Dialog().size() - Dialog().Client()->size());
    }
    std::string ConfigPath() const { return home_ + "/tambel.cfg"; }

    TemporaryFolder folder_;
    std::string home_;
    CString programsFolder_;    // empty: the test program's folder
    std::string resultsModule_; // empty: no result views unless a test hands some in
    std::shared_ptr<FakeTray> tray_ = std::make_shared<FakeTray>();
    ScriptedUiServices services_;
    std::unique_ptr<CLookupApp> app_;
};

} // namespace lookup_test
