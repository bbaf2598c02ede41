/*
 * Reads screen text on a worker thread that has its own X connection and accessibility main
 * context, so a slow or stuck program does not block the GUI thread. Start stores the newest
 * request, replacing one the thread has not yet taken, starts the thread on first use and wakes
 * it. Run takes the request, lets the Reader find the text, keeps that text for Text and posts the
 * answer back through post_. The Reader first asks the accessibility tree for the text under the
 * pointer. When that gives nothing and the request allows it, it falls back to the PRIMARY
 * selection, but only when that selection is owned by the program under the pointer.
 */
#include "lookup/capture/X11ScreenTextSource.h"

#include "lookup/capture/CaptureText.h"
#include "lookup/capture/X11ClientWindow.h"
#include "platform/base/text/CodePage.h"

#include <algorithm>
#include <atspi/atspi.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace {

// How far the accessible tree is searched below a frame.
constexpr int kAccessibleDepth = 32;
// Characters read before and after the offset at the point.
constexpr int kTextBefore = 128;
// Together with kTextBefore, a read takes at most 640 characters around the point, of which the
// cut keeps at most kMaxCapturedBytes bytes.
constexpr int kTextAfter = 512;
// The selection's size read at most, in 32-bit units.
constexpr std::uint32_t kSelectionLongs = 16384;

// Accessibility getters return a new reference or null; the deleter drops the reference and passes
// over null.
template <class T>
struct Unref {
    void operator()(T* object) const {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
};
template <class T>
using GRef = std::unique_ptr<T, Unref<T>>;

// xcb replies are allocated with malloc and are released with std::free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// The UTF-16 index of the code point at codePoints in a UTF-16 text.
std::size_t Utf16Index(const std::u16string& text, long codePoints) {
    std::size_t index = 0;
    // Example: in a, U+1F600, b the code point at 2 ('b') is at index 3, because the pair counts
    // as one code point but two units. A count that runs past the end stops at the text's size.
    for (long i = 0; i < codePoints && index < text.size(); ++i) {
        const char16_t unit = text[index];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && index + 1 < text.size() &&
                          text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF;
        index += pair ? 2 : 1;
    }
    return index;
}

} // namespace

// Made and destroyed inside Run, so every member is used only on the worker thread.
class X11ScreenTextSource::Reader {
public:
    explicit Reader(std::function<void(const CString&)> trace) : trace_(std::move(trace)) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // The pop happens on the thread that pushed the context, which holds because the Reader lives
    // and dies inside Run.
    ~Reader() {
        if (context_ != nullptr) {
            g_main_context_pop_thread_default(context_);
            g_main_context_unref(context_);
        }
        if (connection_ != nullptr) {
            xcb_disconnect(connection_);
        }
    }

