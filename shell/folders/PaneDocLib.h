#pragma once

#include "platform/ui/documents/View.h"

#include <memory>

class CTreeFileCtrl;
class FolderPaneHost;
class QToolBar;

// The folder pane: the document library's tree below a toolbar that chooses its root (2017) and
// refreshes it (2018).
class CPaneDocLib : public CView {
public:
    explicit CPaneDocLib(std::unique_ptr<FolderPaneHost> host);
    ~CPaneDocLib() override;

    // 2017: asks for a folder; the document library becomes it, kept in the configuration.
    void OnSetRootFolder();
    // 2018.
    void OnRefresh();

    CTreeFileCtrl& Tree() { return *m_pTree; }
    QToolBar& ToolBar() { return *m_pToolBar; }

private:
    std::unique_ptr<FolderPaneHost> m_host;
    QToolBar* m_pToolBar;
    CTreeFileCtrl* m_pTree;
};

// The favourites pane: the tree of the favourites folder, whose ".url" files open as web pages.
class CPaneFavorite : public CView {
public:
    explicit CPaneFavorite(std::unique_ptr<FolderPaneHost> host);
    ~CPaneFavorite() override;

    CTreeFileCtrl& Tree() { return *m_pTree; }

private:
    std::unique_ptr<FolderPaneHost> m_host;
    CTreeFileCtrl* m_pTree;
};
