#pragma once

#include <string>
#include <string_view>
#include <vector>

// Our pages on the web, in one place: every address a program of the suite opens or links to.
// The defaults are placeholders that do not resolve; a user or a packager sets the real ones in
// "addresses.conf" in the configuration folder (read once, at the first use in a process).
namespace suite_web {

struct WebAddresses {
    // The About box's two links: our mail address and our home page.
    std::string mail = "mailto:quorin@harvo.example";
    std::string home = "https://www.harvo.example/quorin/";
    // More dictionaries to download, command 33051.
    std::string downloads = "https://www.harvo.example/quorin/dicts.htm";
    // Our forum, command 33042.
    std::string forum = "https://www.harvo.example/forum/";
    // The online resources that pane 170 shows.
    std::string onlineResources = "https://www.harvo.example/quorin/online.htm";
    // The description of the newest release, which the update check reads.
    std::string updateDescription = "https://www.harvo.example/quorin.inf";
};

// The look-up program's About box names both in its copyright line.
inline constexpr const char* kCopyrightLine = "Copyright (C) harvo.example";

// The file's name in the configuration folder.
inline constexpr const char* kAddressesFileName = "addresses.conf";

// Reads "key=address" lines over the defaults: the keys are mail, home, downloads, forum, online
// and update. The mail address must be a "mailto:" address, every other an http or https one,
// without spaces or control characters; a line that breaks a rule, an unknown key, or a line
// without "=" is left out and said in problems. Empty lines and lines starting with '#' are
// comments.
WebAddresses ParseWebAddresses(std::string_view text, std::vector<std::string>& problems);

// The addresses of this process: the defaults with the configuration folder's file read over
// them; problems with the file are said once on standard error.
const WebAddresses& Addresses();

} // namespace suite_web
