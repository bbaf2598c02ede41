// The folder tree's watch: a `CFolderWatch` on the root and on each opened drive, and the refill
// of a folder that changed.

#include "platform/ui/app/GuiThread.h"
#include "shell/folders/FolderTreeHost.h"
#include "shell/folders/TreeFileCtrl.h"
#include "shell/folders/core/FolderWatch.h"

#include <algorithm>

// Paths on removable or CD-ROM mounts are not watched; a path with no known mount is.
bool CTreeFileCtrl::CanWatchPath(const CString& path) const {
    const folders::MountPoint* mount = m_mounts.FindMountFor(path);
    return mount == nullptr || (mount->kind != folders::DriveKind::Removable &&
                                mount->kind != folders::DriveKind::CdRom);
}

// The watch gets a pointer to m_bAutoRefresh, so it sees later changes of that flag. Its callbacks
// post back through PostCall carrying only the id or the line. The control owns each watch through
// m_watches.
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

// Only the first watch with an equal path is removed, so a path watched twice keeps its other
// watch.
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

// A change from a watch removed before this posted call ran finds no id and is ignored, as are all
// changes while auto refresh is off. The selection and its expanded state are saved, the folder is
// refilled with m_bFilling raised, and the selection is restored. A path other than the root that
// is not in the tree is skipped.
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
