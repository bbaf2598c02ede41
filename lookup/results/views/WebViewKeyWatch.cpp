/*
 * Installs one event filter on a web view and on every widget under it, including widgets added
 * later. Escape presses are passed to the view's parent, and every other event goes to the
 * optional handle callback, which decides whether it is consumed.
 */
#include "lookup/results/views/WebViewKeyWatch.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

WebViewKeyWatch::WebViewKeyWatch(QWidget& view, std::function<bool(QEvent*)> handle)
    : QObject(&view), view_(view), handle_(std::move(handle)) {
    Watch(&view);
}

bool WebViewKeyWatch::eventFilter(QObject*, QEvent* event) {
    // A widget added later, such as the one the engine puts in when its renderer changes, is
    // watched together with its own children. Returning false lets the child event carry on as
    // usual.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            Watch(child);
        }
        return false;
    }
    // Without a parent, Escape is not forwarded and falls through to handle like any other key.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        view_.parentWidget() != nullptr) {
        QCoreApplication::sendEvent(view_.parentWidget(), event);
        return true;
    }
    // With no handle, or a handle returning false, the event goes on to the watched object.
    return handle_ && handle_(event);
}

void WebViewKeyWatch::Watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) {
            Watch(child);
        }
    }
}
