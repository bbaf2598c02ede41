/*
 * Detects a running window manager through its check window: the root window's
 * _NET_SUPPORTING_WM_CHECK property must name a window, and that window's own property must name
 * itself. WindowProperty makes each of the two reads. Reply frees every xcb reply with free when
 * it leaves scope.
 */
#include "lookup/capture/X11WindowManager.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// The window that the property of window names; none without one.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing reply, a format other than 32-bit, or a value shorter than one 4-byte window id
    // all count as no window, so memcpy below never reads past the value.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return XCB_WINDOW_NONE;
    }
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

} // namespace

bool X11WindowManagerRuns(xcb_connection_t* connection) {
    constexpr const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kCheck - 1, kCheck), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    // Only the first screen's root is looked at.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t check = WindowProperty(connection, root, atom->atom);
    // A manager that ended leaves the root's property naming a window that is gone.
    return check != XCB_WINDOW_NONE && WindowProperty(connection, check, atom->atom) == check;
}
