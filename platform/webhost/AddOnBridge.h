#pragma once

#include "platform/base/text/String.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::webhost {

// Which text of the active text document an add-on page asks for ("qn-GetText://").
enum class DocumentTextRequest { Selected, CurrentParagraph, Whole };

// What the bridge asks of the view that shows the add-on page; called on the UI thread only.
class AddOnBridgeHost {
public:
    virtual ~AddOnBridgeHost() = default;
    virtual void ShowMiniBrowser(const CString& address) = 0;
    virtual void OpenWebPage(const CString& address) = 0;
    // Starts a background fetch; the view hands each completed document to OnWebPageFetched.
    virtual void FetchWebPage(const CString& address) = 0;
    // The asked text of the active text document with its remarks removed; none without one.
    virtual std::optional<CString> DocumentText(DocumentTextRequest request) = 0;
    // Calls a function of the page's own script with string arguments; false when the page has
    // no such function or cannot be reached.
    virtual bool CallPageScript(const CString& function, const std::vector<CString>& arguments) = 0;
};

// Runs a function on the UI thread later; callable from any thread, also after the bridge that
// was given it has gone.
using UiPoster = std::function<void(std::function<void()>)>;

struct AddOnBridgeOptions {
    // Trusted add-on pages lie in this folder: only they may load libraries, call them, fetch
    // pages and read the document's text.
    CString installationFolder;
    // "qn-mini://" and "qn-html://" open pages; otherwise they are only cancelled.
    bool openPages = true;
    // "qn-GetText://" is known; otherwise it is left to the browser like any other address.
    bool documentText = true;
};

// The page-to-program bridge of an add-on pane: recognises the bridge's addresses, loads an
// add-on library from the page's folder, runs its exports one at a time on a worker thread and
// hands each result to the page's script on the UI thread.
//
// The queues, the library and the running flag live in a state that the worker co-owns, so a
// bridge destroyed while a call runs does not wait: the worker finishes and its result is dropped.
class AddOnBridge {
public:
    AddOnBridge(AddOnBridgeHost& host, UiPoster post, AddOnBridgeOptions options);
    ~AddOnBridge();
    AddOnBridge(const AddOnBridge&) = delete;
    AddOnBridge& operator=(const AddOnBridge&) = delete;

    // Takes the page's folder from the address the pane shows: up to and including its last
    // '\' or '/' (a '/' in the first position does not count); empty with neither.
    void SetPageAddress(const CString& address);
    const CString& PageFolder() const { return pageFolder_; }

    // A navigation to url (exactly as the page wrote it) by the page whose local file is
    // pagePath (empty when the page is no local file). True when the address is the bridge's:
    // the navigation is to be cancelled, whatever came of the request.
    bool Dispatch(const CString& url, const CString& pagePath);

    // The page fetcher completed a document: hands its address and the fetched page's HTML to
    // the page's "OnGetWeb".
    void OnWebPageFetched(const CString& url, const CString& html);

    bool HasLibrary() const;

private:
    struct State;

    bool IsTrustedPage(const CString& pagePath) const;
    void LoadLibrary(const CString& name);
    void QueueCall(const CString& call);
    void DeliverResult();
    // The worker: runs the queued calls one at a time until the queue is empty.
    static void RunCalls(State& state);

    AddOnBridgeHost& host_;
    AddOnBridgeOptions options_;
    CString pageFolder_;
    std::shared_ptr<State> state_;
    // Posted deliveries hold it weakly: a delivery that arrives after the bridge is dropped.
    std::shared_ptr<AddOnBridge*> self_;
};

// The script text that calls window[function](arguments...) in the page's own world and gives
// true when it ran, or none when the name is no identifier. Arguments are JSON strings.
std::optional<std::u16string> PageScriptCall(const CString& function,
                                             const std::vector<CString>& arguments);

} // namespace platform::webhost
