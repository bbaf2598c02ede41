#include "shell/folders/TreeFileCtrl.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/text/WidgetText.h"
#include "seams/CommandIds.h"
#include "shell/folders/FolderTreeHost.h"
#include "shell/folders/ItemProperties.h"
#include "shell/folders/ShellIconList.h"
#include "shell/folders/core/AnnouncedServers.h"
#include "shell/folders/core/FileOperations.h"
#include "shell/folders/core/FolderEntries.h"
#include "shell/folders/core/FolderWatch.h"
#include "shell/folders/core/NetShareList.h"
#include "shell/folders/core/NetworkShares.h"
#include "shell/folders/core/ShareMount.h"
#include "shell/folders/core/WorkQueue.h"

#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>

using namespace program_ids;

namespace {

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
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = m_item(index);
        if (line != nullptr && item != nullptr) {
            line->setText(m_tree->EditTextOf(item));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }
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

// The text with its "%s" marks filled, in order, by name and reason.
CString Compose(const CString& text, const CString& name, const CString& reason = {}) {
    CString out = text;
    const int first = out.Find("%s");
    if (first >= 0) {
        out = out.Left(first) + name + out.Mid(first + 2);
        const int second = out.Find("%s", first + name.GetLength());
        if (second >= 0) {
            out = out.Left(second) + reason + out.Mid(second + 2);
        }
    }
    return out;
}

// How long the network view waits for each answer of the network before it gives up on it.
constexpr int kNetworkAnswerTimeoutMs = 3000;

bool LastFourAreUrl(const CString& path) {
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".url") == 0;
}

} // namespace

