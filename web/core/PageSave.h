#pragma once

#include "platform/base/net/HttpClient.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::html {
class Document;
}

// Saving a web page with its resources: the page's HTML written as a file of its own, its
// pictures, scripts, style sheets and backgrounds downloaded into a folder beside it, and every
// link to a downloaded resource rewritten to a relative address into that folder. Qt-free; the
// download and write run on a worker thread.
namespace web {

// The page as the GUI thread reads it before the worker starts.
struct PageSnapshot {
    CString html;    // the whole document's HTML, code page 936, "&#N;" per code point
    CString address; // the page's address
};

// The target file, its folder (ending in '/') and the resource folder ("<folder><title>.files").
struct PageSaveTarget {
    CString savePath;
    CString saveFolder;
    CString resourceFolder;
};

// The wait dialog as the worker sees it: a pass's share of the bar starts at a base and spans a
// scale; progress inside the pass is a fraction.
class PageSaveMonitor {
public:
    virtual ~PageSaveMonitor() = default;
    virtual void SetBase(double base) = 0;
    virtual void SetScale(double scale) = 0;
    virtual void SetProgress(double fraction) = 0;
    virtual bool IsCancelled() const = 0;
};

struct PageSaveLimits {
    platform::HttpLimits resource{15000, 60000, 32u << 20};
    std::uint64_t maxTotalBytes = 256u << 20;
};

enum class PageSaveResult { Saved, Cancelled, Failed };

// "abc" for the title "a/b:c?": the text without \ / : * ? " < > |.
CString SanitizeFileName(const CString& text);

// The target of a path chosen in the save dialog.
PageSaveTarget MakeSaveTarget(const CString& chosenPath);

// The page's HTML for saving: the whole document, its doctype and its html element with the
// element's attributes, with "&#N;" for every character that code page 936 lacks. False without a
// document; true with an empty text when it has no html element.
bool GetHtmlForSave(const platform::html::Document* document, CString& html);

// The address the saved page names in its first line: the address cut before its last "/" when
// that "/" is not its first character.
CString SaveBaseAddress(const CString& address);

// The position of the next start tag of the tag (ignoring case) at or after from, or -1.
int FindTagStart(const CString& html, const CString& tag, int from);
// The value of the attribute inside the tag between tagStart and tagEnd: [valueStart, valueEnd),
// without its quotes.
bool FindAttributeValue(const CString& html, int& valueStart, int& valueEnd,
                        const CString& attribute, int tagStart, int tagEnd);

// A new file name in the resource folder for the address: the last segment of its path when that
// is a safe file name, numbered after the names that exist ("logo.gif", "logo1.gif"...), else
// "0", "1"...; empty when no name is free.
CString MakeLocalFileName(const CString& resourceFolder, const std::string& address);

// Makes the meta charset of the page's HTML "gbk", or inserts one into its head.
void DeclareGbkCharset(CString& html);

// Why a save failed, for the user's message "<what> <path>：<reason>".
struct PageSaveFailure {
    const char* what = ""; // UTF-8: "无法创建文件夹" or "无法写入文件"
    CString path;          // the folder or file
    CString reason;        // Chinese (FailureReasonText)
};

// Downloads the resources, rewrites their links and writes the page (through a temporary file).
// Cancelled: nothing is written and the files this save made are removed. Failed: failure says
// what could not be written and why; the old file stays.
PageSaveResult WritePageWithResources(const PageSnapshot& page, const PageSaveTarget& target,
                                      PageSaveMonitor& monitor, const PageSaveLimits& limits,
                                      PageSaveFailure& failure);

} // namespace web
