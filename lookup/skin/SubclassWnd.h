#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QEvent;

// A chainable hook on the events of one window. Hooks on a window see its events newest first:
// each hook's HandleMessage passes an event on to the hook installed before it, and the oldest to
// the window itself, unless it handles the event. A hook leaves the chain from any place in it,
// when it is destroyed, and when its window is destroyed.
class CSubclassWnd : public QObject {
    Q_OBJECT

public:
    CSubclassWnd() = default;
    ~CSubclassWnd() override;

    // Hooks the window as its newest hook (after leaving an earlier window); null unhooks.
    // Returns true.
    bool HookTo(QWidget* window);
    QWidget* HookedWindow() const { return m_window; }

protected:
    // An event of the hooked window: true when the hook handled it (it then goes no further);
    // false passes it on to the older hooks and the window.
    virtual bool HandleMessage(QEvent* event);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_window;
};
