#pragma once

#include "platform/html/HtmlDocument.h"
#include "web/core/HtmlPageHost.h"

#include <memory>

namespace bench {

// A parsed page with nothing behind it: the engine works on the model alone.
class ModelPageHost : public HtmlPageHost {
public:
    std::shared_ptr<platform::html::Document> GetDocument() override { return document; }
    CString GetLocationURL() override { return {}; }
    CString GetTitle() override { return {}; }
    void Flush() override {}

    std::shared_ptr<platform::html::Document> document;
};

} // namespace bench