    CString Read(const CaptureRequest& request) {
        // Cleared for each capture, so a trace names only why this capture found nothing.
        reason_.Empty();
        CString text;
        if (OpenDisplay()) {
            // The client window below the top-level supplies the process id through _NET_WM_PID;
            // the id is 0 when the window or the property is missing.
            const xcb_window_t client = X11ClientWindow(connection_, request.window, wmState_);
            const std::uint32_t pid = WindowPid(client);
            if (OpenAccessibility()) {
                text = AccessibleText(request, pid);
            }
            // The selection is tried only in modes that allow it, and it is tried even when
            // accessibility is off.
            if (text.IsEmpty() && request.allowSelection) {
                text = SelectionText(request, client);
            }
        }
        // Nothing is traced when the capture found text, or when it failed without a recorded
        // reason.
        if (text.IsEmpty() && !reason_.IsEmpty()) {
            trace_("Screen capture: " + reason_);
        }
        return text;
    }

private:
    bool OpenDisplay() {
        // The display is opened once; a failure is remembered and never retried, so later captures
        // return false at once.
        if (connection_ != nullptr || displayFailed_) {
            return !displayFailed_;
        }
        int screenNumber = 0;
        // A null display name uses the DISPLAY variable, and screenNumber tells which screen's
        // root to use.
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_) != 0) {
            displayFailed_ = true;
            trace_("Screen capture: the capture thread cannot open the X display");
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // Steps the screen iterator to the screen the display name chose, stopping at the last
        // screen there is.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        root_ = screens.data->root;
        // A 1x1 input-only window of our own asks for selection conversions and receives the
        // converted property.
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Each atom is interned once per connection; a failed intern leaves XCB_ATOM_NONE, and
        // X11ClientWindow then returns the top-level unchanged.
        wmState_ = Atom("WM_STATE");
        wmPid_ = Atom("_NET_WM_PID");
        utf8String_ = Atom("UTF8_STRING");
        property_ = Atom("TAMBEL_CAPTURED_SELECTION");
        xcb_flush(connection_);
        return true;
    }

    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    bool OpenAccessibility() {
        // Set-up is tried once for the life of the worker thread; a missing bus is not looked for
        // again.
        if (accessibilityTried_) {
            return accessible_;
        }
        accessibilityTried_ = true;
        // Our own main context, so that the accessibility bus is never served by the GUI
        // thread's loop.
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        const int initialised = atspi_init();
        // atspi_init answers 0 on its first set-up and 1 when already set up; any other answer, or
        // a missing accessibility bus, leaves accessibility off.
        if ((initialised != 0 && initialised != 1) || atspi_get_a11y_bus() == nullptr) {
            trace_("Screen capture: no accessibility bus; other programs' text is read from the "
                   "selection only");
            return false;
        }
        atspi_set_main_context(context_);
        // Every accessibility call is bounded by kCallTimeout, so a program that does not answer
        // makes the call fail with an error instead of waiting on.
        atspi_set_timeout(kCallTimeout, -1);
        accessible_ = true;
        return true;
    }

    std::uint32_t WindowPid(xcb_window_t window) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, wmPid_, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        // Reads one 32-bit CARDINAL. A missing property, another format or fewer than four bytes
        // gives 0, which the callers take as no known process.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
            return 0;
        }
        std::uint32_t pid = 0;
        std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
        return pid;
    }

    // False, with the reason kept, when the call failed (a time-out among others).
    bool Check(GError*& error) {
        if (error == nullptr) {
            return true;
        }
        reason_ = CString("an accessibility call failed: ") + error->message;
        // g_clear_error frees the error and sets the pointer to null, so the same GError* can go
        // to the next call.
        g_clear_error(&error);
        return false;
    }

    bool Contains(AtspiAccessible* object, const CaptureRequest& request) {
        GRef<AtspiComponent> component(atspi_accessible_get_component_iface(object));
        GError* error = nullptr;
        const bool inside =
            component && atspi_component_contains(component.get(), request.x, request.y,
                                                  ATSPI_COORD_TYPE_SCREEN, &error);
        // A failed call counts as outside, and its reason is recorded.
        return Check(error) && inside;
    }

    // The accessible application of the process, or the active frame at the point.
    GRef<AtspiAccessible> FindStart(const CaptureRequest& request, std::uint32_t pid) {
        GRef<AtspiAccessible> desktop(atspi_get_desktop(0));
        if (!desktop) {
            reason_ = "no accessible desktop";
            return nullptr;
        }
        // Clearing the desktop's cache makes the child list reflect programs started or closed
        // since the last capture.
        atspi_accessible_clear_cache(desktop.get());
        GError* error = nullptr;
        const int count = atspi_accessible_get_child_count(desktop.get(), &error);
        if (!Check(error)) {
            return nullptr;
        }
        // Applications of this process are skipped, so this program's own windows never answer a
        // capture here.
        const auto self = static_cast<std::uint32_t>(getpid());
        std::vector<GRef<AtspiAccessible>> others;
        for (int i = 0; i < count; ++i) {
            GRef<AtspiAccessible> app(
                atspi_accessible_get_child_at_index(desktop.get(), i, &error));
            if (!Check(error) || !app) {
                continue;
            }
            const std::uint32_t appPid = atspi_accessible_get_process_id(app.get(), &error);
            if (!Check(error) || appPid == self) {
                continue;
            }
            // The application of the window's process answers at once with any of its frames that
            // contain the point, active or not; when it has none, the search ends without trying
            // the other applications.
            if (pid != 0 && appPid == pid) {
                return FrameAt(app.get(), request, false);
            }
            others.push_back(std::move(app));
        }
        // Without a process match, the first other application in the desktop's order that has an
        // active frame containing the point wins.
        for (const GRef<AtspiAccessible>& app : others) {
            if (GRef<AtspiAccessible> frame = FrameAt(app.get(), request, true)) {
                return frame;
            }
        }
        reason_ = pid == 0 ? "the window under the pointer has no process id and no active frame "
                             "lies under it"
                           : "no accessible application of the window's process";
        return nullptr;
    }

    // The application's top-level object that contains the point (and is active, when asked).
    GRef<AtspiAccessible> FrameAt(AtspiAccessible* app, const CaptureRequest& request,
                                  bool activeOnly) {
        GError* error = nullptr;
        const int count = atspi_accessible_get_child_count(app, &error);
        if (!Check(error)) {
            return nullptr;
        }
        for (int i = 0; i < count; ++i) {
            GRef<AtspiAccessible> frame(atspi_accessible_get_child_at_index(app, i, &error));
            if (!Check(error) || !frame || !Contains(frame.get(), request)) {
                continue;
            }
            if (activeOnly) {
                GRef<AtspiStateSet> states(atspi_accessible_get_state_set(frame.get()));
                if (!states || !atspi_state_set_contains(states.get(), ATSPI_STATE_ACTIVE)) {
                    continue;
                }
            }
            return frame;
        }
        return nullptr;
    }

    CString AccessibleText(const CaptureRequest& request, std::uint32_t pid) {
        // A capture over one of this program's own windows reads nothing through accessibility.
        if (pid == static_cast<std::uint32_t>(getpid())) {
            return {};
        }
        GRef<AtspiAccessible> object = FindStart(request, pid);
        GRef<AtspiText> text;
        GError* error = nullptr;
        // Descends through the child at the point, at most 32 levels, keeping the deepest object
        // that offers text. It stops at an object without a component, on an error, or when an
        // object returns itself as the child at the point, which marks a leaf.
        for (int depth = 0; object && depth < kAccessibleDepth; ++depth) {
            if (GRef<AtspiText> candidate{atspi_accessible_get_text_iface(object.get())}) {
                text = std::move(candidate);
            }
            GRef<AtspiComponent> component(atspi_accessible_get_component_iface(object.get()));
            if (!component) {
                break;
            }
            GRef<AtspiAccessible> child(atspi_component_get_accessible_at_point(
                component.get(), request.x, request.y, ATSPI_COORD_TYPE_SCREEN, &error));
            if (!Check(error) || !child || child.get() == object.get()) {
                break;
            }
            object = std::move(child);
        }
        // A toolkit that answers with the deepest object at once may skip the text object: a
        // text box's viewport lies below the box. The nearest ancestor with text then answers.
        for (int depth = 0; !text && object && depth < kAccessibleDepth; ++depth) {
            object.reset(atspi_accessible_get_parent(object.get(), &error));
            if (!Check(error) || !object) {
                break;
            }
            text.reset(atspi_accessible_get_text_iface(object.get()));
        }
        if (!text) {
            return {};
        }
        // Text offsets count characters, not UTF-16 units; a negative offset means no character
        // lies under the point.
        const int offset = atspi_text_get_offset_at_point(text.get(), request.x, request.y,
                                                          ATSPI_COORD_TYPE_SCREEN, &error);
        if (!Check(error) || offset < 0) {
            return {};
        }
        const int count = atspi_text_get_character_count(text.get(), &error);
        // An offset at or past the character count also means no character lies under the point.
        if (!Check(error) || offset >= count) {
            return {};
        }
        // Example: offset 300 in a 1000-character text reads characters 172 up to 812, with the
        // pointer's character 128 code points in; offset 50 reads from 0 and sits 50 in.
        const int start = std::max(0, offset - kTextBefore);
        gchar* utf8 =
            atspi_text_get_text(text.get(), start, std::min(count, offset + kTextAfter), &error);
        if (!Check(error) || utf8 == nullptr) {
            return {};
        }
        const std::u16string around = platform::Utf8ToUtf16(utf8);
        g_free(utf8);
        // Utf16Index turns that code-point distance into the UTF-16 index the cut expects.
        return CutCapturedText(around, Utf16Index(around, offset - start));
    }

    xcb_window_t TopLevelOf(xcb_window_t window) {
        // Climbs parents until the window just below the root. More than 64 levels or a failed
        // query gives XCB_WINDOW_NONE.
        for (int level = 0; level < 64 && window != XCB_WINDOW_NONE; ++level) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree) {
                return XCB_WINDOW_NONE;
            }
            if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) {
                return window;
            }
            window = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    // Waits for our conversion's answer until the call's time runs out.
    bool WaitForSelection(xcb_atom_t& property) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeout);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // Masking with 0x7F drops the sent-event bit, which a SelectionNotify carries
                // because the owner delivers it with SendEvent. Other events on this connection
                // are discarded.
                const bool ours =
                    (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
                    reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == window_;
                if (ours) {
                    property = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
                }
                std::free(event);
                if (ours) {
                    return true;
                }
            }
            // A broken connection can never deliver the answer, so the wait ends.
            if (xcb_connection_has_error(connection_) != 0) {
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) {
                return false;
            }
            // poll sleeps until the connection has data or the remaining time runs out; the next
            // pass reads whatever has arrived.
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left));
        }
    }

    // The X client that made the window: its resource base as the server's resource extension
    // tells it; none without the extension.
    std::optional<std::uint32_t> ClientOf(xcb_window_t window) {
        const xcb_query_extension_reply_t* extension =
            xcb_get_extension_data(connection_, &xcb_res_id);
        if (extension == nullptr || extension->present == 0) {
            return std::nullopt;
        }
        // Asks only for the client id mask, so the first entry of the reply carries the client
        // that made the window in spec.client.
        xcb_res_client_id_spec_t query{window, XCB_RES_CLIENT_ID_MASK_CLIENT_XID};
        Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
            connection_, xcb_res_query_client_ids(connection_, 1, &query), nullptr));
        if (!reply || reply->num_ids < 1) {
            return std::nullopt;
        }
        return xcb_res_query_client_ids_ids_iterator(reply.get()).data->spec.client;
    }

    // Whether the selection's owner belongs to the program whose window is under the pointer.
    // Toolkits own the selection through a hidden window of their own, so the owner is matched by
    // its X client (or, without the server's resource extension, by the process both windows
    // name), not by its place.
    bool OwnedByWindowAt(xcb_window_t owner, const CaptureRequest& request, xcb_window_t client) {
        // The owner window itself lies within the window under the pointer.
        if (TopLevelOf(owner) == request.window) {
            return true;
        }
        const std::optional<std::uint32_t> ownerClient = ClientOf(owner);
        if (ownerClient) {
            // With the extension, both windows must belong to the same X client; when the client
            // window's client cannot be found, the optional is empty and the comparison fails.
            return ownerClient == ClientOf(client);
        }
        const std::uint32_t pid = WindowPid(owner);
        // Without the extension, both windows must name the same non-zero _NET_WM_PID.
        return pid != 0 && pid == WindowPid(client);
    }

    CString SelectionText(const CaptureRequest& request, xcb_window_t client) {
        Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, XCB_ATOM_PRIMARY), nullptr));
        // Nothing is read when nobody owns PRIMARY, when the window under the pointer is unknown,
        // or when the owner belongs to another program, so a selection made elsewhere never
        // answers for this window.
        if (!owner || owner->owner == XCB_WINDOW_NONE || request.window == XCB_WINDOW_NONE ||
            !OwnedByWindowAt(owner->owner, request, client)) {
            return {};
        }
        // Asks the owner to put the selection as UTF-8 into our property on our window, and
        // flushes so the request is sent at once.
        xcb_convert_selection(connection_, window_, XCB_ATOM_PRIMARY, utf8String_, property_,
                              XCB_CURRENT_TIME);
        xcb_flush(connection_);
        xcb_atom_t property = XCB_ATOM_NONE;
        if (!WaitForSelection(property)) {
            reason_ = "the selection's owner did not answer in time";
            return {};
        }
        // An answer without a property means the owner refused the conversion.
        if (property == XCB_ATOM_NONE) {
            return {};
        }
        // Reads at most kSelectionLongs 32-bit units, that is 65536 bytes, and deletes the
        // property in the same request.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 1, window_, property, utf8String_, 0, kSelectionLongs),
            nullptr));
        if (!reply || reply->type != utf8String_ || reply->format != 8) {
            return {};
        }
        const std::string utf8(
            static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
        // The selection is cut from its first character, so a selection that begins with a blank
        // or ASCII punctuation gives nothing.
        return CutCapturedText(platform::Utf8ToUtf16(utf8), 0);
    }

    std::function<void(const CString&)> trace_;
    xcb_connection_t* connection_ = nullptr;
    bool displayFailed_ = false;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t wmPid_ = XCB_ATOM_NONE;
    xcb_atom_t utf8String_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    GMainContext* context_ = nullptr;
    bool accessibilityTried_ = false;
    bool accessible_ = false;
    CString reason_; // why the capture under way found nothing
};

