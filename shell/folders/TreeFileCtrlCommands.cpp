// The folder tree's commands: the context menu, opening, properties, delete, rename and new
// folder, and the keys that post them.

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/ShownName.h"
#include "seams/CommandIds.h"
#include "shell/folders/FolderTreeHost.h"
#include "shell/folders/ItemProperties.h"
#include "shell/folders/ShellIconList.h"
#include "shell/folders/TreeFileCtrl.h"
#include "shell/folders/core/FileOperations.h"
#include "shell/folders/core/NetworkShares.h"

#include <sys/stat.h>
#include <utility>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

using namespace program_ids;

namespace {

// True when the path ends in ".url" in any letter case; a path shorter than four characters never
// matches, so Right(4) is only compared when four characters exist.
bool LastFourAreUrl(const CString& path) {
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".url") == 0;
}

} // namespace

// Fills only the first two "%s" marks, the first with name and the second with reason; any later
// marks stay as they are, and text with no mark comes back unchanged. Example: "a %s b %s" with
// name "x" and reason "y" gives "a x b y".
CString CTreeFileCtrl::Compose(const CString& text, const CString& name, const CString& reason) {
    CString out = text;
    const int first = out.Find("%s");
    if (first >= 0) {
        out = out.Left(first) + name + out.Mid(first + 2);
        // The second search starts after the inserted name, so a "%s" inside the name is never
        // taken as the second mark. Example: text "%s:%s" with name "%s" gives out "%s:%s" and
        // first 0; the search starts at 2 and finds the real mark at 3.
        const int second = out.Find("%s", first + name.GetLength());
        if (second >= 0) {
            out = out.Left(second) + reason + out.Mid(second + 2);
        }
    }
    return out;
}

// Queues the command through PostCall instead of running it inside the event or menu handler.
// OnCommand checks IsCommandEnabled again when it runs, so the command is skipped if it has become
// disabled in between.
void CTreeFileCtrl::Post(unsigned id) {
    PostCall(this, [this, id] { OnCommand(id); });
}

// Each command is judged from the current item alone, and ids not listed are always enabled,
// including refresh, new folder and the open-with commands. Network items allow execute and
// properties only when their displayType is 2 or 3, and never allow rename or delete.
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
    // Up needs a parent item. A top-level item or no item gives false, which keeps OnCommand's
    // item->parent() from running on a null item.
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

// The table fixes the menu's order. Each entry's enabled flag comes from IsCommandEnabled at the
// moment the list is built.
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
        // Triggering an action posts the command rather than calling it, so the command runs
        // outside the menu's exec call.
        connect(action, &QAction::triggered, this, [this, id] { Post(id); });
    }
    menu.exec(globalPoint);
}

// Menu, keys and double-click all reach commands through here, so this check guards all of them.
// ID_FOLDER_UP depends on it to guarantee a parent before setCurrentItem(item->parent()).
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

// For Open and Browse, ".url" paths go to OpenInternetShortcut. Edit always uses the web template,
// and any other id, such as ID_FOLDER_OPEN_TEXT, uses the text template.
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
        // The host's web edit mode and URL are set before the open call, so the host has them when
        // the document opens.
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

// Returns false when there is no record or executing is off. Otherwise the result is whether the
// open or the mount was started.
bool CTreeFileCtrl::ExecuteItem(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !m_bAllowExecute) {
        return false;
    }
    // A record with displayType 2 is opened through the address ServerAddress builds from its
    // server and scheme. An empty address opens nothing and returns false.
    if (record->m_netResource && record->m_netResource->displayType == 2) {
        folders::NetworkShare server;
        server.server = record->m_netResource->server;
        server.scheme = record->m_netResource->scheme.str();
        const CString address = folders::ServerAddress(server);
        return !address.IsEmpty() && UiServices::Current().OpenWithDefaultApplication(address);
    }
    // A displayType 3 record whose path starts with "//" is handed to MountShare with open set,
    // which opens it once mounted. True here only means the mount was started.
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

// Repeats the rules IsCommandEnabled applies, because this public virtual method can also be
// called directly.
bool CTreeFileCtrl::DeleteItemFile(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !m_bAllowDelete || ItemIsDriveRoot(item) || record->m_bNetworkItem) {
        return false;
    }
    // Permanent deletion is asked either by Shift+Delete, through m_bDeleteForGood set in
    // keyPressEvent, or by Shift held now. The flag is cleared at once, so a later menu delete
    // goes to the trash again.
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
    // Auto-refresh stays off until this function returns, so the tree's own removal does not also
    // start a refresh. The destructor restores the previous value on every return path.
    QuietOperation quiet(*this);
    platform::IoStatus status;
    // If moving to the trash fails, the user is offered permanent deletion along with the
    // failure's reason. Declining leaves both the file and the item untouched.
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
    // Deleting the QTreeWidgetItem removes it and its children from the tree, so the pointer is
    // dead afterwards.
    delete item;
    return true;
}

