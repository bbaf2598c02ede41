/*
 * Turns the own-scheme addresses that an add-on page navigates to into actions: opening pages,
 * fetching web pages, reading the document's text, loading a library from the page's folder and
 * calling its exports. Dispatch matches the prefix. For every prefix except the two page-opening
 * ones, it also checks that the page file lies in its folder and that the folder lies in the
 * installation folder. Export calls go into a queue in a State shared with a detached worker,
 * which runs them one at a time. Each result goes onto a result queue, and a task posted to the UI
 * thread passes it to the page's "On" + name script function, whose script text PageScriptCall
 * builds.
 */
#include "platform/webhost/AddOnBridge.h"

#include "platform/base/files/Path.h"
#include "platform/base/files/RealPathInside.h"
#include "platform/base/process/SystemCalls.h"
#include "platform/base/text/CodePage.h"
#include "platform/webhost/abi/AddOnString.h"

#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace platform::webhost {
namespace {

struct Prefix {
    const char* text;
    bool trimmed;
};

constexpr Prefix kMini{"qn-mini://", false};
constexpr Prefix kHtml{"qn-html://", false};
constexpr Prefix kFunc{"qn-Func://", true};
constexpr Prefix kGetWeb{"qn-GetWeb://", true};
constexpr Prefix kLoadDll{"qn-LoadDll://", true};
constexpr Prefix kGetText{"qn-GetText://", true};

bool StartsWithNoCase(const CString& text, const char* prefix) {
    int length = static_cast<int>(std::char_traits<char>::length(prefix));
    return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

// The rest of url behind the prefix; one trailing '/' removed where the request is trimmed.
CString RestOf(const CString& url, const Prefix& prefix) {
    // The rest starts right after the prefix as written in the constant, which has the same length
    // as any case-variant the page wrote.
    CString rest = url.Mid(static_cast<int>(std::char_traits<char>::length(prefix.text)));
    if (prefix.trimmed && !rest.IsEmpty() && rest[rest.GetLength() - 1] == '/') {
        rest = rest.Left(rest.GetLength() - 1);
    }
    return rest;
}

// True for a letter or '_' followed by letters, digits or '_': "On1" passes, while "1On", "a.b"
// and any byte above 0x7F fail. FindExport and PageScriptCall both refuse names that fail it.
bool IsIdentifier(const CString& name) {
    if (name.IsEmpty()) {
        return false;
    }
    for (int i = 0; i < name.GetLength(); ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

bool IsHttpAddress(const CString& address) {
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

// What a page may open in a browser: the web, and the user's own files.
bool IsWebAddress(const CString& address) {
    // "file:" matches in any case and with any number of slashes after it.
    return IsHttpAddress(address) || StartsWithNoCase(address, "file:");
}

} // namespace

// Shared through shared_ptr by the bridge and its worker; lock guards the queues, running and
// library. running stays true while a worker drains calls, so QueueCall starts at most one worker
// at a time.
struct AddOnBridge::State {
    std::mutex lock;
    std::deque<CString> calls;
    std::deque<CString> results;
    bool running = false;
    void* library = nullptr; // never unloaded: exports may still run on the worker
    UiPoster post;
    std::weak_ptr<AddOnBridge*> owner;
};

namespace {

// The export of the library named name, or null when the library does not define it itself (a
// symbol found in one of its dependencies, such as the C library's, is refused).
AddOnExportFunc FindExport(void* library, const CString& name) {
    // The name must be an identifier before it reaches dlsym; without a loaded library every call
    // is refused.
    if (library == nullptr || !IsIdentifier(name)) {
        return nullptr;
    }
    void* symbol = ::dlsym(library, name.GetString());
    if (symbol == nullptr) {
        return nullptr;
    }
    link_map* own = nullptr;
    link_map* holder = nullptr;
    Dl_info info{};
    // If any of the three lookups fails, the symbol is treated as not the library's own and
    // refused.
    if (::dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 ||
        ::dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 ||
        own == nullptr || holder != own) {
        return nullptr;
    }
    return reinterpret_cast<AddOnExportFunc>(symbol);
}

// Converts the argument to UTF-16, passes it in an add-on string that is freed right after the
// call, then copies the returned string before freeing it. A null return gives an empty result.
CString CallExport(AddOnExportFunc function, const CString& argument) {
    std::u16string wide = Cp936ToUtf16(argument.view());
    AddOnChar* in = AddOnAllocString(reinterpret_cast<const AddOnChar*>(wide.data()),
                                     static_cast<uint32_t>(wide.size()));
    AddOnChar* out = function(in);
    AddOnFreeString(in);
    if (out == nullptr) {
        return {};
    }
    std::u16string result(reinterpret_cast<const char16_t*>(out), AddOnStringLength(out));
    AddOnFreeString(out);
    return CString(Utf16ToCp936(result));
}

} // namespace

// self_ holds the bridge's own address; the state keeps only a weak pointer to it, so a delivery
// posted after the bridge is gone finds nothing to call.
AddOnBridge::AddOnBridge(AddOnBridgeHost& host, UiPoster post, AddOnBridgeOptions options)
    : host_(host), options_(std::move(options)), state_(std::make_shared<State>()),
      self_(std::make_shared<AddOnBridge*>(this)) {
    state_->post = std::move(post);
    state_->owner = self_;
}

// Only the queues are cleared: a worker that is running keeps its own share of the state, finishes
// its call, finds the call queue empty and ends.
AddOnBridge::~AddOnBridge() {
    std::lock_guard guard(state_->lock);
    state_->calls.clear();
    state_->results.clear();
}

// Skips the byte after each lead byte, so a trail byte equal to '\' or '/' is not taken as a
// separator. "C:\addons\pane.html" gives "C:\addons\"; "/x.html" gives an empty folder, because a
// '/' at the first position does not count.
void AddOnBridge::SetPageAddress(const CString& address) {
    int cut = -1;
    for (int i = 0; i < address.GetLength(); ++i) {
        if (address.IsLeadByteAt(i)) {
            ++i;
        } else if (address[i] == '\\' || (address[i] == '/' && i > 0)) {
            cut = i;
        }
    }
    pageFolder_ = cut < 0 ? CString() : address.Left(cut + 1);
}

bool AddOnBridge::HasLibrary() const {
    std::lock_guard guard(state_->lock);
    return state_->library != nullptr;
}

bool AddOnBridge::Dispatch(const CString& url, const CString& pagePath) {
    if (StartsWithNoCase(url, kMini.text)) {
        CString rest = RestOf(url, kMini);
        if (options_.openPages && IsWebAddress(rest)) {
            host_.ShowMiniBrowser(rest);
        }
        return true;
    }
    if (StartsWithNoCase(url, kHtml.text)) {
        CString rest = RestOf(url, kHtml);
        if (options_.openPages && IsWebAddress(rest)) {
            host_.OpenWebPage(rest);
        }
        return true;
    }
    // These prefixes act only for a trusted page. A GetText address with documentText off matches
    // none of them and ends in false, which leaves it to the browser.
    const Prefix* trusted[] = {&kFunc, &kGetWeb, &kLoadDll, &kGetText};
    for (const Prefix* prefix : trusted) {
        if (!StartsWithNoCase(url, prefix->text) ||
            (prefix == &kGetText && !options_.documentText)) {
            continue;
        }
        if (!IsTrustedPage(pagePath)) {
            // An untrusted page's request still counts as the bridge's: the navigation is
            // cancelled and nothing is done.
            return true;
        }
        CString rest = RestOf(url, *prefix);
        if (prefix == &kFunc) {
            QueueCall(rest);
        } else if (prefix == &kGetWeb) {
            // A fetch hands the page's HTML to the add-on's script, so it reaches the web only:
            // a local file, a data address or one of our own schemes would hand over what the
            // add-on may not read. Refused, the page hears what a failed fetch tells it.
            if (IsHttpAddress(rest)) {
                host_.FetchWebPage(rest);
            } else {
                // A refused address gets an empty HTML, so the page's OnGetWeb runs as it would
                // after a failed fetch.
                OnWebPageFetched(rest, CString());
            }
        } else if (prefix == &kLoadDll) {
            LoadLibrary(rest);
        } else {
            // The rest must equal "GetSelected:" or "GetCurPara:", ignoring case; anything else,
            // an empty rest included, asks for the whole text.
            DocumentTextRequest request =
                rest.CompareNoCase("GetSelected:") == 0  ? DocumentTextRequest::Selected
                : rest.CompareNoCase("GetCurPara:") == 0 ? DocumentTextRequest::CurrentParagraph
                                                         : DocumentTextRequest::Whole;
            // With no active text document, the page gets no call at all.
            if (std::optional<CString> text = host_.DocumentText(request)) {
                host_.CallPageScript("OnGetText", {*text});
            }
        }
        return true;
    }
    return false;
}

void AddOnBridge::OnWebPageFetched(const CString& url, const CString& html) {
    host_.CallPageScript("OnGetWeb", {url, html});
}

bool AddOnBridge::IsTrustedPage(const CString& pagePath) const {
    // Any empty input refuses, so a page that is not a local file can never be trusted.
    if (pagePath.IsEmpty() || pageFolder_.IsEmpty() || options_.installationFolder.IsEmpty()) {
        return false;
    }
    std::string page = RealPath(ToDiskPath(pagePath));
    std::string folder = RealPath(ToDiskPath(pageFolder_));
    std::string installation = RealPath(ToDiskPath(options_.installationFolder));
    // Compares the resolved disk forms: the page must lie in its folder, and that folder must be
    // the installation folder or lie inside it.
    return IsInsideFolder(page, folder) &&
           (folder == installation || IsInsideFolder(folder, installation));
}

void AddOnBridge::LoadLibrary(const CString& name) {
    // The name is taken relative to the page folder; a ".dll" ending in any case becomes ".so", so
    // "calc.DLL" loads "calc.so".
    CString path = NormalizeSeparators(pageFolder_ + name);
    if (path.GetLength() >= 4 && path.Right(4).CompareNoCase(".dll") == 0) {
        path = path.Left(path.GetLength() - 4) + ".so";
    }
    void* library = nullptr;
    std::string resolved = RealPath(ToDiskPath(path));
    struct stat status {};
    // Only a regular file whose resolved path lies inside the page folder is opened. Any failure
    // stores null, which replaces the library held before, and later calls then find no export.
    if (IsInsideFolder(resolved, RealPath(ToDiskPath(pageFolder_))) &&
        ::stat(resolved.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        // RTLD_NOW resolves every symbol at load time, so a missing one fails here rather than
        // during a call; RTLD_LOCAL keeps the library's symbols out of the scope of libraries
        // loaded later.
        library = ::dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    std::lock_guard guard(state_->lock);
    state_->library = library;
}

void AddOnBridge::QueueCall(const CString& call) {
    std::lock_guard guard(state_->lock);
    state_->calls.push_back(call);
    if (!state_->running) {
        state_->running = true;
        // The thread captures its own copy of the state pointer, so the state outlives the bridge
        // for as long as the worker runs.
        std::thread([state = state_] { RunCalls(*state); }).detach();
    }
}

void AddOnBridge::RunCalls(State& state) {
    while (true) {
        CString entry;
        void* library = nullptr;
        {
            std::lock_guard guard(state.lock);
            if (state.calls.empty()) {
                state.running = false;
                return;
            }
            entry = state.calls.front();
            state.calls.pop_front();
            // The library is read under the lock together with the entry, so a LoadLibrary in the
            // meantime affects the entries that follow.
            library = state.library;
        }
        // Splits at the first colon: "Add:1:2" gives name "Add" and argument "1:2". With no colon
        // the name is empty, FindExport refuses it, and the entry is dropped without a result.
        int colon = entry.Find(':');
        CString name = colon < 0 ? CString() : entry.Left(colon);
        CString argument = colon < 0 ? entry : entry.Mid(colon + 1);
        AddOnExportFunc function = FindExport(library, name);
        if (function == nullptr) {
            continue;
        }
        // The export runs outside the lock, so the UI thread can queue calls and query HasLibrary
        // while it runs.
        CString result = CallExport(function, argument);
        std::lock_guard guard(state.lock);
        // Each result gets exactly one posted delivery, and each delivery takes the oldest result,
        // so results reach the page in call order.
        state.results.push_back(name + ":" + result);
        state.post([owner = state.owner] {
            if (std::shared_ptr<AddOnBridge*> bridge = owner.lock()) {
                (*bridge)->DeliverResult();
            }
        });
    }
}

// Entries come only from RunCalls, each as a name FindExport accepted, then ':', then the result.
// "Add:3" calls the page's OnAdd("3").
void AddOnBridge::DeliverResult() {
    CString entry;
    {
        std::lock_guard guard(state_->lock);
        if (state_->results.empty()) {
            return;
        }
        entry = state_->results.front();
        state_->results.pop_front();
    }
    int colon = entry.Find(':');
    CString name = entry.Left(colon);
    if (!name.IsEmpty()) {
        host_.CallPageScript("On" + name, {entry.Mid(colon + 1)});
    }
}

// The function is looked up as window["name"] rather than called directly, so a missing function
// makes the script give false instead of throwing.
std::optional<std::u16string> PageScriptCall(const CString& function,
                                             const std::vector<CString>& arguments) {
    if (!IsIdentifier(function)) {
        return std::nullopt;
    }
    // The name passed IsIdentifier, so it is placed in the quoted key without escaping.
    std::u16string name = Cp936ToUtf16(function.view());
    std::u16string script =
        u"(function(){var f=window[\"" + name + u"\"];if(typeof f!==\"function\")return false;f(";
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            script += u',';
        }
        script += u'"';
        for (char16_t c : Cp936ToUtf16(arguments[i].view())) {
            if (c == u'"' || c == u'\\') {
                script += u'\\';
                script += c;
            } else if (c < 0x20 || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF)) {
                script += u"\\u";
                // Four hex digits, from the high nibble down: U+2028 gives "2028".
                for (int shift = 12; shift >= 0; shift -= 4) {
                    script += kHex[(c >> shift) & 0xF];
                }
            } else {
                script += c;
            }
        }
        script += u'"';
    }
    script += u");return true;})()";
    return script;
}

} // namespace platform::webhost
