#pragma once

#include "web/core/HtmlPageHost.h"

// The page that the active window shows, for code that is not handed a view (the browser
// plug-in): the program that hosts web views installs a provider, and the plug-in asks it.
namespace web {

class ActivePageProvider {
public:
    virtual ~ActivePageProvider() = default;
    // The page host of the view whose context menu ran the current command, else that of the
    // focused web view of the active window, with its model brought up to date (a bounded wait);
    // null when there is none. The host stays valid until the command returns.
    virtual HtmlPageHost* FindActivePage() = 0;
};

// Installs the provider (null: none) and returns the one it replaced. GUI thread.
ActivePageProvider* InstallActivePageProvider(ActivePageProvider* provider);
// The active page, or null when no provider is installed or it finds none.
HtmlPageHost* FindActivePage();

} // namespace web
