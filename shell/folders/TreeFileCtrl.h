#pragma once

#include "platform/base/text/String.h"
#include "shell/folders/FolderTreeItem.h"
#include "shell/folders/core/MountTable.h"
#include "shell/folders/core/NetworkNeighbourhood.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>
#include <QTreeWidget>

class CFolderWatch;
namespace folders {
class WorkQueue;
}
class FolderTreeHost;
class QLabel;

// A tree of the file system below a root folder, filled as folders are expanded and emptied when
// they collapse; with an empty root, the whole computer: its mounts and the network's workgroups,
// servers and shares, mounted or not. It renames, deletes, moves and copies by its own safe file
// operations, creates folders, keeps a back and forward history and hands files to the application.
class CTreeFileCtrl : public QTreeWidget {
public:
    CTreeFileCtrl(FolderTreeHost& host, QWidget* parent = nullptr);
    ~CTreeFileCtrl() override;

    // --- Setting up ---
    // A trailing '/' is dropped except from "/"; empty selects the whole computer.
    void SetRootPath(const CString& path);
    const CString& GetRootPath() const { return m_strRoot; }
    CString GetSelectedItemPath() const;
    QTreeWidgetItem* SelectPath(const CString& path, bool expand = false);
    void ExpandItemContents(QTreeWidgetItem* item);

    bool m_bShowFiles = true;
    bool m_bAllowDragDrop = false;
    bool m_bAllowRename = false;
    bool m_bAllowExecute = true;
    bool m_bAllowProperties = true;
    bool m_bAllowDelete = false;
    unsigned m_nHiddenDriveTypes = 0;
    bool m_bHideDotFiles = true; // the hidden attribute's counterpart
    CString m_strFileMask = "*.*";
    QColor m_colorCompressed{0, 0, 255};
    bool m_bColorCompressed = true;
    QColor m_colorEncrypted{255, 0, 0};
    bool m_bColorEncrypted = true;
    bool m_bShowComputerNode = true;
    bool m_bShowNetworkNode = true;
    bool m_bShareOverlay = true;
    int m_nLabelMode = 2;
    bool m_bShowRootNode = false;
    size_t m_nWatchCap = 4096;
    std::atomic<bool> m_bAutoRefresh{false};
    // Where the whole-computer view reads mounts and network mounts (tests point them at fixtures).
    folders::MountSources m_mountSources;
    std::string m_gvfsFolder;
    // Where the network view asks beyond the mounts (the desktop's SMB client and Avahi; tests
    // give fakes), on a worker thread; and how a share is mounted.
    folders::NetworkSources m_networkSources;
    std::vector<std::string> m_mountProgram{"gio", "mount"};
    int m_nMountTimeoutMs = 30000;

