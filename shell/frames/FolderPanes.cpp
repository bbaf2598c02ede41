/*
 * Connects the folder panes to the main program. MainAppFolderHost passes each pane request on to
 * the MainAppServices it references: opening a file, a shortcut or a path with a chosen template,
 * logging, the owner window, and the library and favourites folders. RegisterFolderPanes adds two
 * view factories to the class registry, and each factory builds its pane with a new host bound to
 * the same application.
 */
#include "shell/frames/FolderPanes.h"

#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/services/SettingsWriteError.h"
#include "seams/MainAppServices.h"
#include "shell/folders/PaneDocLib.h"

void MainAppFolderHost::OpenDocumentFile(const CString& path) {
    m_app.OpenDocumentFile(path);
}

void MainAppFolderHost::OpenInternetShortcut(const CString& path) {
    m_app.OpenInternetShortcut(path);
}

// Text paths go to the text template, and the request is dropped when there is none; every other
// kind goes to the web template.
void MainAppFolderHost::OpenWithTemplate(Template kind, const CString& path) {
    if (kind == Template::Text) {
        if (m_app.GetTextTemplate() != nullptr) {
            m_app.GetTextTemplate()->OpenDocumentFile(path, true);
        }
        return;
    }
    // The web document opens the address it is handed through the application.
    m_app.m_strUrlToOpen = path;
    if (m_app.GetWebTemplate() != nullptr) {
        // The address travels in m_strUrlToOpen, set just above, so the template is called with an
        // empty name.
        m_app.GetWebTemplate()->OpenDocumentFile(CString(), true);
    }
}

void MainAppFolderHost::SetWebEditMode(bool edit) {
    m_app.m_bWebEditMode = edit;
}

void MainAppFolderHost::SetUrlToOpen(const CString& path) {
    m_app.m_strUrlToOpen = path;
}

void MainAppFolderHost::TraceLog(const CString& line) {
    m_app.GetLog().Write(line);
}

QWidget* MainAppFolderHost::OwnerWindow() {
    return m_app.GetMainWnd();
}

CString MainAppFolderHost::DocLibFolder() const {
    return m_app.GetDocLibFolder();
}

// The folder is written to the options at once; if the write fails, the user sees the
// configuration path and the error, and the write is not retried.
void MainAppFolderHost::SetDocLibFolder(const CString& folder) {
    CDictManager& manager = m_app.GetDictManager();
    manager.SetDocLibPath(folder);
    const platform::IoStatus saved = manager.SaveOptions();
    if (!saved.IsOk()) {
        ShowSettingsWriteError(m_app.GetMainWnd(), manager.ConfigPath(), saved);
    }
}

CString MainAppFolderHost::FavoritesFolder() const {
    return m_app.GetFavoritesFolder();
}

void RegisterFolderPanes(MainAppServices& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    // Both factories capture app by reference, so the application must outlive any use of these
    // registrations.
    registry.RegisterView("CPaneDocLib", [&app] {
        return static_cast<CView*>(new CPaneDocLib(std::make_unique<MainAppFolderHost>(app)));
    });
    registry.RegisterView("CPaneFavorite", [&app] {
        return static_cast<CView*>(new CPaneFavorite(std::make_unique<MainAppFolderHost>(app)));
    });
}
