#include "lookup/capture/CaptureBinding.h"

CaptureBinding::CaptureBinding(std::unique_ptr<ScreenTextSource> source)
    : source_(std::move(source)) {}

bool CaptureBinding::StartCapture(const CaptureRequest& request) {
    if (source_ == nullptr || pending_) {
        return false;
    }
    pending_ = true;
    source_->Start(request, ++id_);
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
    text_ = hasText ? source_->Text() : CString();
    source_->End();
}

bool CaptureBinding::GetCapturedText(CString& buffer, int size) const {
    if (text_.GetLength() + 1 > size) {
        return false;
    }
    buffer = text_;
    return true;
}