class CTreeFileCtrl::QuietOperation {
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

CTreeFileCtrl::CTreeFileCtrl(FolderTreeHost& host, QWidget* parent)
    : QTreeWidget(parent),
      m_networkSources(folders::DesktopNetworkSources(kNetworkAnswerTimeoutMs)), m_host(host) {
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

CFolderTreeItem* CTreeFileCtrl::RecordOf(QTreeWidgetItem* item) {
    auto* own = dynamic_cast<FolderTreeWidgetItem*>(item);
    return own != nullptr ? &own->Record() : nullptr;
}

QPersistentModelIndex CTreeFileCtrl::IndexOf(QTreeWidgetItem* item) const {
    return QPersistentModelIndex(indexFromItem(item));
}

QTreeWidgetItem* CTreeFileCtrl::ItemOf(const QPersistentModelIndex& index) const {
    return index.isValid() ? itemFromIndex(index) : nullptr;
}

QList<QTreeWidgetItem*> CTreeFileCtrl::ChildrenOf(QTreeWidgetItem* parent) const {
    QList<QTreeWidgetItem*> children;
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        children.push_back(parent != nullptr ? parent->child(i) : topLevelItem(i));
    }
    return children;
}

void CTreeFileCtrl::SetHasChildren(QTreeWidgetItem* item, bool has) {
    if (item != nullptr) {
        item->setChildIndicatorPolicy(has ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
}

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
    return !path.IsEmpty() && stat(platform::ToDiskPath(path).c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

bool CTreeFileCtrl::ItemIsFolder(QTreeWidgetItem* item) const {
    return PathIsFolder(GetItemPath(item));
}

bool CTreeFileCtrl::PathIsDriveRoot(const CString& path) const {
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

bool CTreeFileCtrl::CheckMediaPresent(const CString& path) const {
    if (!PathIsRemovableDrive(path)) {
        return true;
    }
    struct statvfs volume {};
    return folders::MountTable::Read(m_mountSources).FindMount(path) != nullptr &&
           statvfs(platform::ToDiskPath(path).c_str(), &volume) == 0;
}

bool CTreeFileCtrl::PathHasEntries(const CString& path) const {
    if (PathIsRemovableDrive(path)) {
        return true;
    }
    return folders::FolderHasListedEntries(path, m_bShowFiles);
}

bool CTreeFileCtrl::ShouldListFile(const CString& name, bool hiddenName) const {
    return m_bShowFiles && !(m_bHideDotFiles && hiddenName) &&
           (m_strFileMask == "*.*" || platform::MatchesMasks(name, m_strFileMask));
}

bool CTreeFileCtrl::ShouldListFolder(const CString& name) const {
    return name != "." && name != "..";
}

bool CTreeFileCtrl::ShouldListDrive(const folders::MountPoint& mount) const {
    return (static_cast<unsigned>(mount.kind) & m_nHiddenDriveTypes) == 0;
}

bool CTreeFileCtrl::ShouldListNetworkItem(const CFolderTreeItem&) const {
    return true;
}

// ---------------------------------------------------------------- filling

QString CTreeFileCtrl::LabelFor(CFolderTreeItem& record) const {
    record.m_bLabelDiffers = false;
    if (record.m_bIsFile && m_nLabelMode == 0) {
        record.m_bLabelDiffers = true;
        const int dot = record.m_strName.ReverseFind('.');
        return Shown(dot > 0 ? record.m_strName.Left(dot) : record.m_strName);
    }
    return Shown(record.m_strName);
}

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
    const bool isFile = record->m_bIsFile;
    const CString path = record->m_strPath;
    const bool compressed = record->m_bCompressed;
    const bool encrypted = record->m_bEncrypted;
    auto* item = new FolderTreeWidgetItem(std::move(record));
    item->setText(0, LabelFor(item->Record()));
    item->setIcon(0, shared ? CShellIconList::Instance().SharedIcon(icon) : icon);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (m_bColorCompressed && compressed) {
        item->setForeground(0, m_colorCompressed);
    } else if (m_bColorEncrypted && encrypted) {
        item->setForeground(0, m_colorEncrypted);
    }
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
        if (items.isEmpty()) {
            SetHasChildren(parent, false);
        }
    }
    setUpdatesEnabled(true);
    m_bFilling = filling;
}

void CTreeFileCtrl::FillDriveItems(QTreeWidgetItem* parent) {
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

bool CTreeFileCtrl::FillNetworkItems(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr) {
        return false;
    }
    if (record->m_netResource && record->m_netResource->displayType == 3) {
        MountShare(item, false);
        return true;
    }
    // The mounts answer at once; the network's answers are merged in when they arrive, so that a
    // network without servers shows its level at once and nothing waits on it.
    const folders::NetworkLevel level = LevelOf(item);
    const std::vector<folders::NetworkShare> mounted =
        folders::ListNetworkShares(m_mounts, m_gvfsFolder);
    folders::NetworkSources local;
    local.mounted = [mounted] { return mounted; };
    ApplyNetworkEntries(item, folders::ListNetworkLevel(level, local));

    folders::NetworkSources everything = m_networkSources;
    everything.mounted = local.mounted;
    if (m_networkQueue == nullptr) {
        m_networkQueue = std::make_unique<folders::WorkQueue>();
    }
    const QPersistentModelIndex index = IndexOf(item);
    m_networkQueue->Post([this, index, level, everything] {
        std::vector<folders::NetworkEntry> entries = folders::ListNetworkLevel(level, everything);
        PostCall(this, [this, index, entries = std::move(entries)] {
            QTreeWidgetItem* listed = ItemOf(index);
            // A level collapsed meanwhile was emptied; it is listed again when it opens.
            if (listed != nullptr && listed->isExpanded()) {
                ApplyNetworkEntries(listed, entries);
            }
        });
    });
    return true;
}

folders::NetworkLevel CTreeFileCtrl::LevelOf(QTreeWidgetItem* item) const {
    const CFolderTreeItem* record = RecordOf(item);
    if (item == m_pNetworkNode || record == nullptr || !record->m_netResource) {
        return {folders::NetworkLevel::Kind::Network, {}};
    }
    return {record->m_netResource->displayType == 1 ? folders::NetworkLevel::Kind::Workgroup
                                                    : folders::NetworkLevel::Kind::Server,
            record->m_netResource->server};
}

std::unique_ptr<CFolderTreeItem>
CTreeFileCtrl::NetworkRecord(const folders::NetworkEntry& entry) const {
    auto record = std::make_unique<CFolderTreeItem>();
    record->m_bNetworkItem = true;
    switch (entry.kind) {
    case folders::NetworkEntry::Kind::Workgroup:
        record->m_strName = entry.name;
        record->m_netResource = CFolderTreeItem::NetworkResource{1, entry.name, {}, {}};
        break;
    case folders::NetworkEntry::Kind::Server:
        record->m_strName = "//" + entry.name;
        record->m_strPath = record->m_strName;
        record->m_netResource =
            CFolderTreeItem::NetworkResource{2, entry.name, {}, CString(entry.scheme)};
        break;
    case folders::NetworkEntry::Kind::Share:
        record->m_strName = entry.name;
        record->m_strPath =
            entry.folder.IsEmpty() ? "//" + entry.server + "/" + entry.name : entry.folder;
        record->m_netResource =
            CFolderTreeItem::NetworkResource{3, entry.server, entry.name, CString(entry.scheme)};
        break;
    }
    return record;
}

void CTreeFileCtrl::ApplyNetworkEntries(QTreeWidgetItem* item,
                                        const std::vector<folders::NetworkEntry>& entries) {
    CShellIconList& icons = CShellIconList::Instance();
    QList<QTreeWidgetItem*> ordered;
    for (const folders::NetworkEntry& entry : entries) {
        std::unique_ptr<CFolderTreeItem> record = NetworkRecord(entry);
        if (QTreeWidgetItem* existing = FindChildByName(item, record->m_strName)) {
            if (!ordered.contains(existing)) {
                ordered.push_back(existing);
            }
            continue;
        }
        if (!ShouldListNetworkItem(*record)) {
            continue;
        }
        const bool share = entry.kind == folders::NetworkEntry::Kind::Share;
        // A mounted share is a folder; an unmounted one offers to mount when it is opened.
        QTreeWidgetItem* added = MakePathItem(std::move(record), share && m_bShareOverlay,
                                              share ? icons.FolderIcon() : icons.NetworkIcon(),
                                              share && !entry.folder.IsEmpty());
        item->addChild(added);
        ordered.push_back(added);
    }
    // Items that no answer lists any more stay behind the listed ones until the next refresh.
    for (QTreeWidgetItem* child : ChildrenOf(item)) {
        if (!ordered.contains(child)) {
            ordered.push_back(child);
        }
    }
    if (ordered != ChildrenOf(item)) {
        // Taking an item out forgets that it was open: the open ones are opened again.
        QList<QTreeWidgetItem*> open;
        for (QTreeWidgetItem* child : ChildrenOf(item)) {
            if (child->isExpanded()) {
                open.push_back(child);
            }
        }
        const bool filling = m_bFilling;
        m_bFilling = true;
        static_cast<void>(item->takeChildren());
        item->addChildren(ordered);
        for (QTreeWidgetItem* child : open) {
            child->setExpanded(true);
        }
        m_bFilling = filling;
    }
    if (item->childCount() == 0) {
        SetHasChildren(item, true);
    }
}

void CTreeFileCtrl::MountShare(QTreeWidgetItem* item, bool open) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !record->m_netResource) {
        return;
    }
    folders::NetworkEntry share{folders::NetworkEntry::Kind::Share,
                                record->m_netResource->share,
                                record->m_netResource->server,
                                record->m_netResource->scheme.str(),
                                {}};
    if (folders::ShareAddress(share).IsEmpty()) {
        ReportError(Cp936Text("无法挂载 ") + record->m_strPath +
                    Cp936Text("：服务器名或共享名不能用于地址"));
        CollapseReset(item);
        return;
    }
    if (m_mountQueue == nullptr) {
        m_mountQueue = std::make_unique<folders::WorkQueue>();
    }
    const QPersistentModelIndex index = IndexOf(item);
    m_mountQueue->Post(
        [this, index, share, open, program = m_mountProgram, timeout = m_nMountTimeoutMs] {
            std::string why;
            const bool mounted =
                folders::MountShareWithDesktop(folders::ShareAddress(share), timeout, why, program);
            PostCall(this, [this, index, share, mounted, why, open] {
                OnShareMounted(index, share, mounted, why, open);
            });
        });
}

void CTreeFileCtrl::OnShareMounted(const QPersistentModelIndex& index,
                                   const folders::NetworkEntry& share, bool mounted,
                                   const std::string& why, bool open) {
    QTreeWidgetItem* item = ItemOf(index);
    if (item == nullptr) {
        return;
    }
    const CString address = folders::ShareAddress(share);
    CString folder;
    if (mounted) {
        m_mounts = folders::MountTable::Read(m_mountSources);
        for (const folders::NetworkShare& found :
             folders::ListNetworkShares(m_mounts, m_gvfsFolder)) {
            if (found.server.CompareNoCase(share.server) == 0 &&
                found.share.CompareNoCase(share.name) == 0) {
                folder = found.folder;
                break;
            }
        }
    }
    if (folder.IsEmpty()) {
        CollapseReset(item);
        SetHasChildren(item, true);
        ReportError(Cp936Text("无法挂载 ") + address + Cp936Text("：") +
                    (mounted ? Cp936Text("已挂载，但桌面没有为它提供本地文件夹")
                             : platform::FromDiskPath(why)));
        return;
    }
    RecordOf(item)->m_strPath = folder;
    FillFolderItems(folder, item);
    item->setExpanded(true);
    if (open) {
        UiServices::Current().OpenWithDefaultApplication(folder);
    }
}

void CTreeFileCtrl::RefreshTree() {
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
        if (CanWatchPath(m_strRoot)) {
            StartWatching(m_strRoot);
        }
    } else {
        CShellIconList& icons = CShellIconList::Instance();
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
    if (!selected.IsEmpty()) {
        SelectPath(selected, expanded);
    }
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- expanding and collapsing

void CTreeFileCtrl::OnItemExpanding(QTreeWidgetItem* item) {
    if (item->childCount() == 0 && item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
        ExpandItemContents(item);
    }
}

void CTreeFileCtrl::ExpandItemContents(QTreeWidgetItem* item) {
    const CString path = GetItemPath(item);
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr) {
        return;
    }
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
    const bool had = item->childCount() > 0;
    const bool keepsButton = record->m_bNetworkItem &&
                             !(record->m_netResource && record->m_netResource->displayType == 3);
    qDeleteAll(item->takeChildren());
    SetHasChildren(item, keepsButton || had);
}

void CTreeFileCtrl::RemoveVanished(QTreeWidgetItem* item) {
    QTreeWidgetItem* parent = item->parent();
    delete item;
    SetHasChildren(parent, false);
}

// ---------------------------------------------------------------- finding a path

QTreeWidgetItem* CTreeFileCtrl::FindChildByName(QTreeWidgetItem* parent,
                                                const CString& name) const {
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
        if (child->text(0) == text) {
            return true;
        }
    }
    return false;
}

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
            if (path.Left(m_strRoot.GetLength() + 1) != m_strRoot + "/") {
                return nullptr;
            }
            rest = path.Mid(m_strRoot.GetLength() + 1);
        }
        current = m_pRootNode;
    } else if (path.Left(2) == "//" && m_pNetworkNode != nullptr) {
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
        current = FindChildByName(m_pComputerNode, mount->path);
        if (current == nullptr) {
            return nullptr;
        }
        rest = path.Mid(mount->path == "/" ? 1 : mount->path.GetLength() + 1);
    }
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
        const QPersistentModelIndex index = IndexOf(current);
        PostCall(this, [this, index] {
            if (QTreeWidgetItem* vanished = ItemOf(index)) {
                RemoveVanished(vanished);
            }
        });
        return;
    }
    if (previous != nullptr && !m_bNavigating) {
        if (static_cast<int>(m_backList.size()) > m_nHistoryLimit) {
            m_backList.erase(m_backList.begin());
        }
        m_backList.push_back(IndexOf(previous));
    }
    OnSelectionChanged();
}

