/*
 * A folder tree widget that fills itself lazily. With a root path it lists that folder; without
 * one it shows a computer node of mounted drives and a network node. Children are read only when
 * an item is expanded and are deleted again when it collapses. Each item owns a CFolderTreeItem
 * record that carries its path and on-disk name. m_bFilling marks changes made by the code, so the
 * collapse and selection handlers ignore them. The user's moves between items are kept as
 * persistent indexes in back and forward lists, which skip items deleted since. Paths are found by
 * matching record names component by component below the matching top node.
 */
#include "shell/folders/TreeFileCtrl.h"

#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/text/WidgetText.h"
#include "seams/CommandIds.h"
#include "shell/folders/ShellIconList.h"
#include "shell/folders/core/AnnouncedServers.h"
#include "shell/folders/core/FolderEntries.h"
#include "shell/folders/core/FolderWatch.h"
#include "shell/folders/core/NetShareList.h"
#include "shell/folders/core/WorkQueue.h"

#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyledItemDelegate>

using namespace program_ids;

namespace {

// Every label goes through ShownName before it reaches the widget.
QString Shown(const CString& text) {
    return ToQString(ShownName(text));
}

// The label editor starts from the label's real characters, not from the shown label (which
// has "□" for what the code page lacks), and hands its text to the tree, which renames first and
// relabels after.
class RenameDelegate : public QStyledItemDelegate {
public:
    RenameDelegate(CTreeFileCtrl* tree, std::function<QTreeWidgetItem*(const QModelIndex&)> item)
        : QStyledItemDelegate(tree), m_tree(tree), m_item(std::move(item)) {}
    // Editors that are not line edits, and indexes with no item, get the default behaviour.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = m_item(index);
        if (line != nullptr && item != nullptr) {
            line->setText(m_tree->EditTextOf(item));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }
    // The model is never written here; EndRename on the tree decides whether to rename and how to
    // relabel.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_tree->EndRename(m_item(index), line->text());
        }
    }

private:
    CTreeFileCtrl* m_tree;
    std::function<QTreeWidgetItem*(const QModelIndex&)> m_item;
};

// How long the network view waits for each answer of the network before it gives up on it.
constexpr int kNetworkAnswerTimeoutMs = 3000;

} // namespace

CTreeFileCtrl::CTreeFileCtrl(FolderTreeHost& host, QWidget* parent)
    : QTreeWidget(parent),
      m_networkSources(folders::DesktopNetworkSources(kNetworkAnswerTimeoutMs)), m_host(host) {
    // Editing starts only when code asks for it, because the edit triggers are off.
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new RenameDelegate(
        this, [this](const QModelIndex& index) { return itemFromIndex(index); }));
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanding(item); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnItemCollapsing(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                OnCurrentItemChanged(current, previous);
            });
    // While a drag is in progress, DragTick runs every 300 ms.
    m_dragTimer.setInterval(300);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] { DragTick(); });
}

CTreeFileCtrl::~CTreeFileCtrl() {
    // The workers post to the tree: they end while it is still whole.
    m_networkQueue.reset();
    m_mountQueue.reset();
    StopAllWatching();
}

// ---------------------------------------------------------------- setting up

void CTreeFileCtrl::SetRootPath(const CString& path) {
    // A trailing slash is dropped except from "/": "/home/docs/" becomes "/home/docs" and "/"
    // stays. FindPathItem relies on this form when it adds '/' to match children.
    m_strRoot = path;
    if (m_strRoot.GetLength() > 1 && m_strRoot.GetAt(m_strRoot.GetLength() - 1) == '/') {
        m_strRoot = m_strRoot.Left(m_strRoot.GetLength() - 1);
    }
}

CString CTreeFileCtrl::GetSelectedItemPath() const {
    return GetItemPath(currentItem());
}

void CTreeFileCtrl::InitialiseView() {
    RefreshTree();
}