X11ScreenTextSource::X11ScreenTextSource(Answer answer, Post post, Log log)
    : answer_(std::move(answer)), post_(std::move(post)), log_(std::move(log)) {}

X11ScreenTextSource::~X11ScreenTextSource() {
    {
        // stop_ is set under the lock, so Run sees it either in its wait or after a read; the join
        // then waits for a read under way to end.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void X11ScreenTextSource::Start(const CaptureRequest& request, unsigned id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A request the thread has not taken yet is replaced, so only the newest one runs; a read
        // already under way still finishes and answers with its older id.
        job_.emplace(request, id);
    }
    if (!thread_.joinable()) {
        // The thread starts at the first capture, so a source that never captures opens no second
        // X connection.
        thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

CString X11ScreenTextSource::Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The text of the last finished read, whichever capture that read belonged to.
    return text_;
}

void X11ScreenTextSource::End() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops a request the thread has not taken; a read in progress is not interrupted, and its
    // answer is left for the binding to drop by id.
    job_.reset();
}

void X11ScreenTextSource::Run() {
    // The trace runs on the worker thread, so each line is posted with a copy of log_ and logged
    // where post_ runs it.
    Reader reader([this](const CString& line) { post_([log = log_, line] { log(line); }); });
    for (;;) {
        std::pair<CaptureRequest, unsigned> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Sleeps until a request or the stop arrives; the stop takes precedence over a queued
            // request.
            wake_.wait(lock, [this] { return stop_ || job_.has_value(); });
            if (stop_) {
                return;
            }
            job = *job_;
            // Taking and clearing the request under the lock lets a Start during the read queue
            // the next one.
            job_.reset();
        }
        const CString text = reader.Read(job.first);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The destructor may have asked to stop during the read; the result is then dropped
            // with no answer.
            if (stop_) {
                return;
            }
            text_ = text;
        }
        const unsigned id = job.second;
        const bool hasText = !text.IsEmpty();
        // The posted callable holds its own copy of the answer function, so it does not reach into
        // this source when it runs; the text stays in text_ for Text.
        post_([answer = answer_, id, hasText] { answer(id, hasText); });
    }
}
