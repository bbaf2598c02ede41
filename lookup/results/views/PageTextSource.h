#pragma once

#include "lookup/capture/ScreenTextSource.h"
#include "platform/base/text/String.h"

#include <memory>

#include <QPointer>

class QWebEngineView;

// The screen capture over one of our own pages (the result view, the online browser): the text
// node under the point through the page's caret at that point, read by a script in the program's
// own world, so that it works with the page's scripts off. The text is cut as every source's is.
class PageTextSource : public ScreenTextSource {
public:
    PageTextSource(QWebEngineView& view, Answer answer);
    ~PageTextSource() override; // an answer still under way is dropped

    void Start(const CaptureRequest& request, unsigned id) override;
    CString Text() const override { return text_; }
    void End() override {}

private:
    QPointer<QWebEngineView> view_;
    Answer answer_;
    CString text_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
