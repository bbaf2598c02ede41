/*
 * Answers pointer questions over the toolkit's xcb connection. Query turns one query_pointer reply
 * into a PointerState; ClientWindow interns WM_STATE the first time it is needed and hands the
 * search to X11ClientWindow.
 */
#include "lookup/capture/X11PointerProbe.h"

#include "lookup/capture/X11ClientWindow.h"

#include <cstdlib>
#include <xcb/xcb.h>

X11PointerProbe::X11PointerProbe(xcb_connection_t* connection)
    : connection_(connection),
      root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

bool X11PointerProbe::Query(PointerState& state) {
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    if (reply == nullptr) {
        return false;
    }
    state.x = reply->root_x;
    state.y = reply->root_y;
    // The reply's mask holds both modifier and button bits; button 1 is the left button and button
    // 3 the right one.
    state.ctrl = (reply->mask & XCB_KEY_BUT_MASK_CONTROL) != 0;
    state.shift = (reply->mask & XCB_KEY_BUT_MASK_SHIFT) != 0;
    state.leftButton = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    state.rightButton = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_3) != 0;
    state.window = reply->child;
    // The fields are filled in even when the pointer is on another screen, but the call then
    // returns false.
    const bool sameScreen = reply->same_screen != 0;
    std::free(reply);
    return sameScreen;
}

std::uint32_t X11PointerProbe::ClientWindow(std::uint32_t topLevel) {
    // A failed intern leaves the atom unset, so the next call tries again; until then
    // X11ClientWindow returns the top-level unchanged.
    if (wmState_ == XCB_ATOM_NONE) {
        static constexpr char kName[] = "WM_STATE";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof kName - 1, kName), nullptr);
        if (reply != nullptr) {
            wmState_ = reply->atom;
            std::free(reply);
        }
    }
    return X11ClientWindow(connection_, topLevel, wmState_);
}
