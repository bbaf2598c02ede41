/*
 * Builds the two folder panes around a CTreeFileCtrl. The document-library pane puts a toolbar,
 * with choose-root and refresh actions, above a tree rooted at the host's library folder. The
 * favourites pane holds only a tree of the favourites folder. Each pane owns its host, and its
 * tree keeps a reference to that host. The root path and permission flags are set before
 * InitialiseView, which does the first fill.
 */
#include "shell/folders/PaneDocLib.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/UiServices.h"
#include "shell/folders/FolderTreeHost.h"
#include "shell/folders/TreeFileCtrl.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Both panes allow everything the tree offers.
void AllowEverything(CTreeFileCtrl& tree) {
    tree.m_bAllowDelete = true;
    tree.m_bAllowRename = true;
    tree.m_bAllowDragDrop = true;
    tree.m_bAllowExecute = true;
    tree.m_bAllowProperties = true;
}

} // namespace

// Members are initialised in declaration order, so m_host already holds the moved host when the
// tree is built with *m_host.
CPaneDocLib::CPaneDocLib(std::unique_ptr<FolderPaneHost> host)
    : m_host(std::move(host)), m_pToolBar(new QToolBar(this)),
      m_pTree(new CTreeFileCtrl(*m_host, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pToolBar->setIconSize(QSize(16, 16));
    QAction* choose = m_pToolBar->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                            QString::fromUtf8("设置文件夹根目录"));
    choose->setToolTip(QString::fromUtf8("设置文件夹根目录"));
    connect(choose, &QAction::triggered, this, [this] { OnSetRootFolder(); });
    QAction* refresh = m_pToolBar->addAction(style()->standardIcon(QStyle::SP_BrowserReload),
                                             QString::fromUtf8("刷新"));
    refresh->setToolTip(QString::fromUtf8("刷新"));
    connect(refresh, &QAction::triggered, this, [this] { OnRefresh(); });
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pTree);
    // The host's folder ends in '/'; SetRootPath strips that slash before the tree is filled.
    m_pTree->SetRootPath(m_host->DocLibFolder());
    AllowEverything(*m_pTree);
    m_pTree->InitialiseView();
}

CPaneDocLib::~CPaneDocLib() {
    delete m_pTree;
    delete m_pToolBar;
}

// A cancelled dialog or an empty choice changes nothing. The chosen folder gets a trailing '/' so
// it matches the form DocLibFolder returns. The tree is rerooted and refilled before the host
// stores the folder, and the host reports a failed write itself.
void CPaneDocLib::OnSetRootFolder() {
    CString folder;
    if (!UiServices::Current().ChooseFolder(this, Cp936Text("选择目录"), folder) ||
        folder.IsEmpty()) {
        return;
    }
    if (folder.GetAt(folder.GetLength() - 1) != '/') {
        folder += '/';
    }
    m_pTree->SetRootPath(folder);
    m_pTree->RefreshTree();
    m_host->SetDocLibFolder(folder);
}

void CPaneDocLib::OnRefresh() {
    m_pTree->RefreshTree();
}

CPaneFavorite::CPaneFavorite(std::unique_ptr<FolderPaneHost> host)
    : m_host(std::move(host)), m_pTree(new CTreeFileCtrl(*m_host, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTree);
    const CString folder = m_host->FavoritesFolder();
    // With no favourites folder the tree is never rooted or filled, so the pane stays empty.
    if (!folder.IsEmpty()) {
        m_pTree->SetRootPath(folder);
        AllowEverything(*m_pTree);
        m_pTree->InitialiseView();
    }
}

CPaneFavorite::~CPaneFavorite() {
    delete m_pTree;
}
