// Windows for the real-X capture tests, in a process of their own. Each mode prints what the test
// needs ("name value..." lines), then "ready", and runs until it is ended.
//   text       read-only text boxes "The quick brown fox" and "他是狐狸的朋友" with
//              accessibility on: "brown x y", "fox x y" (狐), "window id"
//   selection  a window without text whose program owns PRIMARY "serendipity" through a hidden
//              window of its own, as the toolkits do, and beside it a window of another X client:
//              "owner id x y", "other id x y"
//   no-bus     one capture with an accessibility bus address that leads nowhere: prints every
//              trace line ("log: ...") and the answer ("answer id hasText"), then ends
#include "lookup/capture/X11ScreenTextSource.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <xcb/xcb.h>

#include <QApplication>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Writes one line and flushes at once: stdout is a pipe to the test process, which reads line by
// line until "ready", so a buffered line could leave it waiting.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Shows one window at 40,60, 500 by 200, holding the two read-only text boxes, then reports screen
// points inside them from within the event loop.
int TextWindows(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("capture fixture"));
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setPlainText(QStringLiteral("The quick brown fox"));
    auto* line = new QTextEdit;
    line->setReadOnly(true);
    line->setPlainText(QStringLiteral("他是狐狸的朋友"));
    layout->addWidget(text);
    layout->addWidget(line);
    window.setGeometry(40, 60, 500, 200);
    window.show();
    // Runs half a second into the event loop, after the window is shown and laid out, so
    // cursorRect and mapToGlobal give the places the boxes have on the screen.
    QTimer::singleShot(500, &window, [&] {
        QTextCursor cursor(text->document());
        // In "The quick brown fox", 'b' is character 10, so position 11 lies between 'b' and 'r',
        // inside "brown".
        cursor.setPosition(11); // inside "brown"
        const QPoint brown = text->viewport()->mapToGlobal(text->cursorRect(cursor).center());
        QTextCursor before(line->document());
        // Position 2 comes after 他 and 是; the point is then moved right by half the advance of 狐,
        // so it falls on the middle of the glyph rather than on its left edge.
        before.setPosition(2); // before "狐"
        const QRect place = line->cursorRect(before);
        const QPoint fox = line->viewport()->mapToGlobal(
            place.center() +
            QPoint(line->fontMetrics().horizontalAdvance(QStringLiteral("狐")) / 2, 0));
        Say("brown " + std::to_string(brown.x()) + " " + std::to_string(brown.y()));
        Say("fox " + std::to_string(fox.x()) + " " + std::to_string(fox.y()));
        // The X window id, which the focus test hands to xdotool.
        Say("window " + std::to_string(window.winId()));
        Say("ready");
    });
    return QApplication::exec();
}

// Interns the atom, creating it if it does not exist yet; a failed request gives XCB_ATOM_NONE.
// The reply is allocated by xcb and released with free.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Two connections make two X clients. The owner's window at 600,400, 200 by 100, has its middle at
// 700,450, and the other client's window at 850,400 has its middle at 950,450: the points printed
// below. The program then answers selection requests until the connection breaks.
int SelectionWindows() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_connection_t* otherClient = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0 || xcb_connection_has_error(otherClient) != 0) {
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    auto makeWindow = [&](xcb_connection_t* client, std::int16_t x, std::int16_t y,
                          std::uint16_t width, std::uint16_t height, bool mapped) {
        const xcb_window_t window = xcb_generate_id(client);
        // One value, matching the single XCB_CW_BACK_PIXEL bit in the mask.
        const std::uint32_t values[] = {screen->white_pixel};
        xcb_create_window(client, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          values);
        if (mapped) {
            xcb_map_window(client, window);
        }
        // Flushed per window so the server has it before the coordinates are printed.
        xcb_flush(client);
        return window;
    };
    const xcb_window_t owner = makeWindow(connection, 600, 400, 200, 100, true);
    // Never mapped and off the screen; PRIMARY is owned through this window, not the visible one.
    const xcb_window_t hidden = makeWindow(connection, -100, -100, 1, 1, false);
    const xcb_window_t other = makeWindow(otherClient, 850, 400, 200, 100, true);
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const xcb_atom_t targets = Atom(connection, "TARGETS");
    xcb_set_selection_owner(connection, hidden, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(connection);
    Say("owner " + std::to_string(owner) + " 700 450");
    Say("other " + std::to_string(other) + " 950 450");
    Say("ready");
    const std::string text = "serendipity\nsecond line";
    // xcb_wait_for_event returns null only when the connection fails; otherwise the loop runs
    // until the test kills the process.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The mask drops the bit the server sets on events sent with SendEvent.
        if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            // A notify with property NONE refuses the conversion; every target other than
            // UTF8_STRING and TARGETS gets this.
            notify.property = XCB_ATOM_NONE;
            if (request->target == utf8) {
                // Both lines are written; the capture test expects only "serendipity", the text up
                // to the first line end.
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, utf8, 8,
                                    static_cast<std::uint32_t>(text.size()), text.data());
                notify.property = request->property;
            } else if (request->target == targets) {
                // TARGETS is answered with a single 32-bit atom, UTF8_STRING.
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, XCB_ATOM_ATOM, 32, 1, &utf8);
                notify.property = request->property;
            }
            // An empty event mask sends the notify to the client that created the requestor
            // window.
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection);
        }
        std::free(event);
    }
    xcb_disconnect(otherClient);
    xcb_disconnect(connection);
    return 0;
}

// Points the accessibility bus address at a path that does not exist, runs one capture and exits 0
// once it is answered within ten seconds, 2 otherwise.
int CaptureWithoutBus() {
    setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/quorin-capture-test", 1);
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    X11ScreenTextSource source(
        [&](unsigned id, bool hasText) {
            Say("answer " + std::to_string(id) + " " + (hasText ? "1" : "0"));
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            answered.notify_one();
        },
        [](std::function<void()> call) { call(); },
        [](const CString& line) { Say("log: " + line.str()); });
    // Point 10,10, window 0, no selection, id 1; the test expects "answer 1 0".
    source.Start({10, 10, 0, false}, 1);
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers an answer given before the wait begins and spurious wake-ups.
    return answered.wait_for(lock, std::chrono::seconds(10), [&] { return done; }) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "text") {
        return TextWindows(argc, argv);
    }
    if (mode == "selection") {
        return SelectionWindows();
    }
    if (mode == "no-bus") {
        return CaptureWithoutBus();
    }
    // 64 for a missing or unknown mode.
    return 64;
}
