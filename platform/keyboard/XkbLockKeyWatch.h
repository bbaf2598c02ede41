#pragma once

#include "platform/keyboard/LockKeyState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct xcb_connection_t;

namespace platform {

// Follows the lock keys through the X server's keyboard extension (XKB): the indicators named
// "Caps Lock", "Num Lock" and "Scroll Lock", read at start and again at each indicator event, on
// a connection and a thread of its own so that the toolkit's connection and event loop are not
// involved. Works on an X server and on XWayland; a native Wayland session has no X server to ask.
class XkbLockKeyWatch {
public:
    // Called on the watch's thread with the new state after each change.
    using Listener = std::function<void(const LockKeyState&)>;

    // Connects to `display` ("" for $DISPLAY) and starts watching. Null, with the reason in
    // `error`, when no X server answers or it lacks the keyboard extension.
    static std::unique_ptr<XkbLockKeyWatch> Start(const std::string& display, Listener onChange,
                                                  std::string& error);
    ~XkbLockKeyWatch();
    XkbLockKeyWatch(const XkbLockKeyWatch&) = delete;
    XkbLockKeyWatch& operator=(const XkbLockKeyWatch&) = delete;

    // The state read at start or at the last change.
    LockKeyState Current() const;

private:
    XkbLockKeyWatch(xcb_connection_t* connection, Listener onChange);
    bool Read(LockKeyState& state) const;
    void Run();

    xcb_connection_t* connection_;
    Listener onChange_;
    std::array<std::uint32_t, 3> indicatorAtoms_{}; // by LockKey; 0 when the server has no name
    std::uint8_t xkbEvent_ = 0;                     // response type of the extension's events
    int stopFd_ = -1;                               // an eventfd that ends the thread
    mutable std::mutex mutex_;
    LockKeyState current_; // guarded by mutex_
    std::thread thread_;
};

} // namespace platform
