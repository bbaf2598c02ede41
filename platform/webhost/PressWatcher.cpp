/*
 * Filters events on the view and, recursively, every widget child, including children added later,
 * and reports each mouse press as Left, Right or Other.
 */
#include "platform/webhost/PressWatcher.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform::webhost {

PressWatcher::PressWatcher(QWidget& view, UserPresses& presses)
    : QObject(&view), presses_(presses) {
    Watch(&view);
}

void PressWatcher::Watch(QObject* object) {
    object->installEventFilter(this);
    // Catches the widgets already present when watching starts.
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) {
            Watch(child);
        }
    }
}

bool PressWatcher::eventFilter(QObject*, QEvent* event) {
    // A widget given to a watched parent later, such as a replaced focus proxy, gets watched too.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            Watch(child);
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        presses_.Pressed(button == Qt::LeftButton    ? UserPresses::Kind::Left
                         : button == Qt::RightButton ? UserPresses::Kind::Right
                                                     : UserPresses::Kind::Other);
    }
    // False lets every event go on to its target: the watcher only observes.
    return false;
}

} // namespace platform::webhost
