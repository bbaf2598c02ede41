#pragma once

#include "platform/base/text/String.h"
#include "platform/html/HtmlDocument.h"

#include <memory>

// The page a web view shows, as the annotation engine, the remark navigation, the word access and
// the page save reach it. A view gives its live page through this interface; tests give a page
// read from a file.
class HtmlPageHost {
public:
    virtual ~HtmlPageHost() = default;

    // The page's document as it stands now, or null when the view shows none. The document may
    // change between calls (page scripts) or be replaced after a navigation: callers take it
    // afresh for every operation.
    virtual std::shared_ptr<platform::html::Document> GetDocument() = 0;
    // The page's address and title; empty when there is no page.
    virtual CString GetLocationURL() = 0;
    virtual CString GetTitle() = 0;
    // Carries the changes made to the document, and its selection, to the page the user sees,
    // and returns once the page shows them. Called after every operation.
    virtual void Flush() = 0;
    // Hands the changes made so far over to the page without waiting for it to show them: a
    // walk's hand-over at every pump, which the walk's closing Flush waits for.
    virtual void Send() { Flush(); }
    // A mark that moves whenever changes the page made itself (its scripts) reach the document,
    // as they may while the event loop runs: nodes taken from the document before it moved may
    // be gone.
    virtual long long PageChangeMark() { return 0; }
};