void CTreeFileCtrl::OnSelectionChanged() {}

int CTreeFileCtrl::BackCount() const {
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

void CTreeFileCtrl::SetHistoryLimit(int limit) {
    m_nHistoryLimit = limit;
    for (auto* list : {&m_backList, &m_forwardList}) {
        if (static_cast<int>(list->size()) > limit) {
            list->erase(list->begin(), list->end() - limit);
        }
    }
}

void CTreeFileCtrl::GoUpOneLevel() {
    OnCommand(ID_FOLDER_UP);
}

// ---------------------------------------------------------------- commands

void CTreeFileCtrl::Post(unsigned id) {
    PostCall(this, [this, id] { OnCommand(id); });
}

bool CTreeFileCtrl::IsCommandEnabled(unsigned id) const {
    QTreeWidgetItem* item = currentItem();
    const CFolderTreeItem* record = RecordOf(item);
    const bool networkItem = record != nullptr && record->m_bNetworkItem;
    const bool serverOrShare =
        record != nullptr && record->m_netResource &&
        (record->m_netResource->displayType == 2 || record->m_netResource->displayType == 3);
    switch (id) {
    case ID_FOLDER_EXECUTE:
        return record != nullptr && m_bAllowExecute && (!networkItem || serverOrShare);
    case ID_FOLDER_PROPERTIES:
        return record != nullptr && m_bAllowProperties && (!networkItem || serverOrShare);
    case ID_FOLDER_RENAME:
        return record != nullptr && m_bAllowRename && !ItemIsDriveRoot(item) && !networkItem;
    case ID_FOLDER_DELETE:
        return record != nullptr && m_bAllowDelete && !ItemIsDriveRoot(item) && !networkItem;
    case ID_FOLDER_OPEN:
        return record != nullptr && ItemIsFile(item);
    case ID_FOLDER_UP:
        return item != nullptr && item->parent() != nullptr;
    case ID_FOLDER_BACK:
        return CanGoBack();
    case ID_FOLDER_FORWARD:
        return CanGoForward();
    default:
        return true;
    }
}

std::vector<CTreeFileCtrl::MenuEntry> CTreeFileCtrl::ContextMenuEntries() const {
    const std::pair<unsigned, const char*> items[] = {
        {ID_FOLDER_OPEN_TEXT, "打开文本(&T)"},    {ID_FOLDER_BROWSE, "网页浏览(&H)"},
        {ID_FOLDER_EDIT, "网页编辑(&E)"},         {ID_FOLDER_EXECUTE, "执行(&C)"},
        {ID_FOLDER_NEW_FOLDER, "新建文件夹(&N)"}, {ID_FOLDER_RENAME, "重命名(&R)"},
        {ID_FOLDER_DELETE, "删除(&D)"},           {ID_FOLDER_PROPERTIES, "属性(&P)"},
    };
    std::vector<MenuEntry> entries;
    for (const auto& [id, text] : items) {
        entries.push_back({id, QString::fromUtf8(text), IsCommandEnabled(id)});
    }
    return entries;
}

void CTreeFileCtrl::ShowContextMenu(const QPoint& globalPoint) {
    QMenu menu(this);
    for (const MenuEntry& entry : ContextMenuEntries()) {
        QAction* action = menu.addAction(entry.text);
        action->setEnabled(entry.enabled);
        const unsigned id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { Post(id); });
    }
    menu.exec(globalPoint);
}

