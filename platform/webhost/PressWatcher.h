#pragma once

#include "platform/webhost/WebViewRules.h"

#include <QObject>

class QWidget;

namespace platform::webhost {

// Records the user's mouse presses inside a web view into UserPresses. The engine replaces the
// widget that takes the input (the view's focus proxy) when a navigation changes the renderer, so
// the watcher follows every child widget the view gets rather than keeping one.
class PressWatcher : public QObject {
public:
    PressWatcher(QWidget& view, UserPresses& presses);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);

    UserPresses& presses_;
};

} // namespace platform::webhost
