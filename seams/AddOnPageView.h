#pragma once

#include "platform/base/text/String.h"

#include <string>

class CView;

// The web view inside an add-on pane (the online resources pane and one pane per add-on in use).
// The main frame makes it by its class name "CAddOnHtmlView" when the pane first shows.
class AddOnPageView {
public:
    virtual ~AddOnPageView();

    virtual CView* GetView() = 0;
    // Navigates to the address (a web address or a file) and remembers the page's folder.
    virtual void NavigatePage(const CString& address) = 0;
    // The page (UTF-8 HTML) shown in place of the web engine's error page when an address cannot
    // be loaded; empty keeps the engine's page.
    virtual void SetUnreachablePage(const std::string& utf8Html) = 0;
};

// The main frame's mini browser (dialog class "CMiniBrowserDlg"), which shows the addresses that
// add-on pages open with "qn-mini://".
class MiniBrowser {
public:
    virtual ~MiniBrowser();

    // Shows the address in the browser and its address box and adds it to the back-and-forward
    // list.
    virtual void Navigate(const CString& address) = 0;
};