void CTreeFileCtrl::OnCommand(unsigned id) {
    if (!IsCommandEnabled(id)) {
        return;
    }
    QTreeWidgetItem* item = currentItem();
    switch (id) {
    case ID_FOLDER_OPEN:
    case ID_FOLDER_OPEN_TEXT:
    case ID_FOLDER_BROWSE:
    case ID_FOLDER_EDIT:
        OpenSelected(id);
        break;
    case ID_FOLDER_EXECUTE:
        ExecuteItem(item);
        break;
    case ID_FOLDER_NEW_FOLDER:
        NewFolder();
        break;
    case ID_FOLDER_RENAME:
        BeginRenameItem(item);
        break;
    case ID_FOLDER_DELETE:
        DeleteItemFile(item);
        break;
    case ID_FOLDER_PROPERTIES:
        ShowItemProperties(item);
        break;
    case ID_FOLDER_UP:
        setCurrentItem(item->parent());
        break;
    case ID_FOLDER_REFRESH:
        RefreshTree();
        break;
    case ID_FOLDER_BACK:
        GoBack();
        break;
    case ID_FOLDER_FORWARD:
        GoForward();
        break;
    default:
        break;
    }
}

void CTreeFileCtrl::OpenSelected(unsigned id) {
    const CString path = GetSelectedItemPath();
    switch (id) {
    case ID_FOLDER_OPEN:
        if (LastFourAreUrl(path)) {
            m_host.OpenInternetShortcut(path);
        } else {
            m_host.OpenDocumentFile(path);
        }
        break;
    case ID_FOLDER_BROWSE:
        m_host.SetWebEditMode(false);
        m_host.SetUrlToOpen(path);
        if (LastFourAreUrl(path)) {
            m_host.OpenInternetShortcut(path);
        } else {
            m_host.OpenWithTemplate(FolderTreeHost::Template::Web, path);
        }
        break;
    case ID_FOLDER_EDIT:
        m_host.SetWebEditMode(true);
        m_host.OpenWithTemplate(FolderTreeHost::Template::Web, path);
        break;
    default:
        m_host.OpenWithTemplate(FolderTreeHost::Template::Text, path);
        break;
    }
}

