// The folder tree's network view: the levels of workgroups, servers and shares, listed on a
// worker and merged in as they arrive, and the mount of a share.

#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/services/UiServices.h"
#include "shell/folders/ShellIconList.h"
#include "shell/folders/TreeFileCtrl.h"
#include "shell/folders/core/NetworkShares.h"
#include "shell/folders/core/ShareMount.h"
#include "shell/folders/core/WorkQueue.h"

// Returns false only when the item has no record. A share (display type 3) is mounted instead of
// listed.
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
    // The mounted shares are read once and captured by value, so the quick pass and the worker
    // pass see the same list.
    const std::vector<folders::NetworkShare> mounted =
        folders::ListNetworkShares(m_mounts, m_gvfsFolder);
    folders::NetworkSources local;
    local.mounted = [mounted] { return mounted; };
    ApplyNetworkEntries(item, folders::ListNetworkLevel(level, local));

    // The worker gets its own copy of the sources, with the same mounted list, so it reads no
    // members of the control. The queue is made on first use and reused for every later listing.
    folders::NetworkSources everything = m_networkSources;
    everything.mounted = local.mounted;
    if (m_networkQueue == nullptr) {
        m_networkQueue = std::make_unique<folders::WorkQueue>();
    }
    // The item may be deleted before the answer arrives, so the worker carries a persistent index.
    // The result is handed back through PostCall, and ItemOf is checked for null there before the
    // tree is touched.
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

// The network root, and any item without a record or network resource, list the top level with an
// empty server. Display type 1 lists a workgroup and every other type lists a server. The
// resource's server field names either one; NetworkRecord puts a workgroup's own name there.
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
    // The children are taken out and put back only when the order actually changed.
    if (ordered != ChildrenOf(item)) {
        // Taking an item out forgets that it was open: the open ones are opened again.
        QList<QTreeWidgetItem*> open;
        for (QTreeWidgetItem* child : ChildrenOf(item)) {
            if (child->isExpanded()) {
                open.push_back(child);
            }
        }
        // m_bFilling is raised around the reorder and then restored to its earlier value, so a
        // reorder nested inside another fill leaves the outer flag on.
        const bool filling = m_bFilling;
        m_bFilling = true;
        static_cast<void>(item->takeChildren());
        item->addChildren(ordered);
        for (QTreeWidgetItem* child : open) {
            child->setExpanded(true);
        }
        m_bFilling = filling;
    }
    // An empty level keeps its child indicator so that it can be opened and listed again.
    if (item->childCount() == 0) {
        SetHasChildren(item, true);
    }
}

// Builds the share entry from the record's server, share and scheme. A share with no usable
// address is reported at once and collapsed. The mount program and timeout are copied when the job
// is posted, so the worker reads no members. The outcome comes back through PostCall to
// OnShareMounted.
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

// Does nothing if the item has gone. After a reported mount, the mount table is read again and the
// share's local folder is looked up by server and share name, ignoring case. No folder means
// failure, whether the mount failed (the worker's reason is shown) or it succeeded without a local
// folder. The item is then collapsed with its indicator kept. On success the record's path becomes
// the folder, the folder is listed and opened, and it is also handed to the default application
// when asked.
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
