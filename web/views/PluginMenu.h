#pragma once

#include "platform/com/ContextMenu.h"
#include "web/core/ActivePage.h"

#include <string>
#include <vector>

class CAppLog;
class LivePageView;
class QAction;
class QMenu;

// The browser plug-in's host in the web views: the context menu's entries that the registry's
// MenuExt keys name, each running a page of the canonical library (the one beside the program,
// handed over by the program's start), and the page the plug-in's objects ask for. One object per
// program, installed for its whole life. GUI thread only.
class PluginMenu : public web::ActivePageProvider {
public:
    // libraryPath: the canonical library on disk; empty when there is none.
    explicit PluginMenu(std::string libraryPath);
    ~PluginMenu() override;

    // The installed host, or null.
    static PluginMenu* Current();

    const std::string& LibraryPath() const { return libraryPath_; }

    // After a separator, one action per entry whose page the plug-in's library has, texts as the
    // keys' names stand; nothing (and no separator) without such entries, without a library, or
    // while the library's classes are not registered.
    // Returns the actions in menu order, each with its page number as data.
    std::vector<QAction*> AddEntries(QMenu& menu);
    // The page number of an entry's action.
    static unsigned PageOf(const QAction& entry);
    // Runs the page for the view whose menu it was: the view's page is the active page meanwhile,
    // and remarking is set (no navigation, no closing). Failures go to log.
    void Run(unsigned page, LivePageView& view, bool& remarking, CAppLog& log);

    // web::ActivePageProvider: the page of the view running an entry, else that of the focused
    // web view of the active window; its model is brought up to date within 1000 ms.
    HtmlPageHost* FindActivePage() override;

private:
    std::string libraryPath_;
    LivePageView* running_ = nullptr;
    web::ActivePageProvider* replaced_ = nullptr;
};