void CTreeFileCtrl::ReportError(const CString& text) {
    ShowError(UiServices::Current(), m_host.OwnerWindow(), text);
}

bool CTreeFileCtrl::Ask(const CString& text, const CString& caption) {
    return UiServices::Current().MessageBox(m_host.OwnerWindow(), text, caption,
                                            MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CTreeFileCtrl::ExecuteItem(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !m_bAllowExecute) {
        return false;
    }
    if (record->m_netResource && record->m_netResource->displayType == 2) {
        folders::NetworkShare server;
        server.server = record->m_netResource->server;
        server.scheme = record->m_netResource->scheme.str();
        const CString address = folders::ServerAddress(server);
        return !address.IsEmpty() && UiServices::Current().OpenWithDefaultApplication(address);
    }
    if (record->m_netResource && record->m_netResource->displayType == 3 &&
        record->m_strPath.Left(2) == "//") {
        MountShare(item, true);
        return true;
    }
    return UiServices::Current().OpenWithDefaultApplication(record->m_strPath);
}

bool CTreeFileCtrl::ShowItemProperties(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !m_bAllowProperties) {
        return false;
    }
    return ShowPathProperties(m_host.OwnerWindow(), record->m_strPath);
}

bool CTreeFileCtrl::DeleteItemFile(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !m_bAllowDelete || ItemIsDriveRoot(item) || record->m_bNetworkItem) {
        return false;
    }
    const bool forGood =
        m_bDeleteForGood || (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    m_bDeleteForGood = false;
    const CString path = record->m_strPath;
    const CString name = record->m_strName;
    CString question;
    question = Compose(forGood ? Cp936Text("确实要永久删除“%s”吗？此操作无法撤销。")
                               : Cp936Text("确实要把“%s”移到回收站吗？"),
                       ShownName(name));
    if (!Ask(question, Cp936Text("确认删除"))) {
        return false;
    }
    QuietOperation quiet(*this);
    platform::IoStatus status;
    if (!forGood) {
        status = folders::MoveToTrash(path);
        if (!status.IsOk()) {
            CString offer;
            offer = Compose(Cp936Text("无法把“%s”移到回收站：%s\n要永久删除它吗？"),
                            ShownName(name), platform::FailureReasonText(status));
            if (!Ask(offer, Cp936Text("错误"))) {
                return false;
            }
            status = folders::RemoveForGood(path);
        }
    } else {
        status = folders::RemoveForGood(path);
    }
    if (!status.IsOk()) {
        CString text;
        text = Compose(Cp936Text("无法删除“%s”：%s"), ShownName(name),
                       platform::FailureReasonText(status));
        ReportError(text);
        return false;
    }
    delete item;
    return true;
}

bool CTreeFileCtrl::BeginRenameItem(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !m_bAllowRename || ItemIsDriveRoot(item) || record->m_bNetworkItem) {
        return false;
    }
    setCurrentItem(item);
    editItem(item, 0);
    return true;
}

CString CTreeFileCtrl::FolderOfItem(QTreeWidgetItem* item) const {
    return item->parent() != nullptr ? GetItemPath(item->parent()) : m_strRoot;
}

void CTreeFileCtrl::EndRename(QTreeWidgetItem* item, const QString& text) {
    CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || text.isEmpty() || text == EditTextOf(item)) {
        return;
    }
    CString name = platform::FromDiskPath(text.toStdString());
    if (record->m_bLabelDiffers) {
        const int dot = record->m_strName.ReverseFind('.');
        if (dot > 0) {
            name += record->m_strName.Mid(dot);
        }
    }
    if (const char* problem = folders::CheckNewName(name)) {
        ReportError(Cp936Text(problem));
        return;
    }
    const CString folder = FolderOfItem(item);
    const CString newPath = platform::JoinPath(folder, name);
    QuietOperation quiet(*this);
    const platform::IoStatus status = folders::RenameNoReplace(record->m_strPath, newPath);
    if (!status.IsOk()) {
        CString message;
        if (status.SystemCode() == EEXIST) {
            message = Compose(Cp936Text("已有名为“%s”的文件或文件夹。"), ShownName(name));
        } else {
            message = Compose(Cp936Text("无法重命名“%s”：%s"), ShownName(record->m_strName),
                              platform::FailureReasonText(status));
        }
        ReportError(message);
        return;
    }
    record->m_strPath = newPath;
    record->m_strName = name;
    item->setText(0, LabelFor(*record));
    if (record->m_bIsFile && !record->m_bLabelDiffers) {
        item->setIcon(0, CShellIconList::Instance().FileIcon(name));
    }
}

