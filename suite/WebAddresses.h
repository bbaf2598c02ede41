#pragma once

// Our pages on the web, in one place: every address a program of the suite opens or links to.
namespace suite_web {

// The About box's two links: our mail address and our home page.
inline constexpr const char* kMailAddress = "mailto:quorin@harvo.example";
inline constexpr const char* kHomePage = "https://www.harvo.example/quorin/";
// The look-up program's About box names both in its copyright line.
inline constexpr const char* kCopyrightLine = "Copyright (C) harvo.example";
// More dictionaries to download, command 33051.
inline constexpr const char* kDictionaryDownloadsPage =
    "https://www.harvo.example/quorin/dicts.htm";
// Our forum, command 33042.
inline constexpr const char* kForumPage = "https://www.harvo.example/forum/";
// The online resources that pane 170 shows.
inline constexpr const char* kOnlineResourcesPage = "https://www.harvo.example/quorin/online.htm";
// The description of the newest release, which the update check reads.
inline constexpr const char* kUpdateDescription = "https://www.harvo.example/quorin.inf";

} // namespace suite_web
