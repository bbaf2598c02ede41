/*
 * Runs one capture at a time. StartCapture numbers a capture and starts it; then the first of
 * OnAnswer with that number or OnTimeout ends it through Finish, which keeps the text and calls
 * End on the source that was used.
 */
#include "lookup/capture/CaptureBinding.h"

CaptureBinding::CaptureBinding(std::unique_ptr<ScreenTextSource> source)
    : source_(std::move(source)) {}

bool CaptureBinding::StartCapture(const CaptureRequest& request, ScreenTextSource* source) {
    ScreenTextSource* chosen = source != nullptr ? source : source_.get();
    if (chosen == nullptr || pending_) {
        return false;
    }
    pending_ = true;
    current_ = chosen;
    // Ids start at 1 and grow with each capture, so an answer naming an earlier capture fails the
    // id check in OnAnswer.
    chosen->Start(request, ++id_);
    return true;
}

bool CaptureBinding::OnAnswer(unsigned id, bool hasText) {
    if (!pending_ || id != id_) {
        return false;
    }
    Finish(hasText);
    return true;
}

void CaptureBinding::OnTimeout() {
    if (pending_) {
        Finish(false);
    }
}

void CaptureBinding::Finish(bool hasText) {
    pending_ = false;
    text_ = hasText ? current_->Text() : CString();
    current_->End();
}

bool CaptureBinding::GetCapturedText(CString& buffer, int size) const {
    // Example: 255 bytes of text need 256 with the zero, so a size of 256 succeeds and 255 fails.
    if (text_.GetLength() + 1 > size) {
        return false;
    }
    buffer = text_;
    return true;
}