void CTreeFileCtrl::NewFolder() {
    QTreeWidgetItem* target = currentItem();
    if (target != nullptr && !ItemIsFolder(target)) {
        target = target->parent();
    }
    const CString folder = target != nullptr ? GetItemPath(target) : m_strRoot;
    if (folder.IsEmpty()) {
        return;
    }
    const CString base = Cp936Text("新建文件夹");
    CString name;
    for (int n = -1; n < 65534; ++n) {
        CString candidate = base;
        if (n >= 0) {
            candidate.AppendFormat("(%d)", n);
        }
        struct stat status {};
        if (lstat(platform::ToDiskPath(platform::JoinPath(folder, candidate)).c_str(), &status) !=
            0) {
            name = candidate;
            break;
        }
    }
    if (name.IsEmpty()) {
        return;
    }
    const platform::IoStatus created = folders::CreateFolder(platform::JoinPath(folder, name));
    if (!created.IsOk()) {
        CString message;
        message = Compose(Cp936Text("无法创建文件夹“%s”：%s"), name,
                          platform::FailureReasonText(created));
        ReportError(message);
        return;
    }
    if (target == nullptr) {
        RefreshTree();
    } else {
        CollapseReset(target);
        SetHasChildren(target, true);
        target->setExpanded(true);
    }
    if (QTreeWidgetItem* made = FindChildByName(target, name)) {
        BeginRenameItem(made);
    }
}

// ---------------------------------------------------------------- keys and mouse

void CTreeFileCtrl::keyPressEvent(QKeyEvent* event) {
    // Keys that the label editor passes on (its Enter) belong to the edit, not to the tree.
    if (state() == QAbstractItemView::EditingState) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if (IsDragging() && key == Qt::Key_Escape) {
        EndDrag(m_dragPoint, modifiers, true);
        return;
    }
    if ((key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier) != 0) || key == Qt::Key_Menu) {
        QTreeWidgetItem* item = currentItem();
        const QPoint centre = item != nullptr ? visualItemRect(item).center() : QPoint(0, 0);
        ShowContextMenu(viewport()->mapToGlobal(centre));
        return;
    }
    if ((modifiers & Qt::AltModifier) != 0) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Post(ID_FOLDER_PROPERTIES);
            return;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            Post(key == Qt::Key_Left ? ID_FOLDER_BACK : ID_FOLDER_FORWARD);
            return;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Post(ID_FOLDER_OPEN);
        return;
    case Qt::Key_Delete:
        m_bDeleteForGood = (modifiers & Qt::ShiftModifier) != 0;
        Post(ID_FOLDER_DELETE);
        return;
    case Qt::Key_Backspace:
        GoUpOneLevel();
        return;
    case Qt::Key_F2:
        Post(ID_FOLDER_RENAME);
        return;
    case Qt::Key_F5:
        Post(ID_FOLDER_REFRESH);
        return;
    default:
        QTreeWidget::keyPressEvent(event);
    }
}

void CTreeFileCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse) {
        QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
        if (item != nullptr) {
            setCurrentItem(item);
        }
    }
    ShowContextMenu(event->globalPos());
}

void CTreeFileCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    QTreeWidget::mouseDoubleClickEvent(event);
    if (item != nullptr && item == currentItem() && item->childCount() == 0 &&
        item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) {
        Post(ID_FOLDER_OPEN);
    }
}

void CTreeFileCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->position().toPoint();
        m_pPressItem = itemAt(m_pressPoint);
    }
    QTreeWidget::mousePressEvent(event);
}

void CTreeFileCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (IsDragging()) {
        DragMoveTo(point, event->modifiers());
        return;
    }
    if ((event->buttons() & Qt::LeftButton) != 0 && m_pPressItem != nullptr &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance() &&
        BeginDrag(m_pPressItem, m_pressPoint)) {
        DragMoveTo(point, event->modifiers());
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CTreeFileCtrl::mouseReleaseEvent(QMouseEvent* event) {
    m_pPressItem = nullptr;
    if (IsDragging() && event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        EndDrag(point, event->modifiers(), !viewport()->rect().contains(point));
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- drag and drop

bool CTreeFileCtrl::CanDragItem(QTreeWidgetItem* item) const {
    const CFolderTreeItem* record = RecordOf(item);
    return record != nullptr && record->m_bIsFile && !ItemIsDriveRoot(item);
}

QTreeWidgetItem* CTreeFileCtrl::GetDropTarget(QTreeWidgetItem* item) const {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || m_pDragItem == nullptr || record->m_bIsFile || item == m_pDragItem ||
        item == m_pDragItem->parent() || !ItemIsFolder(item)) {
        return nullptr;
    }
    for (QTreeWidgetItem* above = item->parent(); above != nullptr; above = above->parent()) {
        if (above == m_pDragItem) {
            return nullptr;
        }
    }
    return item;
}

bool CTreeFileCtrl::BeginDrag(QTreeWidgetItem* item, const QPoint& viewportPoint) {
    if (!m_bAllowDragDrop || !CanDragItem(item) || IsDragging()) {
        return false;
    }
    const QRect rect = visualItemRect(item);
    m_dragHotSpot = rect.isValid() ? viewportPoint - rect.topLeft() : QPoint(8, 8);
    m_pDragImage = new QLabel(viewport());
    m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDragImage->setPixmap(viewport()->grab(rect));
    m_pDragImage->setWindowOpacity(0.6);
    m_pDragImage->move(viewportPoint - m_dragHotSpot);
    m_pDragImage->show();
    m_pDragItem = item;
    m_pDropTarget = nullptr;
    m_dragPoint = viewportPoint;
    m_nHoverTicks = 0;
    viewport()->grabMouse();
    m_dragTimer.start();
    return true;
}

void CTreeFileCtrl::UpdateDragCursor(QTreeWidgetItem* over, bool inside,
                                     Qt::KeyboardModifiers modifiers) {
    const bool copy = (modifiers & Qt::ControlModifier) != 0;
    const bool valid = inside && GetDropTarget(over) != nullptr;
    // Cursors 187 (move refused), 188 (copy refused) and 189 (copy allowed).
    if (valid) {
        viewport()->setCursor(copy ? Qt::DragCopyCursor : Qt::ArrowCursor);
    } else {
        viewport()->setCursor(Qt::ForbiddenCursor);
    }
}

void CTreeFileCtrl::DragMoveTo(const QPoint& viewportPoint, Qt::KeyboardModifiers modifiers) {
    if (!IsDragging()) {
        return;
    }
    m_dragPoint = viewportPoint;
    m_pDragImage->move(viewportPoint - m_dragHotSpot);
    const bool inside = viewport()->rect().contains(viewportPoint);
    QTreeWidgetItem* over = inside ? itemAt(viewportPoint) : nullptr;
    if (inside && over != m_pDropTarget) {
        if (m_pDropTarget != nullptr) {
            m_pDropTarget->setBackground(0, QBrush());
        }
        m_pDropTarget = over;
        if (m_pDropTarget != nullptr) {
            m_pDropTarget->setBackground(0, palette().highlight());
        }
    }
    UpdateDragCursor(over, inside, modifiers);
}

void CTreeFileCtrl::DragTick() {
    if (!IsDragging()) {
        return;
    }
    QTreeWidgetItem* firstVisible = itemAt(QPoint(1, 1));
    const int itemHeight = firstVisible != nullptr ? visualItemRect(firstVisible).height() : 16;
    const QRect area = viewport()->rect();
    const auto retarget = [this](QTreeWidgetItem* item) {
        if (item == nullptr) {
            return;
        }
        if (m_pDropTarget != nullptr) {
            m_pDropTarget->setBackground(0, QBrush());
        }
        m_pDropTarget = item;
        m_pDropTarget->setBackground(0, palette().highlight());
        scrollToItem(item);
    };
    if (area.contains(m_dragPoint)) {
        if (m_dragPoint.y() < 2 * itemHeight && firstVisible != nullptr &&
            firstVisible != topLevelItem(0)) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            retarget(firstVisible);
        } else if (m_dragPoint.y() > area.height() - 2 * itemHeight) {
            QTreeWidgetItem* lastVisible = itemAt(QPoint(1, area.height() - 2));
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            retarget(lastVisible);
        }
    }
    if (m_nHoverTicks == 3) {
        m_nHoverTicks = 0;
        if (m_pDropTarget != nullptr) {
            m_pDropTarget->setExpanded(true);
        }
    }
    if (m_pDropTarget != nullptr && !m_pDropTarget->isExpanded() &&
        m_pDropTarget->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
        ++m_nHoverTicks;
    }
}

void CTreeFileCtrl::EndDrag(const QPoint& viewportPoint, Qt::KeyboardModifiers modifiers,
                            bool cancelled) {
    if (!IsDragging()) {
        return;
    }
    DragMoveTo(viewportPoint, modifiers);
    m_dragTimer.stop();
    viewport()->releaseMouse();
    delete m_pDragImage;
    m_pDragImage = nullptr;
    viewport()->unsetCursor();
    if (m_pDropTarget != nullptr) {
        m_pDropTarget->setBackground(0, QBrush());
    }
    QTreeWidgetItem* target = cancelled ? nullptr : GetDropTarget(m_pDropTarget);
    QTreeWidgetItem* dragged = m_pDragItem;
    if (target != nullptr) {
        DropOnto(target, (modifiers & Qt::ControlModifier) != 0);
    }
    if (m_pDragItem == dragged) {
        m_pDragItem = nullptr;
    }
    m_pDropTarget = nullptr;
}

void CTreeFileCtrl::DropOnto(QTreeWidgetItem* target, bool copy) {
    QTreeWidgetItem* dragged = m_pDragItem;
    m_pDragItem = nullptr;
    const CFolderTreeItem* record = RecordOf(dragged);
    const CString targetPath = GetItemPath(target);
    QuietOperation quiet(*this);
    platform::IoStatus status;
    folders::TransferOutcome outcome =
        folders::TransferInto(record->m_strPath, targetPath, copy, false, status);
    if (outcome == folders::TransferOutcome::NameExists) {
        CString question;
        question = Compose(Cp936Text("目标文件夹中已有“%s”。要替换它吗？"), record->m_strName);
        if (!Ask(question, Cp936Text("确认替换"))) {
            return;
        }
        outcome = folders::TransferInto(record->m_strPath, targetPath, copy, true, status);
    }
    if (outcome == folders::TransferOutcome::FolderExists) {
        CString message;
        message =
            Compose(Cp936Text("目标文件夹中已有名为“%s”的文件夹，无法替换。"), record->m_strName);
        ReportError(message);
        return;
    }
    if (outcome == folders::TransferOutcome::Failed) {
        CString message;
        message = Compose(copy ? Cp936Text("无法复制“%s”：%s") : Cp936Text("无法移动“%s”：%s"),
                          record->m_strName, platform::FailureReasonText(status));
        ReportError(message);
        return;
    }
    if (!HasChildLabelled(target, dragged->text(0))) {
        CollapseReset(target);
        SetHasChildren(target, true);
        setCurrentItem(target);
    }
    if (!copy) {
        QTreeWidgetItem* parent = dragged->parent();
        delete dragged;
        if (parent != nullptr && parent->childCount() == 0) {
            SetHasChildren(parent, false);
        }
    }
}

QTreeWidgetItem* CTreeFileCtrl::CopyItemTo(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                           QTreeWidgetItem* after) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr) {
        return nullptr;
    }
    auto* copy = new FolderTreeWidgetItem(std::make_unique<CFolderTreeItem>(*record));
    copy->setText(0, item->text(0));
    copy->setIcon(0, item->icon(0));
    copy->setFlags(item->flags());
    copy->setChildIndicatorPolicy(item->childIndicatorPolicy());
    if (newParent != nullptr) {
        newParent->insertChild(after != nullptr ? newParent->indexOfChild(after) + 1 : 0, copy);
    } else {
        insertTopLevelItem(after != nullptr ? indexOfTopLevelItem(after) + 1 : 0, copy);
    }
    return copy;
}

