/*
 * Searches breadth first below a top-level window for the first window that carries WM_STATE, at a
 * cost of one or two xcb round trips for each window it visits. xcb replies are allocated with
 * malloc, so Reply frees them with std::free.
 */
#include "lookup/capture/X11ClientWindow.h"

#include <cstdlib>
#include <deque>
#include <memory>
#include <utility>

namespace {

constexpr int kSearchDepth = 4;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

xcb_window_t X11ClientWindow(xcb_connection_t* connection, xcb_window_t topLevel,
                             xcb_atom_t wmState) {
    if (topLevel == XCB_WINDOW_NONE || wmState == XCB_ATOM_NONE) {
        return topLevel;
    }
    std::deque<std::pair<xcb_window_t, int>> queue{{topLevel, 0}};
    while (!queue.empty()) {
        const auto [window, level] = queue.front();
        queue.pop_front();
        // Asking for zero bytes of any type still reports the property's type, which is
        // XCB_ATOM_NONE when the window lacks the property, so this tests only whether the
        // property is there.
        Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        if (state && state->type != XCB_ATOM_NONE) {
            return window;
        }
        // Windows at depth four are checked but not expanded, and a failed tree query drops only
        // that branch.
        if (level >= kSearchDepth) {
            continue;
        }
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree) {
            continue;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            queue.emplace_back(children[i], level + 1);
        }
    }
    return topLevel;
}
