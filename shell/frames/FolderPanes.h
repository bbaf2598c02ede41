#pragma once

#include "shell/folders/FolderTreeHost.h"

class MainAppServices;

// The folder trees' way into the main program: its opens and templates, its document library
// folder (kept as "DocLibPath") and its favourites folder.
class MainAppFolderHost : public FolderPaneHost {
public:
    explicit MainAppFolderHost(MainAppServices& app) : m_app(app) {}

    void OpenDocumentFile(const CString& path) override;
    void OpenInternetShortcut(const CString& path) override;
    void OpenWithTemplate(Template kind, const CString& path) override;
    void SetWebEditMode(bool edit) override;
    void SetUrlToOpen(const CString& path) override;
    void TraceLog(const CString& line) override;
    QWidget* OwnerWindow() override;
    CString DocLibFolder() const override;
    void SetDocLibFolder(const CString& folder) override;
    CString FavoritesFolder() const override;

private:
    MainAppServices& m_app;
};

// Registers the panes "CPaneDocLib" and "CPaneFavorite" of the application.
void RegisterFolderPanes(MainAppServices& app);
