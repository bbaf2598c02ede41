// The folder tree's drag and drop: an internal drag with the mouse grabbed, scrolling at the
// edges, opening a hovered folder, and the move or copy of the drop.

#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"
#include "shell/folders/TreeFileCtrl.h"
#include "shell/folders/core/FileOperations.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

// Records where a left press landed and on which item, so that mouseMoveEvent can later decide
// whether the press has become a drag. The base handler still runs, so selection and expansion on
// press work as usual.
void CTreeFileCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->position().toPoint();
        m_pPressItem = itemAt(m_pressPoint);
    }
    QTreeWidget::mousePressEvent(event);
}

// While a drag is under way, every move goes to DragMoveTo and the base class never sees it.
// Otherwise a drag starts only if the left button is held, the press landed on an item, and the
// pointer has moved at least the start-drag distance in Manhattan length. For example, with a
// distance of 10, a move from (5,5) to (12,9) is 7+4=11 and starts a drag. The DragMoveTo call
// right after BeginDrag moves the image and highlight from the press point to the current point.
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
    // The press item is forgotten on every release, so a later move without a new press cannot
    // start a drag from a stale item.
    m_pPressItem = nullptr;
    if (IsDragging() && event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        // The viewport holds the mouse grab during a drag, so the release arrives here even
        // outside it. A release outside the viewport counts as a cancel, and EndDrag then drops
        // nothing.
        EndDrag(point, event->modifiers(), !viewport()->rect().contains(point));
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

// An item can be dragged only if it has a record, that record's m_bIsFile is set, and it is not a
// drive root.
bool CTreeFileCtrl::CanDragItem(QTreeWidgetItem* item) const {
    const CFolderTreeItem* record = RecordOf(item);
    return record != nullptr && record->m_bIsFile && !ItemIsDriveRoot(item);
}

// Returns the item itself when the dragged item may be dropped on it, and nullptr otherwise. It
// refuses when there is no record or no drag, when m_bIsFile is set, when the item is the dragged
// item or its current parent (the drop would change nothing), and when the item is not a folder.
QTreeWidgetItem* CTreeFileCtrl::GetDropTarget(QTreeWidgetItem* item) const {
    const CFolderTreeItem* record = RecordOf(item);
    if (record == nullptr || m_pDragItem == nullptr || record->m_bIsFile || item == m_pDragItem ||
        item == m_pDragItem->parent() || !ItemIsFolder(item)) {
        return nullptr;
    }
    // Walks up the ancestors so that an item is never dropped into its own subtree.
    for (QTreeWidgetItem* above = item->parent(); above != nullptr; above = above->parent()) {
        if (above == m_pDragItem) {
            return nullptr;
        }
    }
    return item;
}

// Refused when drag and drop is off, when the item cannot be dragged, or when a drag is already
// on; only then does it return true. The hot spot is the press point's offset inside the item's
// row, so the snapshot keeps its place under the pointer. For example, a press at (40,110) on a
// row whose top-left is (0,100) gives a hot spot of (40,10). An invalid rectangle falls back to
// (8,8).
bool CTreeFileCtrl::BeginDrag(QTreeWidgetItem* item, const QPoint& viewportPoint) {
    if (!m_bAllowDragDrop || !CanDragItem(item) || IsDragging()) {
        return false;
    }
    const QRect rect = visualItemRect(item);
    m_dragHotSpot = rect.isValid() ? viewportPoint - rect.topLeft() : QPoint(8, 8);
    m_pDragImage = new QLabel(viewport());
    // The snapshot label lies over the viewport, so it must let mouse events pass through to it.
    m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDragImage->setPixmap(viewport()->grab(rect));
    m_pDragImage->setWindowOpacity(0.6);
    m_pDragImage->move(viewportPoint - m_dragHotSpot);
    m_pDragImage->show();
    m_pDragItem = item;
    m_pDropTarget = nullptr;
    m_dragPoint = viewportPoint;
    m_nHoverTicks = 0;
    // The grab keeps moves and the release coming to this viewport even outside it. The timer
    // drives DragTick for edge scrolling and for opening a hovered folder.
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

// m_dragPoint is kept for DragTick, which scrolls even when the mouse does not move. The highlight
// follows the row under the pointer only inside the viewport; outside it, the last highlighted row
// stays as the target. The highlighted row may be any row or none, and it is checked with
// GetDropTarget only at EndDrag.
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

// Runs on each timer tick during a drag. Row height comes from the first visible row, or is 16 if
// there is none. The edge zones are two rows deep. For example, with 20-pixel rows in a 300-pixel
// viewport, a point above y=40 scrolls up one step and one below y=260 scrolls down one step.
// Scrolling up stops once the first visible row is the first top-level item.
void CTreeFileCtrl::DragTick() {
    if (!IsDragging()) {
        return;
    }
    QTreeWidgetItem* firstVisible = itemAt(QPoint(1, 1));
    const int itemHeight = firstVisible != nullptr ? visualItemRect(firstVisible).height() : 16;
    const QRect area = viewport()->rect();
    // Moves the highlight to the given row and keeps that row in view. A null row leaves the
    // current target as it is.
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
    // The counter is checked before it is raised. A collapsed target that shows a child indicator
    // therefore counts 1, 2 and 3 on three ticks and is opened on the fourth, after which counting
    // starts over.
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

// The final DragMoveTo settles the target at the release point. The timer, grab, image, cursor and
// highlight are all torn down before DropOnto, so any dialog it shows runs with the mouse
// released.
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
    // The highlighted row is checked again with GetDropTarget, because it may be any row; a cancel
    // drops nothing.
    QTreeWidgetItem* target = cancelled ? nullptr : GetDropTarget(m_pDropTarget);
    QTreeWidgetItem* dragged = m_pDragItem;
    if (target != nullptr) {
        DropOnto(target, (modifiers & Qt::ControlModifier) != 0);
    }
    // DropOnto clears m_pDragItem and may delete the dragged item. The field is cleared here only
    // if it still holds the item this drag began with.
    if (m_pDragItem == dragged) {
        m_pDragItem = nullptr;
    }
    m_pDropTarget = nullptr;
}

// Expects a target that GetDropTarget accepted and a dragged item with a record. The first
// transfer never replaces anything. A name clash asks the user and, after a yes, retries with
// replacing allowed. An existing folder of that name is never replaced, and any other failure is
// reported with the operation and the reason.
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
    // When the target does not yet show a child with the dragged item's label, it is collapsed and
    // reset with its child indicator kept, so it is listed again when opened, and it is selected.
    if (!HasChildLabelled(target, dragged->text(0))) {
        CollapseReset(target);
        SetHasChildren(target, true);
        setCurrentItem(target);
    }
    // A move deletes the dragged row. A parent left with no children loses its child indicator.
    if (!copy) {
        QTreeWidgetItem* parent = dragged->parent();
        delete dragged;
        if (parent != nullptr && parent->childCount() == 0) {
            SetHasChildren(parent, false);
        }
    }
}

// Copies the record, text, icon, flags and child-indicator policy, but not the children or the
// expanded state. The copy goes right after `after`, or first when `after` is null; a null
// newParent means top level. For example, `after` at index 2 puts the copy at index 3. Returns
// null, and inserts nothing, when the item has no record.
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

// Copies the whole branch depth-first. Each child copy goes after the previous one, so the order
// is kept, and the first child goes to index 0. If an item has no record, its copy is null and its
// children are skipped.
QTreeWidgetItem* CTreeFileCtrl::CopyBranchTo(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                             QTreeWidgetItem* after) {
    QTreeWidgetItem* copy = CopyItemTo(item, newParent, after);
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; copy != nullptr && i < item->childCount(); ++i) {
        last = CopyBranchTo(item->child(i), copy, last);
    }
    return copy;
}
