#pragma once

#include "platform/base/net/HttpClient.h"
#include "platform/base/text/String.h"

#include <string>
#include <string_view>

// The check for a newer release, Qt-free: fetch the update description, keep a copy of it as
// "quorin.inf" in the per-user runtime folder, and read it. What the program does with the answer
// (the update dialog, the messages, the new start page) is the caller's, on its GUI thread.

// The release this program is; a description above it announces a newer one.
inline constexpr int kProgramVersionNumber = 34;

// The name of the description's copy in the runtime folder.
inline constexpr const char* kUpdateDescriptionFile = "quorin.inf";

// The update description: attributes of its root "QUORIN". Addresses other than http and https
// are dropped when read, so they stay empty.
struct UpdateDescription {
    int verNo = 0;
    CString describe; // line breaks restored as "\r\n"
    CString url;      // download address
    int install = 0;  // "I": 2 asks to take "URL2" as the start page
    CString url2;     // new start page
};

// This check's limits: 10 s to connect, 30 s in all, 1 MiB.
platform::HttpLimits UpdateCheckLimits();

// Where the description comes from and where its copy goes.
struct UpdateCheckRequest {
    std::string address; // http or https
    platform::HttpLimits limits = UpdateCheckLimits();
    CString storeFolder; // the runtime folder; empty: no copy is kept
};

struct UpdateCheckResult {
    bool ok = false;    // fetched and read
    std::string error;  // why not, for the log
    std::string stored; // what went wrong keeping the copy (the check goes on without it)
    UpdateDescription description;
};

// True for an address the check offers or takes: "http://" or "https://" (any case) followed by
// something.
bool IsWebAddress(const CString& address);

// Reads a description from its bytes; false when its root "QUORIN" is missing or unreadable.
bool ParseUpdateDescription(std::string_view bytes, UpdateDescription& description);

// True when the description announces a release newer than this one.
bool IsNewerRelease(const UpdateDescription& description);

// True when the description asks for a start page that differs (ignoring case) from current.
bool TakesStartPage(const UpdateDescription& description, const CString& current);

// Fetches, keeps the copy and reads. Runs on any thread; cancel aborts the transfer.
UpdateCheckResult RunUpdateCheck(const UpdateCheckRequest& request,
                                 const platform::HttpCancel& cancel = {});
