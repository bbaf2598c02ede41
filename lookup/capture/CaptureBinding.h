#pragma once

#include "lookup/capture/ScreenTextSource.h"
#include "platform/base/text/String.h"

#include <memory>

// The capture protocol between the look-up dialog and its text source: one capture pending at a
// time, numbered so that a late answer is dropped; the text of the last capture, emptied when a
// capture times out or answers without text. The want flag belongs to the poll: a finished
// capture opens the popup only while it is set. GUI thread only.
class CaptureBinding {
public:
    // Milliseconds a capture is given before the dialog's timer ends it.
    static constexpr unsigned kCaptureTimeout = 200;

    // source may be null: no capture ever starts.
    explicit CaptureBinding(std::unique_ptr<ScreenTextSource> source);

    bool HasSource() const { return source_ != nullptr; }
    ScreenTextSource* Source() const { return source_.get(); }
    bool IsPending() const { return pending_; }
    unsigned CurrentId() const { return id_; }

    // Starts a capture at the request with the binding's source, or with another one for this
    // capture (a page of ours); false without a source or while one is pending.
    bool StartCapture(const CaptureRequest& request, ScreenTextSource* source = nullptr);
    // The source's answer; true when it ended the pending capture of that id (the dialog then
    // stops the timer and queues the capture's end), false when it is dropped.
    bool OnAnswer(unsigned id, bool hasText);
    // The timer ran out: a pending capture ends without text. The dialog queues the capture's end
    // in every case.
    void OnTimeout();
    // The last capture's text into buffer when it fits with its terminating zero into size bytes;
    // false (buffer unchanged) otherwise.
    bool GetCapturedText(CString& buffer, int size) const;

    bool m_bWant = false;

private:
    void Finish(bool hasText);

    std::unique_ptr<ScreenTextSource> source_;
    ScreenTextSource* current_ = nullptr; // the source of the pending or last capture
    bool pending_ = false;
    unsigned id_ = 0;
    CString text_;
};