// Items not made as FolderTreeWidgetItem give null, and callers then treat them as having no path.
CFolderTreeItem* CTreeFileCtrl::RecordOf(QTreeWidgetItem* item) {
    auto* own = dynamic_cast<FolderTreeWidgetItem*>(item);
    return own != nullptr ? &own->Record() : nullptr;
}

// Persistent indexes follow their item when rows move and become invalid when it is deleted. The
// history lists and posted calls rely on this to detect vanished items.
QPersistentModelIndex CTreeFileCtrl::IndexOf(QTreeWidgetItem* item) const {
    return QPersistentModelIndex(indexFromItem(item));
}

QTreeWidgetItem* CTreeFileCtrl::ItemOf(const QPersistentModelIndex& index) const {
    return index.isValid() ? itemFromIndex(index) : nullptr;
}

// A null parent means the top level.
QList<QTreeWidgetItem*> CTreeFileCtrl::ChildrenOf(QTreeWidgetItem* parent) const {
    QList<QTreeWidgetItem*> children;
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        children.push_back(parent != nullptr ? parent->child(i) : topLevelItem(i));
    }
    return children;
}

// ShowIndicator draws an expand button before any child exists. The other policy hides the button
// once the item has no children.
void CTreeFileCtrl::SetHasChildren(QTreeWidgetItem* item, bool has) {
    if (item != nullptr) {
        item->setChildIndicatorPolicy(has ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
}

// Collapsing under m_bFilling keeps OnItemCollapsing from acting on this collapse. The previous
// flag value is restored, so this can run inside another fill.
void CTreeFileCtrl::CollapseReset(QTreeWidgetItem* item) {
    const bool filling = m_bFilling;
    m_bFilling = true;
    collapseItem(item);
    qDeleteAll(item->takeChildren());
    m_bFilling = filling;
}

// ---------------------------------------------------------------- paths and kinds

CString CTreeFileCtrl::GetItemPath(QTreeWidgetItem* item) const {
    const CFolderTreeItem* record = RecordOf(item);
    return record != nullptr ? record->m_strPath : CString();
}

// A symbolic link counts as a file unless it resolves to a folder. A path that does not exist is
// neither a file nor a folder.
bool CTreeFileCtrl::PathIsFile(const CString& path) const {
    struct stat status {};
    return !path.IsEmpty() && lstat(platform::ToDiskPath(path).c_str(), &status) == 0 &&
           !S_ISDIR(status.st_mode) && !(S_ISLNK(status.st_mode) && PathIsFolder(path));
}

bool CTreeFileCtrl::ItemIsFile(QTreeWidgetItem* item) const {
    return PathIsFile(GetItemPath(item));
}

bool CTreeFileCtrl::PathIsFolder(const CString& path) const {
    struct stat status {};
    // stat follows links, so a link to a folder counts as a folder.
    return !path.IsEmpty() && stat(platform::ToDiskPath(path).c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

bool CTreeFileCtrl::ItemIsFolder(QTreeWidgetItem* item) const {
    return PathIsFolder(GetItemPath(item));
}

bool CTreeFileCtrl::PathIsDriveRoot(const CString& path) const {
    // "/" always counts; any other path counts only when it is a mount point in the table read at
    // the last refresh.
    return path == "/" || (!path.IsEmpty() && m_mounts.FindMount(path) != nullptr);
}

bool CTreeFileCtrl::ItemIsDriveRoot(QTreeWidgetItem* item) const {
    return PathIsDriveRoot(GetItemPath(item));
}

bool CTreeFileCtrl::PathIsShared(const CString& path) const {
    return CNetShareList::Instance().IsSharedPath(path);
}

bool CTreeFileCtrl::PathIsRemovableDrive(const CString& path) const {
    const folders::MountPoint* mount = m_mounts.FindMount(path);
    return mount != nullptr && (mount->kind == folders::DriveKind::Removable ||
                                mount->kind == folders::DriveKind::CdRom);
}

// Paths that are not on removable or optical drives are taken as present. For those drives the
// mount table is read afresh rather than from m_mounts, so a medium removed since the last refresh
// reports absent; statvfs must also succeed.
bool CTreeFileCtrl::CheckMediaPresent(const CString& path) const {
    if (!PathIsRemovableDrive(path)) {
        return true;
    }
    struct statvfs volume {};
    return folders::MountTable::Read(m_mountSources).FindMount(path) != nullptr &&
           statvfs(platform::ToDiskPath(path).c_str(), &volume) == 0;
}

bool CTreeFileCtrl::PathHasEntries(const CString& path) const {
    // Removable drives always claim entries, so no medium is read just to decide whether to show a
    // button.
    if (PathIsRemovableDrive(path)) {
        return true;
    }
    return folders::FolderHasListedEntries(path, m_bShowFiles);
}

bool CTreeFileCtrl::ShouldListFile(const CString& name, bool hiddenName) const {
    // The mask "*.*" lets every name through without a match test; hidden names are dropped only
    // when m_bHideDotFiles is set.
    return m_bShowFiles && !(m_bHideDotFiles && hiddenName) &&
           (m_strFileMask == "*.*" || platform::MatchesMasks(name, m_strFileMask));
}

bool CTreeFileCtrl::ShouldListFolder(const CString& name) const {
    return name != "." && name != "..";
}

bool CTreeFileCtrl::ShouldListDrive(const folders::MountPoint& mount) const {
    // m_nHiddenDriveTypes is tested bitwise against the DriveKind value, and a drive is hidden
    // when its kind's bits are set there.
    return (static_cast<unsigned>(mount.kind) & m_nHiddenDriveTypes) == 0;
}

bool CTreeFileCtrl::ShouldListNetworkItem(const CFolderTreeItem&) const {
    return true;
}

// ---------------------------------------------------------------- filling

QString CTreeFileCtrl::LabelFor(CFolderTreeItem& record) const {
    // In label mode 0 a file shows without its extension, so "notes.txt" shows "notes".
    // m_bLabelDiffers tells EditTextOf to strip the same part. ".profile" keeps its whole name
    // because the dot must come after the first character.
    record.m_bLabelDiffers = false;
    if (record.m_bIsFile && m_nLabelMode == 0) {
        record.m_bLabelDiffers = true;
        const int dot = record.m_strName.ReverseFind('.');
        return Shown(dot > 0 ? record.m_strName.Left(dot) : record.m_strName);
    }
    return Shown(record.m_strName);
}

// Builds the editor text from the record's real name through DisplayPath, not from the shown
// label, so characters the label replaced are kept.
QString CTreeFileCtrl::EditTextOf(QTreeWidgetItem* item) const {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr) {
        return item->text(0);
    }
    CString label = record->m_strName;
    if (record->m_bLabelDiffers) {
        const int dot = label.ReverseFind('.');
        if (dot > 0) {
            label = label.Left(dot);
        }
    }
    return QString::fromStdU16String(platform::DisplayPath(label));
}

QTreeWidgetItem* CTreeFileCtrl::MakePathItem(std::unique_ptr<CFolderTreeItem> record, bool shared,
                                             const QIcon& icon, bool checkChildren) const {
    // The fields are copied before the record is moved into the item.
    const bool isFile = record->m_bIsFile;
    const CString path = record->m_strPath;
    const bool compressed = record->m_bCompressed;
    const bool encrypted = record->m_bEncrypted;
    auto* item = new FolderTreeWidgetItem(std::move(record));
    item->setText(0, LabelFor(item->Record()));
    item->setIcon(0, shared ? CShellIconList::Instance().SharedIcon(icon) : icon);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // When both flags apply, the compressed colour wins over the encrypted one.
    if (m_bColorCompressed && compressed) {
        item->setForeground(0, m_colorCompressed);
    } else if (m_bColorEncrypted && encrypted) {
        item->setForeground(0, m_colorEncrypted);
    }
    // Files never get a button. A folder gets one when checkChildren is false or when
    // PathHasEntries finds something, which costs one folder read per folder.
    item->setChildIndicatorPolicy(!isFile && (!checkChildren || PathHasEntries(path))
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

QTreeWidgetItem* CTreeFileCtrl::InsertPathItem(QTreeWidgetItem* parent,
                                               std::unique_ptr<CFolderTreeItem> record, bool shared,
                                               const QIcon& icon, bool checkChildren) {
    QTreeWidgetItem* item = MakePathItem(std::move(record), shared, icon, checkChildren);
    if (parent != nullptr) {
        parent->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    return item;
}

// Replaces the children of parent, or the whole tree when parent is null, with the listing of
// path, with screen updates off during the rebuild. With m_bShowRootNode and no parent, a single
// root item is made and expanded instead of the listing. Folders come before files, each group
// ordered by FolderTreeNameLess, and stable_sort keeps the read order for names that compare
// equal.
void CTreeFileCtrl::FillFolderItems(const CString& path, QTreeWidgetItem* parent) {
    const bool filling = m_bFilling;
    m_bFilling = true;
    setUpdatesEnabled(false);
    if (parent != nullptr) {
        qDeleteAll(parent->takeChildren());
    } else {
        clear();
        m_pRootNode = nullptr;
    }
    if (m_bShowRootNode && parent == nullptr) {
        auto record = std::make_unique<CFolderTreeItem>();
        record->m_strPath = path;
        record->m_strName = path;
        m_pRootNode = InsertPathItem(nullptr, std::move(record), false,
                                     CShellIconList::Instance().FolderIcon(), true);
        m_pRootNode->setExpanded(true);
    } else {
        std::vector<folders::FolderTreeEntry> entries = folders::ReadFolderEntries(path);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const folders::FolderTreeEntry& a, const folders::FolderTreeEntry& b) {
                             if (a.isFolder != b.isFolder) {
                                 return a.isFolder;
                             }
                             return folders::FolderTreeNameLess(a.name, b.name);
                         });
        CShellIconList& icons = CShellIconList::Instance();
        const QIcon folderIcon = icons.FolderIcon();
        // Made first and added in one step: the model announces one insertion, not thousands.
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(entries.size()));
        for (const folders::FolderTreeEntry& entry : entries) {
            const bool listed = entry.isFolder
                                    ? ShouldListFolder(entry.name)
                                    : ShouldListFile(entry.name, folders::IsHiddenName(entry.name));
            if (!listed) {
                continue;
            }
            auto record = std::make_unique<CFolderTreeItem>();
            record->m_strPath = platform::JoinPath(path, entry.name);
            record->m_strName = entry.name;
            record->m_bIsFile = !entry.isFolder;
            record->m_bCompressed = entry.compressed;
            record->m_bEncrypted = entry.encrypted;
            // The share overlay is checked only for folders and only when m_bShareOverlay is on.
            const bool shared =
                entry.isFolder && m_bShareOverlay && PathIsShared(record->m_strPath);
            const QIcon& icon = entry.isFolder ? folderIcon : icons.FileIcon(entry.name);
            items.push_back(MakePathItem(std::move(record), shared, icon, entry.isFolder));
        }
        if (parent != nullptr) {
            parent->addChildren(items);
        } else {
            addTopLevelItems(items);
        }
        // An empty listing removes the parent's button; with a null parent SetHasChildren does
        // nothing.
        if (items.isEmpty()) {
            SetHasChildren(parent, false);
        }
    }
    setUpdatesEnabled(true);
    m_bFilling = filling;
}

void CTreeFileCtrl::FillDriveItems(QTreeWidgetItem* parent) {
    // Lists each mount from the table RefreshTree read, skipping hidden kinds. The record name
    // stays the mount path, which FindPathItem matches on, while the shown text is replaced by
    // MountLabel afterwards.
    for (const folders::MountPoint& mount : m_mounts.Mounts()) {
        if (!ShouldListDrive(mount)) {
            continue;
        }
        auto record = std::make_unique<CFolderTreeItem>();
        record->m_strPath = mount.path;
        record->m_strName = mount.path;
        const bool shared = m_bShareOverlay && PathIsShared(mount.path);
        QTreeWidgetItem* item = InsertPathItem(parent, std::move(record), shared,
                                               CShellIconList::Instance().DriveIcon(), true);
        item->setText(0, Shown(folders::MountLabel(mount)));
    }
}

void CTreeFileCtrl::RefreshTree() {
    // Rebuilds the tree from scratch and then reselects the path that was current, expanding it
    // again if it was expanded. The share list, watches and mount table are renewed first, so the
    // new items see the current state. m_bFilling stays true across the clear and the refill, so
    // the handlers ignore those changes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CString selected = GetSelectedItemPath();
    const bool expanded = currentItem() != nullptr && currentItem()->isExpanded();
    CNetShareList::Instance().Refresh();
    StopAllWatching();
    m_mounts = folders::MountTable::Read(m_mountSources);
    m_bFilling = true;
    clear();
    m_pComputerNode = nullptr;
    m_pNetworkNode = nullptr;
    m_pRootNode = nullptr;
    if (!m_strRoot.IsEmpty()) {
        FillFolderItems(m_strRoot, nullptr);
        // Only the rooted tree watches its root here; drive roots start being watched when they
        // are expanded.
        if (CanWatchPath(m_strRoot)) {
            StartWatching(m_strRoot);
        }
    } else {
        CShellIconList& icons = CShellIconList::Instance();
        // The computer node is made empty and without a button check; its drives are added when it
        // is expanded.
        if (m_bShowComputerNode) {
            auto record = std::make_unique<CFolderTreeItem>();
            record->m_strName = Cp936Text("计算机");
            m_pComputerNode =
                InsertPathItem(nullptr, std::move(record), false, icons.ComputerIcon(), false);
        } else {
            FillDriveItems(nullptr);
        }
        if (m_bShowNetworkNode) {
            auto record = std::make_unique<CFolderTreeItem>();
            record->m_strName = Cp936Text("网络");
            record->m_bNetworkItem = true;
            m_pNetworkNode =
                InsertPathItem(nullptr, std::move(record), false, icons.NetworkIcon(), false);
        }
    }
    m_bFilling = false;
    // Reselection runs after m_bFilling is cleared, so the selection handler acts on the item it
    // lands on.
    if (!selected.IsEmpty()) {
        SelectPath(selected, expanded);
    }
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- expanding and collapsing

void CTreeFileCtrl::OnItemExpanding(QTreeWidgetItem* item) {
    // Fills only an item that shows a button and has no children yet; expanding an already filled
    // item reads nothing.
    if (item->childCount() == 0 && item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
        ExpandItemContents(item);
    }
}

// The cases are tried in order: an unmounted share is mounted, a drive with no medium is reset
// without a button, a folder is filled, the computer node gets its drives, and the network node
// and network items are listed from the network.
void CTreeFileCtrl::ExpandItemContents(QTreeWidgetItem* item) {
    const CString path = GetItemPath(item);
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr) {
        return;
    }
    // A share is still unmounted while its path keeps the "//server/share" form instead of a mount
    // folder.
    const bool unmountedShare = record->m_netResource && record->m_netResource->displayType == 3 &&
                                record->m_strPath.Left(2) == "//";
    if (unmountedShare) {
        MountShare(item, false);
    } else if (!CheckMediaPresent(path)) {
        CollapseReset(item);
        SetHasChildren(item, false);
    } else if (PathIsFolder(path)) {
        if (item->childCount() == 0) {
            FillFolderItems(path, item);
        }
        // Drive roots are watched only while expanded and only with m_bAutoRefresh on.
        if (m_bAutoRefresh && PathIsDriveRoot(path)) {
            StartWatching(path);
        }
    } else if (item == m_pComputerNode) {
        FillDriveItems(item);
    } else if (item != m_pNetworkNode && !record->m_netResource) {
        RemoveVanished(item);
    } else {
        FillNetworkItems(item);
    }
}

void CTreeFileCtrl::OnItemCollapsing(QTreeWidgetItem* item) {
    // Collapses made by the code, such as those in CollapseReset, leave the children and button
    // alone.
    if (m_bFilling) {
        return;
    }
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr) {
        return;
    }
    if (ItemIsDriveRoot(item)) {
        StopWatching(record->m_strPath);
    }
    // Children are deleted on collapse and read again on the next expand. The button stays if
    // there were children, or for a network item other than a share, whose children are only known
    // once the network is asked.
    const bool had = item->childCount() > 0;
    const bool keepsButton = record->m_bNetworkItem &&
                             !(record->m_netResource && record->m_netResource->displayType == 3);
    qDeleteAll(item->takeChildren());
    SetHasChildren(item, keepsButton || had);
}

// Deleting the item detaches it from its parent; the parent's button then disappears if it has no
// children left.
void CTreeFileCtrl::RemoveVanished(QTreeWidgetItem* item) {
    QTreeWidgetItem* parent = item->parent();
    delete item;
    SetHasChildren(parent, false);
}

// ---------------------------------------------------------------- finding a path

QTreeWidgetItem* CTreeFileCtrl::FindChildByName(QTreeWidgetItem* parent,
                                                const CString& name) const {
    // Matches the record's on-disk name, not the shown label, so placeholder characters in labels
    // do not affect the search.
    for (QTreeWidgetItem* child : ChildrenOf(parent)) {
        const CFolderTreeItem* record = RecordOf(child);
        if (record != nullptr && record->m_strName == name) {
            return child;
        }
    }
    return nullptr;
}

bool CTreeFileCtrl::HasChildLabelled(QTreeWidgetItem* item, const QString& text) const {
    for (QTreeWidgetItem* child : ChildrenOf(item)) {
        // Compares the shown text, unlike FindChildByName.
        if (child->text(0) == text) {
            return true;
        }
    }
    return false;
}

// Searches only items already in the tree and never fills any. A rooted tree strips the root
// prefix and walks from m_pRootNode. A "//" path starts at the network node, and any other path
// starts at the drive holding it. With root "/home/u", "/home/u/docs/a" leaves "docs/a", matched
// as "docs" and then "a".
QTreeWidgetItem* CTreeFileCtrl::FindPathItem(const CString& path) {
    if (path.IsEmpty()) {
        return nullptr;
    }
    CString rest;
    QTreeWidgetItem* current = nullptr;
    if (!m_strRoot.IsEmpty()) {
        if (m_strRoot == "/") {
            if (path.GetAt(0) != '/') {
                return nullptr;
            }
            rest = path.Mid(1);
        } else {
            // Requiring the root plus '/' keeps "/home/user2" from matching root "/home/u". The
            // root path itself gives null, since it lacks the trailing '/'.
            if (path.Left(m_strRoot.GetLength() + 1) != m_strRoot + "/") {
                return nullptr;
            }
            rest = path.Mid(m_strRoot.GetLength() + 1);
        }
        current = m_pRootNode;
    } else if (path.Left(2) == "//" && m_pNetworkNode != nullptr) {
        // For "//nas/docs/x", serverEnd is 5, so the server is "//nas", the share is "docs" and
        // "x" is walked below it. "//nas" alone returns the server item.
        const int serverEnd = path.Find('/', 2);
        const CString server = serverEnd < 0 ? path : path.Left(serverEnd);
        current = FindChildByName(m_pNetworkNode, server);
        // A server known only from its workgroup is found below a workgroup that was opened.
        for (QTreeWidgetItem* workgroup : ChildrenOf(m_pNetworkNode)) {
            if (current != nullptr) {
                break;
            }
            const CFolderTreeItem* group = RecordOf(workgroup);
            if (group != nullptr && group->m_netResource &&
                group->m_netResource->displayType == 1) {
                current = FindChildByName(workgroup, server);
            }
        }
        if (current == nullptr || serverEnd < 0) {
            return current;
        }
        rest = path.Mid(serverEnd + 1);
        const int shareEnd = rest.Find('/');
        current = FindChildByName(current, shareEnd < 0 ? rest : rest.Left(shareEnd));
        if (current == nullptr || shareEnd < 0) {
            return current;
        }
        rest = rest.Mid(shareEnd + 1);
    } else {
        const folders::MountPoint* mount = m_mounts.FindMountFor(path);
        if (mount == nullptr) {
            return nullptr;
        }
        // When no computer node is shown, m_pComputerNode is null and the search runs over the
        // top-level items, where FillDriveItems put the drives.
        current = FindChildByName(m_pComputerNode, mount->path);
        if (current == nullptr) {
            return nullptr;
        }
        // For the "/" mount only the leading slash is dropped; "/media/usb/a" on "/media/usb"
        // leaves "a".
        rest = path.Mid(mount->path == "/" ? 1 : mount->path.GetLength() + 1);
    }
    // Trailing slashes are dropped, and empty components from doubled slashes are skipped below.
    while (rest.GetLength() > 0 && rest.GetAt(rest.GetLength() - 1) == '/') {
        rest = rest.Left(rest.GetLength() - 1);
    }
    int start = 0;
    while (start < rest.GetLength()) {
        const int slash = rest.Find('/', start);
        const CString component = slash < 0 ? rest.Mid(start) : rest.Mid(start, slash - start);
        start = slash < 0 ? rest.GetLength() : slash + 1;
        if (component.IsEmpty()) {
            continue;
        }
        current = FindChildByName(current, component);
        if (current == nullptr) {
            return nullptr;
        }
    }
    return current;
}

// Walks down by trying each prefix that ends before a '/', and then the whole path; "/a/b" tries
// "/a" and then "/a/b". Each found prefix short of the whole path is expanded, which fills it so
// the next prefix can be found. Prefixes not found are skipped, so the deepest found item is
// selected. An empty network or computer node is expanded once and the lookup retried.
QTreeWidgetItem* CTreeFileCtrl::SelectPath(const CString& path, bool expand) {
    if (path.IsEmpty()) {
        return nullptr;
    }
    // Walks down, filling each folder on the way, by finding ever longer prefixes.
    QTreeWidgetItem* found = nullptr;
    for (int end = 1; end <= path.GetLength(); ++end) {
        if (end < path.GetLength() && path.GetAt(end) != '/') {
            continue;
        }
        const CString prefix = path.Left(end);
        QTreeWidgetItem* item = FindPathItem(prefix);
        if (item == nullptr && path.Left(2) == "//" && m_pNetworkNode != nullptr &&
            m_pNetworkNode->childCount() == 0) {
            m_pNetworkNode->setExpanded(true);
            item = FindPathItem(prefix);
        }
        if (item == nullptr && m_pComputerNode != nullptr && m_pComputerNode->childCount() == 0) {
            m_pComputerNode->setExpanded(true);
            item = FindPathItem(prefix);
        }
        if (item == nullptr) {
            continue;
        }
        found = item;
        if (end < path.GetLength()) {
            item->setExpanded(true);
        }
    }
    if (found != nullptr) {
        setCurrentItem(found);
        scrollToItem(found);
        if (expand) {
            found->setExpanded(true);
        }
    }
    return found;
}

// ---------------------------------------------------------------- selection and history

void CTreeFileCtrl::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Changes made during fills are ignored. The network and computer nodes, network items, drive
    // roots and any path lstat can read count as valid.
    if (m_bFilling || current == nullptr) {
        return;
    }
    const CFolderTreeItem* record = RecordOf(current);
    const CString path = GetItemPath(current);
    struct stat status {};
    const bool valid = current == m_pNetworkNode || current == m_pComputerNode ||
                       (record != nullptr && record->m_netResource) || PathIsDriveRoot(path) ||
                       lstat(platform::ToDiskPath(path).c_str(), &status) == 0;
    if (!valid) {
        // A vanished item is removed after this handler returns, not while the view is still
        // changing the current item. The persistent index turns the posted call into a no-op if
        // the item is gone by then.
        const QPersistentModelIndex index = IndexOf(current);
        PostCall(this, [this, index] {
            if (QTreeWidgetItem* vanished = ItemOf(index)) {
                RemoveVanished(vanished);
            }
        });
        return;
    }
    // Moves not made by Navigate push the item left onto the back list. The oldest entry is
    // dropped first once the list is longer than m_nHistoryLimit.
    if (previous != nullptr && !m_bNavigating) {
        if (static_cast<int>(m_backList.size()) > m_nHistoryLimit) {
            m_backList.erase(m_backList.begin());
        }
        m_backList.push_back(IndexOf(previous));
    }
    OnSelectionChanged();
}

// Empty hook, called after each recorded move.
void CTreeFileCtrl::OnSelectionChanged() {}

int CTreeFileCtrl::BackCount() const {
    // Counts only entries whose items still exist, so deleted items never enable Back or Forward.
    return static_cast<int>(std::count_if(m_backList.begin(), m_backList.end(),
                                          [](const auto& index) { return index.isValid(); }));
}

int CTreeFileCtrl::ForwardCount() const {
    return static_cast<int>(std::count_if(m_forwardList.begin(), m_forwardList.end(),
                                          [](const auto& index) { return index.isValid(); }));
}

bool CTreeFileCtrl::CanGoBack() const {
    return BackCount() > 0;
}

bool CTreeFileCtrl::CanGoForward() const {
    return ForwardCount() > 0;
}

bool CTreeFileCtrl::GoBack() {
    if (!CanGoBack()) {
        return false;
    }
    Navigate(true);
    return true;
}

bool CTreeFileCtrl::GoForward() {
    if (!CanGoForward()) {
        return false;
    }
    Navigate(false);
    return true;
}

// Pops entries from the end until one still has an item, discarding dead ones. m_bNavigating keeps
// OnCurrentItemChanged from recording this move, and the item left is pushed onto the opposite
// list. If no live entry remains, only the dead entries are dropped.
void CTreeFileCtrl::Navigate(bool back) {
    auto& from = back ? m_backList : m_forwardList;
    auto& to = back ? m_forwardList : m_backList;
    while (!from.empty()) {
        const QPersistentModelIndex index = from.back();
        from.pop_back();
        QTreeWidgetItem* item = ItemOf(index);
        if (item == nullptr) {
            continue;
        }
        QTreeWidgetItem* before = currentItem();
        m_bNavigating = true;
        setCurrentItem(item);
        scrollToItem(item);
        m_bNavigating = false;
        if (before != nullptr) {
            to.push_back(IndexOf(before));
        }
        return;
    }
}

// Keeps the newest limit entries of each list, erasing from the front.
void CTreeFileCtrl::SetHistoryLimit(int limit) {
    m_nHistoryLimit = limit;
    for (auto* list : {&m_backList, &m_forwardList}) {
        if (static_cast<int>(list->size()) > limit) {
            list->erase(list->begin(), list->end() - limit);
        }
    }
}

void CTreeFileCtrl::GoUpOneLevel() {
    // Passes ID_FOLDER_UP to the tree's command handler.
    OnCommand(ID_FOLDER_UP);
}
