/*
 * Filters focus events on a view and on every widget below it, including widgets added later. It
 * turns a Tab-reasoned focus move between two of those widgets into a plain focus-in. A
 * Tab-reasoned FocusOut remembers its widget and queues a reset; a Tab-reasoned FocusIn on another
 * watched widget before that reset runs is swallowed and sent again with OtherFocusReason.
 */
#include "platform/webhost/FocusKeeper.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QWidget>

namespace platform::webhost {
namespace {

bool IsTabMove(const QFocusEvent& event) {
    return event.reason() == Qt::TabFocusReason || event.reason() == Qt::BacktabFocusReason;
}

} // namespace

// Parented to the view, so it is destroyed together with it.
FocusKeeper::FocusKeeper(QWidget& view) : QObject(&view) {
    Watch(&view);
}

void FocusKeeper::Watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) {
            Watch(child);
        }
    }
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            Watch(child);
        }
        break;
    }
    case QEvent::FocusOut:
        // The widget that gains the focus hears of it in the same move, before anything queued.
        if (IsTabMove(*static_cast<QFocusEvent*>(event))) {
            // QPointer empties itself if the widget that lost the focus is destroyed.
            tabbedAway_ = watched;
            // The reset is queued, so only a FocusIn delivered within the same focus move matches;
            // a Tab arriving later from outside the view passes unchanged.
            QMetaObject::invokeMethod(
                this, [this] { tabbedAway_ = nullptr; }, Qt::QueuedConnection);
        }
        break;
    case QEvent::FocusIn:
        if (IsTabMove(*static_cast<QFocusEvent*>(event)) && tabbedAway_ != nullptr &&
            tabbedAway_ != watched) {
            tabbedAway_ = nullptr;
            // The plain event runs through this filter again but is not a Tab move, so it is
            // delivered; returning true drops the original.
            QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(watched, &plain);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace platform::webhost
