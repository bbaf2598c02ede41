/*
 * Checks the event hook chain that CSubclassWnd puts on a QWidget. TracedWindow and each
 * TracedHook append their name to one shared Trace when a private probe event reaches them, and
 * Probe sends a single probe and returns the recorded path. The order of names shows which hook
 * saw the event first and whether it reached the window.
 */
#include "lookup/skin/SubclassWnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Trace = std::vector<std::string>;

// A user event type, so ordinary Qt events that the widget receives never add to the trace.
const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 1);

// A window that notes the probes that reach it.
class TracedWindow : public QWidget {
public:
    explicit TracedWindow(Trace& trace) : trace_(trace) {}
    // The window consumes the probe; every other event goes through QWidget's normal handling.
    bool event(QEvent* event) override {
        if (event->type() == kProbe) {
            trace_.push_back("window");
            return true;
        }
        return QWidget::event(event);
    }

private:
    Trace& trace_;
};

// A hook that notes each probe and passes it on, or keeps it.
class TracedHook : public CSubclassWnd {
public:
    TracedHook(Trace& trace, std::string name, bool keep = false)
        : trace_(trace), name_(std::move(name)), keep_(keep) {}

protected:
    // The returned keep_ decides whether the probe goes on down the chain: true stops it before
    // older hooks and the window.
    bool HandleMessage(QEvent* event) override {
        if (event->type() == kProbe) {
            trace_.push_back(name_);
            return keep_;
        }
        return CSubclassWnd::HandleMessage(event);
    }

private:
    Trace& trace_;
    std::string name_;
    bool keep_;
};

// sendEvent dispatches synchronously, so the trace is complete on return. It is cleared first so
// each probe is compared alone.
Trace Probe(QWidget& window, Trace& trace) {
    trace.clear();
    QEvent probe(kProbe);
    QCoreApplication::sendEvent(&window, &probe);
    return trace;
}

TEST(SubclassWndTest, HooksSeeEventsNewestFirstAndLeaveFromAnyPlace) {
    Trace trace;
    TracedWindow window(trace);
    TracedHook older(trace, "older");
    TracedHook newer(trace, "newer");
    ASSERT_TRUE(older.HookTo(&window));
    ASSERT_TRUE(newer.HookTo(&window));
    struct Case {
        const char* what;
        std::function<void()> change;
        Trace expected;
    };
    // The cases run in order and each change builds on the last. Hooking "older" again puts it in
    // front of "newer".
    const Case cases[] = {
        {"both", [] {}, {"newer", "older", "window"}},
        {"older unhooked", [&] { older.HookTo(nullptr); }, {"newer", "window"}},
        {"older again, now the newest",
         [&] { older.HookTo(&window); },
         {"older", "newer", "window"}},
        {"newer unhooked", [&] { newer.HookTo(nullptr); }, {"older", "window"}},
        {"all unhooked", [&] { older.HookTo(nullptr); }, {"window"}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Probe(window, trace), c.expected) << c.what;
    }
}

TEST(SubclassWndTest, AHookThatHandlesAnEventStopsIt) {
    Trace trace;
    TracedWindow window(trace);
    TracedHook older(trace, "older");
    TracedHook keeper(trace, "keeper", true);
    older.HookTo(&window);
    keeper.HookTo(&window);
    EXPECT_EQ(Probe(window, trace), (Trace{"keeper"}));
}

TEST(SubclassWndTest, DestroyingTheWindowOrAHookEndsItsHooks) {
    Trace trace;
    auto window = std::make_unique<TracedWindow>(trace);
    TracedHook kept(trace, "kept");
    auto dropped = std::make_unique<TracedHook>(trace, "dropped");
    kept.HookTo(window.get());
    dropped->HookTo(window.get());
    // Destroying a hook unhooks it at once. Destroying the window afterwards leaves the remaining
    // hook with no window, and HookTo(nullptr) still succeeds.
    dropped.reset();
    EXPECT_EQ(Probe(*window, trace), (Trace{"kept", "window"}));
    window.reset();
    EXPECT_EQ(kept.HookedWindow(), nullptr);
    EXPECT_TRUE(kept.HookTo(nullptr));
}

} // namespace