    // --- The virtual operations ---
    virtual CString GetItemPath(QTreeWidgetItem* item) const;
    virtual QTreeWidgetItem* FindPathItem(const CString& path);
    virtual bool PathIsFile(const CString& path) const;
    virtual bool ItemIsFile(QTreeWidgetItem* item) const;
    virtual bool PathIsFolder(const CString& path) const;
    virtual bool ItemIsFolder(QTreeWidgetItem* item) const;
    virtual bool PathIsDriveRoot(const CString& path) const;
    virtual bool ItemIsDriveRoot(QTreeWidgetItem* item) const;
    virtual bool PathIsShared(const CString& path) const;
    virtual bool BeginRenameItem(QTreeWidgetItem* item);
    virtual bool ShowItemProperties(QTreeWidgetItem* item);
    virtual bool DeleteItemFile(QTreeWidgetItem* item);
    virtual bool ExecuteItem(QTreeWidgetItem* item);
    virtual void InitialiseView();
    virtual void GoUpOneLevel();
    virtual void RefreshTree();
    virtual bool GoBack();
    virtual bool CanGoBack() const;
    virtual bool GoForward();
    virtual bool CanGoForward() const;
    virtual int GetHistoryLimit() const { return m_nHistoryLimit; }
    virtual void SetHistoryLimit(int limit);
    virtual void FillFolderItems(const CString& path, QTreeWidgetItem* parent);
    virtual void FillDriveItems(QTreeWidgetItem* parent);
    virtual bool PathHasEntries(const CString& path) const;
    virtual bool HasChildLabelled(QTreeWidgetItem* item, const QString& text) const;
    virtual QTreeWidgetItem* InsertPathItem(QTreeWidgetItem* parent,
                                            std::unique_ptr<CFolderTreeItem> record, bool shared,
                                            const QIcon& icon, bool checkChildren);
    virtual QTreeWidgetItem* FindChildByName(QTreeWidgetItem* parent, const CString& name) const;
    virtual bool PathIsRemovableDrive(const CString& path) const;
    virtual bool CanDragItem(QTreeWidgetItem* item) const;
    virtual QTreeWidgetItem* GetDropTarget(QTreeWidgetItem* item) const;
    virtual QTreeWidgetItem* CopyItemTo(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                        QTreeWidgetItem* after);
    virtual QTreeWidgetItem* CopyBranchTo(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                          QTreeWidgetItem* after);
    virtual bool ShouldListFile(const CString& name, bool hiddenName) const;
    virtual bool ShouldListFolder(const CString& name) const;
    virtual bool ShouldListDrive(const folders::MountPoint& mount) const;
    virtual bool ShouldListNetworkItem(const CFolderTreeItem& record) const;
    virtual bool CanWatchPath(const CString& path) const;
    virtual void StartWatching(const CString& path);
    virtual void StopAllWatching();
    virtual void StopWatching(const CString& path);
    virtual bool CheckMediaPresent(const CString& path) const;
    virtual void OnSelectionChanged();
    virtual bool FillNetworkItems(QTreeWidgetItem* item);

    // --- Commands ---
    void OnCommand(unsigned id);
    bool IsCommandEnabled(unsigned id) const;
    // The context menu's items, in order: id, text and enabled.
    struct MenuEntry {
        unsigned id;
        QString text;
        bool enabled;
    };
    std::vector<MenuEntry> ContextMenuEntries() const;
    void ShowContextMenu(const QPoint& globalPoint);

    // --- Drag and drop (an internal drag: the mouse is grabbed, nothing leaves the tree) ---
    bool BeginDrag(QTreeWidgetItem* item, const QPoint& viewportPoint);
    void DragMoveTo(const QPoint& viewportPoint, Qt::KeyboardModifiers modifiers);
    // The 300 ms tick: scrolling at the edges, expanding a hovered folder.
    void DragTick();
    void EndDrag(const QPoint& viewportPoint, Qt::KeyboardModifiers modifiers, bool cancelled);
    bool IsDragging() const { return m_pDragItem != nullptr; }
    QTreeWidgetItem* DropTarget() const { return m_pDropTarget; }

    // --- Watching ---
    // Called on the GUI thread with a watch's id; an unknown id is dropped.
    void OnFolderChanged(std::uint64_t id);
    const std::vector<std::unique_ptr<CFolderWatch>>& Watches() const { return m_watches; }

    // --- History (tests) ---
    int BackCount() const;
    int ForwardCount() const;

    // The label's text of a record (the label mode decides).
    QString LabelFor(CFolderTreeItem& record) const;
    // The text the label editor starts from: the label's own characters (DisplayPath), where the
    // label shows "□" for those the code page lacks; an item without a file, its label. An edit
    // left as it is renames nothing.
    QString EditTextOf(QTreeWidgetItem* item) const;
    // The typed label of an edit: renames and relabels, or reports and keeps the old label.
    void EndRename(QTreeWidgetItem* item, const QString& text);