QTreeWidgetItem* CTreeFileCtrl::CopyBranchTo(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                             QTreeWidgetItem* after) {
    QTreeWidgetItem* copy = CopyItemTo(item, newParent, after);
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; copy != nullptr && i < item->childCount(); ++i) {
        last = CopyBranchTo(item->child(i), copy, last);
    }
    return copy;
}

// ---------------------------------------------------------------- watching

bool CTreeFileCtrl::CanWatchPath(const CString& path) const {
    const folders::MountPoint* mount = m_mounts.FindMountFor(path);
    return mount == nullptr || (mount->kind != folders::DriveKind::Removable &&
                                mount->kind != folders::DriveKind::CdRom);
}

void CTreeFileCtrl::StartWatching(const CString& path) {
    CFolderWatch::Settings settings;
    settings.path = path;
    settings.files = m_bShowFiles;
    settings.cap = m_nWatchCap;
    settings.autoRefresh = &m_bAutoRefresh;
    settings.changed = [this](std::uint64_t id) {
        PostCall(this, [this, id] { OnFolderChanged(id); });
    };
    settings.trace = [this](const CString& line) {
        PostCall(this, [this, line] { m_host.TraceLog(line); });
    };
    m_watches.push_back(std::make_unique<CFolderWatch>(std::move(settings)));
    m_watches.back()->Start();
}

void CTreeFileCtrl::StopWatching(const CString& path) {
    const auto found = std::find_if(m_watches.begin(), m_watches.end(),
                                    [&path](const auto& watch) { return watch->Path() == path; });
    if (found != m_watches.end()) {
        m_watches.erase(found);
    }
}

void CTreeFileCtrl::StopAllWatching() {
    m_watches.clear();
}

void CTreeFileCtrl::OnFolderChanged(std::uint64_t id) {
    const auto found = std::find_if(m_watches.begin(), m_watches.end(),
                                    [id](const auto& watch) { return watch->Id() == id; });
    if (found == m_watches.end() || !m_bAutoRefresh) {
        return;
    }
    const CString path = (*found)->Path();
    const CString selected = GetSelectedItemPath();
    const bool expanded = currentItem() != nullptr && currentItem()->isExpanded();
    QTreeWidgetItem* item = path == m_strRoot ? m_pRootNode : FindPathItem(path);
    if (item == nullptr && path != m_strRoot) {
        return;
    }
    m_bFilling = true;
    FillFolderItems(path, item);
    m_bFilling = false;
    if (!selected.IsEmpty()) {
        SelectPath(selected, expanded);
    }
}
