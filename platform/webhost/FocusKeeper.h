#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform::webhost {

// Keeps a web view's page from taking the focus as if the user had tabbed into it when the engine
// replaces the widget that takes the input (a new renderer, on a navigation to another site): Qt
// moves the focus from the hidden old widget to the next in the chain with the reason of a Tab
// key, and the engine then focuses the page's first link and scrolls to it. Focus that moves that
// way from one of the view's widgets to another arrives as plain focus instead; a Tab from outside
// the view still enters the page at its first link. Like PressWatcher, it follows every child
// widget the view gets.
class FocusKeeper : public QObject {
public:
    explicit FocusKeeper(QWidget& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);

    QPointer<QObject> tabbedAway_; // a widget of the view that lost the focus to a Tab move
};

} // namespace platform::webhost
