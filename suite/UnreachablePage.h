#pragma once

#include <string>
#include <string_view>

// The page that a pane or a browser shows when its own page cannot be loaded (no connection, a
// host that does not resolve, a missing file): the page's title (the pane, the dictionary), what
// the page would show, and that the program is offline for it. UTF-8 HTML; the title and the
// description are escaped, since an add-on's or a dictionary's name comes from the configuration.
std::string UnreachablePaneHtml(std::string_view title, std::string_view whatItShows);
