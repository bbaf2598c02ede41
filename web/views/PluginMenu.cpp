/*
 * Adds a plug-in library's context-menu entries to a menu and runs their pages, while acting as
 * the active-page provider for the plug-in. The constructor makes the instance current and
 * installs it as provider, keeping the replaced provider for the destructor to put back.
 * AddEntries keeps only the registered menu extensions whose HTML page the library contains,
 * storing each page id in its action. Run marks the view it runs for, so FindActivePage returns
 * that view; otherwise it returns the focused web view of the active window.
 */
#include "web/views/PluginMenu.h"

#include "engine/support/AppLog.h"
#include "platform/base/process/RegistryStore.h"
#include "platform/ui/text/WidgetText.h"
#include "plugin/PluginIdentifiers.h"
#include "plugin/PluginSetup.h"
#include "web/views/LivePageView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace {

// Set by the constructor and cleared by the destructor; Current returns it.
PluginMenu* g_current = nullptr;

// How long the plug-in waits for the active page's model to catch up with the page.
constexpr int kActivePageWaitMs = 1000;

// A key's name as a menu text: '&' shows as itself.
QString MenuText(const std::string& name) {
    QString text = ToQString(CString(name.c_str()));
    // A single '&' would mark a mnemonic in a menu, so "A&B" becomes "A&&B".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// The web view that holds the widget, or null.
LivePageView* ViewOf(QWidget* widget) {
    // Walks up the parents and returns the first web view found, or null past the top.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<LivePageView*>(widget)) {
            return view;
        }
    }
    return nullptr;
}

} // namespace

PluginMenu::PluginMenu(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {
    g_current = this;
    replaced_ = web::InstallActivePageProvider(this);
}

PluginMenu::~PluginMenu() {
    web::InstallActivePageProvider(replaced_);
    g_current = nullptr;
}

PluginMenu* PluginMenu::Current() {
    return g_current;
}

std::vector<QAction*> PluginMenu::AddEntries(QMenu& menu) {
    // An empty library path or an unregistered library gives no entries.
    if (libraryPath_.empty()) {
        return {};
    }
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    // The MenuExt keys outlive an unregistration; entries without the plug-in's classes do nothing.
    if (!plugin::IsPluginRegistered(registry, libraryPath_)) {
        return {};
    }
    const std::vector<com::MenuExtension> entries =
        com::ReadMenuExtensions(registry, plugin::kRegisteredLibraryName);
    std::vector<QAction*> actions;
    for (const com::MenuExtension& entry : entries) {
        // An entry shows only when the library has its page.
        std::string page;
        if (!com::ReadServerResource(libraryPath_, "HTML", entry.resourceId, page, {})) {
            continue;
        }
        // One separator goes before the first shown entry; none is added when no entry qualifies.
        if (actions.empty()) {
            menu.addSeparator();
        }
        QAction* action = menu.addAction(MenuText(entry.text));
        action->setData(entry.resourceId);
        actions.push_back(action);
    }
    return actions;
}

unsigned PluginMenu::PageOf(const QAction& entry) {
    return entry.data().toUInt();
}

void PluginMenu::Run(unsigned page, LivePageView& view, bool& remarking, CAppLog& log) {
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    // remarking stays true and running_ points at the view only for the duration of the page's
    // run.
    remarking = true;
    running_ = &view;
    const HRESULT result =
        com::RunContextMenuPage(registry, libraryPath_, page, [&log](const std::string& line) {
            log.Format("Plug-in: %s", line.c_str());
        });
    running_ = nullptr;
    remarking = false;
    if (FAILED(result)) {
        log.Format("Plug-in page %u ended with %08X", page, static_cast<unsigned>(result));
    }
}

HtmlPageHost* PluginMenu::FindActivePage() {
    LivePageView* view = running_;
    // Without a running page, the focused widget's view counts only if it lies in the active
    // window.
    if (view == nullptr && QApplication::activeWindow() != nullptr) {
        view = ViewOf(QApplication::focusWidget());
        if (view != nullptr && view->window() != QApplication::activeWindow()) {
            view = nullptr;
        }
    }
    if (view == nullptr) {
        return nullptr;
    }
    // Gives the model up to kActivePageWaitMs to catch up with the page before its host is
    // returned.
    view->SyncPage(kActivePageWaitMs);
    return &view->GetHost();
}