bool CTreeFileCtrl::BeginRenameItem(QTreeWidgetItem* item) {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || !m_bAllowRename || ItemIsDriveRoot(item) || record->m_bNetworkItem) {
        return false;
    }
    // Making the item current first means the editor opens on the item the commands act on. The
    // typed text arrives in EndRename.
    setCurrentItem(item);
    editItem(item, 0);
    return true;
}

// Items with no parent item sit directly under the root, so their folder is the root path.
CString CTreeFileCtrl::FolderOfItem(QTreeWidgetItem* item) const {
    return item->parent() != nullptr ? GetItemPath(item->parent()) : m_strRoot;
}

void CTreeFileCtrl::EndRename(QTreeWidgetItem* item, const QString& text) {
    CFolderTreeItem* record = RecordOf(item);
    // An empty text, or text equal to the editor's starting text, renames nothing.
    if (record == nullptr || text.isEmpty() || text == EditTextOf(item)) {
        return;
    }
    CString name = platform::FromDiskPath(text.toStdString());
    // When m_bLabelDiffers is set, the old name's extension from its last dot is appended.
    // Example: "report.txt" edited to "summary" becomes "summary.txt". ".bashrc" gets nothing
    // appended, because its dot is at 0.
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
    // An EEXIST failure gets its own message naming the new name. Any other failure names the old
    // name together with the reason.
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
    // The record and label change only after a successful rename, so a failure keeps the old path
    // and label.
    record->m_strPath = newPath;
    record->m_strName = name;
    item->setText(0, LabelFor(*record));
    // Only file records with m_bLabelDiffers unset get a new icon from the new name; other items
    // keep their icon.
    if (record->m_bIsFile && !record->m_bLabelDiffers) {
        item->setIcon(0, CShellIconList::Instance().FileIcon(name));
    }
}

// The folder goes into the current item, or into its parent when the current item is not a folder,
// or into the root when nothing is current. An empty folder path creates nothing.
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
    // Tries the bare base name first (n is -1), then base with "(0)", "(1)" and so on up to
    // "(65533)". The first name lstat cannot find is taken; if every name exists, nothing is
    // created.
    for (int n = -1; n < 65534; ++n) {
        CString candidate = base;
        if (n >= 0) {
            candidate.AppendFormat("(%d)", n);
        }
        // lstat is used, so a dangling symbolic link still counts as an existing name.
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
    // With no target item, the whole tree is refilled. Otherwise the target is reset, marked as
    // having children and expanded again, so its children are listed afresh.
    if (target == nullptr) {
        RefreshTree();
    } else {
        CollapseReset(target);
        SetHasChildren(target, true);
        target->setExpanded(true);
    }
    // The new folder's label editor opens at once. FindChildByName receives target, which is null
    // when the tree was refilled.
    if (QTreeWidgetItem* made = FindChildByName(target, name)) {
        BeginRenameItem(made);
    }
}

// ---------------------------------------------------------------- keys

void CTreeFileCtrl::keyPressEvent(QKeyEvent* event) {
    // Keys that the label editor passes on (its Enter) belong to the edit, not to the tree.
    if (state() == QAbstractItemView::EditingState) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    // Escape during a drag cancels it at the last drag point.
    if (IsDragging() && key == Qt::Key_Escape) {
        EndDrag(m_dragPoint, modifiers, true);
        return;
    }
    // Shift+F10 and the Menu key open the context menu at the centre of the current item, or at
    // the viewport's top-left corner when no item is current.
    if ((key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier) != 0) || key == Qt::Key_Menu) {
        QTreeWidgetItem* item = currentItem();
        const QPoint centre = item != nullptr ? visualItemRect(item).center() : QPoint(0, 0);
        ShowContextMenu(viewport()->mapToGlobal(centre));
        return;
    }
    // Alt combinations are checked before the plain keys, so Alt+Enter gives properties rather
    // than open.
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
        // The Shift state travels with the posted delete, since Shift may be released before the
        // command runs. DeleteItemFile reads the flag and clears it.
        m_bDeleteForGood = (modifiers & Qt::ShiftModifier) != 0;
        Post(ID_FOLDER_DELETE);
        return;
    // Backspace goes up at once through the virtual GoUpOneLevel instead of posting a command.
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
        // Any other key keeps the tree's own navigation and expanding.
        QTreeWidget::keyPressEvent(event);
    }
}

void CTreeFileCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Only a mouse-opened menu moves the current item to the row under the pointer; clicking empty
    // space keeps the current item. A keyboard-opened menu acts on the current item.
    if (event->reason() == QContextMenuEvent::Mouse) {
        QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
        if (item != nullptr) {
            setCurrentItem(item);
        }
    }
    ShowContextMenu(event->globalPos());
}

void CTreeFileCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The item under the pointer is taken before the base class handles the double-click.
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    QTreeWidget::mouseDoubleClickEvent(event);
    // Open is posted only for a childless item that is still current after the base handling and
    // has no forced expand indicator. Items showing that indicator are left to the base class.
    if (item != nullptr && item == currentItem() && item->childCount() == 0 &&
        item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) {
        Post(ID_FOLDER_OPEN);
    }
}
