/*
 * Watches the Caps, Num and Scroll Lock indicators through the X keyboard extension, on an xcb
 * connection of its own. Start connects, checks the extension, interns the three indicator names,
 * selects the indicator and new-keyboard events, and reads the state once. It then creates the
 * stop eventfd and, last of all, starts Run on its own thread. Run rereads the indicators after
 * any extension event and calls the listener when the state differs; it sleeps in poll on the
 * connection and the eventfd, which the destructor signals before joining. current_ is shared
 * between the two threads under mutex_.
 */
#include "platform/keyboard/XkbLockKeyWatch.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
// The keyboard extension's header names two members "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace platform {
namespace {

// The indicator names of the X keyboard configuration's standard keymaps, by LockKey.
constexpr const char* kIndicatorNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};

// The events that can change what the three indicators show.
constexpr std::uint16_t kWatchedEvents =
    XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY;

// only_if_exists is 1, so a name the server does not know yields XCB_ATOM_NONE instead of creating
// an atom.
std::uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const std::uint32_t atom =
        reply != nullptr ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

std::unique_ptr<XkbLockKeyWatch> XkbLockKeyWatch::Start(const std::string& display,
                                                        Listener onChange, std::string& error) {
    xcb_connection_t* connection =
        xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    // xcb_connect returns a connection object even when it fails, so that object is disconnected
    // here as well.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        error = "no X server answers";
        return nullptr;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    xcb_xkb_use_extension_reply_t* use = nullptr;
    // UseExtension is asked only when the extension is present.
    if (extension != nullptr && extension->present != 0) {
        use = xcb_xkb_use_extension_reply(
            connection,
            xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
            nullptr);
    }
    const bool supported = use != nullptr && use->supported != 0;
    std::free(use);
    if (!supported) {
        xcb_disconnect(connection);
        error = "the X server has no keyboard extension";
        return nullptr;
    }
    std::unique_ptr<XkbLockKeyWatch> watch(new XkbLockKeyWatch(connection, std::move(onChange)));
    // Every extension event arrives with this base event code as its response type; Run matches on
    // it.
    watch->xkbEvent_ = extension->first_event;
    for (size_t i = 0; i < watch->indicatorAtoms_.size(); ++i) {
        watch->indicatorAtoms_[i] = InternAtom(connection, kIndicatorNames[i]);
    }
    // The checked request lets a refused selection be caught here rather than surfacing as an
    // error event later.
    xcb_void_cookie_t select = xcb_xkb_select_events_checked(
        connection, XCB_XKB_ID_USE_CORE_KBD, kWatchedEvents, 0, kWatchedEvents, 0, 0, nullptr);
    xcb_generic_error_t* selectError = xcb_request_check(connection, select);
    LockKeyState state;
    // On this and the next failure path the unique_ptr destroys the watch. No thread is joinable
    // yet, so the destructor only closes what exists and disconnects.
    if (selectError != nullptr || !watch->Read(state)) {
        std::free(selectError);
        error = "the X server does not report the keyboard's indicators";
        return nullptr;
    }
    watch->current_ = state;
    watch->stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (watch->stopFd_ < 0) {
        error = "no event descriptor for the watch";
        return nullptr;
    }
    // The thread starts only after current_ is set, so Read never runs on two threads at once. The
    // raw pointer stays valid because the destructor joins before anything is freed.
    watch->thread_ = std::thread([raw = watch.get()] { raw->Run(); });
    return watch;
}

XkbLockKeyWatch::XkbLockKeyWatch(xcb_connection_t* connection, Listener onChange)
    : connection_(connection), onChange_(std::move(onChange)) {}

XkbLockKeyWatch::~XkbLockKeyWatch() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // Writing to the eventfd makes it readable, which wakes the poll in Run so that it
        // returns.
        static_cast<void>(write(stopFd_, &one, sizeof one));
        thread_.join();
    }
    if (stopFd_ >= 0) {
        close(stopFd_);
    }
    // The connection is closed only after the thread has stopped using it.
    xcb_disconnect(connection_);
}

LockKeyState XkbLockKeyWatch::Current() const {
    // The lock is needed because Run stores new states from its own thread.
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

bool XkbLockKeyWatch::Read(LockKeyState& state) const {
    bool on[3] = {false, false, false};
    for (size_t i = 0; i < indicatorAtoms_.size(); ++i) {
        if (indicatorAtoms_[i] == XCB_ATOM_NONE) {
            continue; // a keymap without this indicator: it is never on
        }
        xcb_generic_error_t* error = nullptr;
        xcb_xkb_get_named_indicator_reply_t* reply = xcb_xkb_get_named_indicator_reply(
            connection_,
            xcb_xkb_get_named_indicator(connection_, XCB_XKB_ID_USE_CORE_KBD,
                                        XCB_XKB_LED_CLASS_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID,
                                        indicatorAtoms_[i]),
            &error);
        // One failed request fails the whole read and leaves state untouched.
        if (reply == nullptr) {
            std::free(error);
            return false;
        }
        // An indicator counts as on only when the server both found it and reports it lit.
        on[i] = reply->found != 0 && reply->on != 0;
        std::free(reply);
    }
    state.caps = on[0];
    state.num = on[1];
    state.scroll = on[2];
    return true;
}

void XkbLockKeyWatch::Run() {
    pollfd descriptors[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0},
                             {stopFd_, POLLIN, 0}};
    for (;;) {
        // Replies read while asking may have queued events, so the queue is drained before
        // every wait and again after every read.
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The high bit of response_type marks events sent with SendEvent, so it is masked off.
            // Only extension events count, and all others are discarded.
            changed = changed || (event->response_type & 0x7F) == xkbEvent_;
            std::free(event);
        }
        // A broken connection ends the thread without calling the listener.
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        if (changed) {
            LockKeyState state;
            if (Read(state)) {
                bool differs = false;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Compared and stored under the lock; the listener runs after the lock is
                    // released, so it can call Current without deadlocking on the non-recursive
                    // mutex.
                    differs = !(state == current_);
                    current_ = state;
                }
                if (differs) {
                    onChange_(state);
                }
            }
            // Back to draining, since the replies read in Read may have queued more events.
            continue;
        }
        // Waits without a timeout; an interrupted poll is simply retried.
        if (poll(descriptors, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        // A readable eventfd means the destructor asked the thread to stop.
        if ((descriptors[1].revents & POLLIN) != 0) {
            return;
        }
    }
}

} // namespace platform
