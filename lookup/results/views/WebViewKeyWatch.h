#pragma once

#include <functional>

#include <QObject>

class QEvent;
class QWidget;

// The keys of a web view of the look-up window. The engine takes them in a child widget that it
// replaces when the renderer changes, so the view and every widget it gains are watched. Escape,
// which the engine keeps for itself, goes on to the view's parent as the keys the page leaves do,
// so that it reaches the window from the view as from its other controls; every other key event
// goes to handle first (when given), which returns true when it took the event.
class WebViewKeyWatch : public QObject {
public:
    explicit WebViewKeyWatch(QWidget& view, std::function<bool(QEvent*)> handle = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);

    QWidget& view_;
    std::function<bool(QEvent*)> handle_;
};