    const folders::MountTable& Mounts() const { return m_mounts; }
    QTreeWidgetItem* ComputerNode() const { return m_pComputerNode; }
    QTreeWidgetItem* NetworkNode() const { return m_pNetworkNode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static CFolderTreeItem* RecordOf(QTreeWidgetItem* item);
    // The item InsertPathItem adds, not yet in the tree.
    QTreeWidgetItem* MakePathItem(std::unique_ptr<CFolderTreeItem> record, bool shared,
                                  const QIcon& icon, bool checkChildren) const;
    QTreeWidgetItem* ItemOf(const QPersistentModelIndex& index) const;
    QPersistentModelIndex IndexOf(QTreeWidgetItem* item) const;
    void Post(unsigned id);
    void OnItemExpanding(QTreeWidgetItem* item);
    void OnItemCollapsing(QTreeWidgetItem* item);
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void RemoveVanished(QTreeWidgetItem* item);
    void CollapseReset(QTreeWidgetItem* item);
    void SetHasChildren(QTreeWidgetItem* item, bool has);
    void OpenSelected(unsigned id);
    void NewFolder();
    void Navigate(bool back);
    void ReportError(const CString& text);
    bool Ask(const CString& text, const CString& caption);
    CString FolderOfItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* ChildContainer(QTreeWidgetItem* item) const;
    QList<QTreeWidgetItem*> ChildrenOf(QTreeWidgetItem* parent) const;
    void SortChildren(QTreeWidgetItem* parent);
    void DropOnto(QTreeWidgetItem* target, bool copy);
    void UpdateDragCursor(QTreeWidgetItem* over, bool inside, Qt::KeyboardModifiers modifiers);
    // The network level below item (the network node, a workgroup or a server).
    folders::NetworkLevel LevelOf(QTreeWidgetItem* item) const;
    // Makes item's children the entries in order, keeping the items of entries already there.
    void ApplyNetworkEntries(QTreeWidgetItem* item,
                             const std::vector<folders::NetworkEntry>& entries);
    std::unique_ptr<CFolderTreeItem> NetworkRecord(const folders::NetworkEntry& entry) const;
    // Mounts an unmounted share on a worker, then fills it (and opens it when asked), or says
    // why it cannot.
    void MountShare(QTreeWidgetItem* item, bool open);
    void OnShareMounted(const QPersistentModelIndex& index, const folders::NetworkEntry& share,
                        bool mounted, const std::string& why, bool open);
    // The text with its "%s" marks filled, in order, by name and reason.
    static CString Compose(const CString& text, const CString& name, const CString& reason = {});
    // Turns auto-refresh off for one of the tree's own operations.
    class QuietOperation {
    public:
        explicit QuietOperation(CTreeFileCtrl& tree)
            : m_tree(tree), m_was(tree.m_bAutoRefresh.exchange(false)) {}
        ~QuietOperation() { m_tree.m_bAutoRefresh = m_was; }
        QuietOperation(const QuietOperation&) = delete;
        QuietOperation& operator=(const QuietOperation&) = delete;

    private:
        CTreeFileCtrl& m_tree;
        bool m_was;
    };

    FolderTreeHost& m_host;
    CString m_strRoot;
    QTreeWidgetItem* m_pComputerNode = nullptr;
    QTreeWidgetItem* m_pNetworkNode = nullptr;
    QTreeWidgetItem* m_pRootNode = nullptr;
    folders::MountTable m_mounts;

    std::vector<QPersistentModelIndex> m_backList;
    std::vector<QPersistentModelIndex> m_forwardList;
    int m_nHistoryLimit = 20;
    bool m_bNavigating = false;
    bool m_bFilling = false;
    bool m_bDeleteForGood = false; // Shift+Delete asked for the command it posted

    QTreeWidgetItem* m_pDragItem = nullptr;
    QTreeWidgetItem* m_pDropTarget = nullptr;
    QLabel* m_pDragImage = nullptr;
    QPoint m_dragHotSpot;
    QPoint m_dragPoint;
    QPoint m_pressPoint;
    QTreeWidgetItem* m_pPressItem = nullptr;
    QTimer m_dragTimer;
    int m_nHoverTicks = 0;

    std::vector<std::unique_ptr<CFolderWatch>> m_watches;
    std::unique_ptr<folders::WorkQueue> m_networkQueue; // made at the first network listing
    std::unique_ptr<folders::WorkQueue> m_mountQueue;   // made at the first mount
};
