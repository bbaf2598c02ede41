#pragma once

#include "lookup/capture/ScreenTextSource.h"
#include "platform/base/text/String.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Text of other programs' windows under the pointer, read on a capture thread of its own: first
// through AT-SPI (the accessible application of the window's process, down to the deepest object
// at the point, its text around the offset there), then, where the request allows it, from the
// PRIMARY selection when its owner's top-level is the window under the pointer. Every AT-SPI call
// and the selection's conversion wait at most kCallTimeout milliseconds. The thread starts with
// the first capture and ends with the source. Windows of this process are never asked: a query
// into our own process would wait for our GUI thread.
class X11ScreenTextSource : public ScreenTextSource {
public:
    static constexpr int kCallTimeout = 150;

    // Runs a call on the GUI thread; answers and trace lines go there.
    using Post = std::function<void(std::function<void()>)>;
    using Log = std::function<void(const CString& line)>;

    X11ScreenTextSource(Answer answer, Post post, Log log);
    ~X11ScreenTextSource() override;

    void Start(const CaptureRequest& request, unsigned id) override;
    CString Text() const override;
    void End() override;

    // What the capture thread reads from the display and the accessibility bus.
    class Reader;

private:
    void Run();

    Answer answer_;
    Post post_;
    Log log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::pair<CaptureRequest, unsigned>> job_;
    bool stop_ = false;
    CString text_;
    std::thread thread_;
};
