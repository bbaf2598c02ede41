#pragma once

#include "platform/base/text/TextSearch.h"

class HtmlPageHost;

// The edit view's find and replace, on the page's model: a search always runs forward from the
// selection's end and wraps once to the top of the body; a match is selected. Replacing writes the
// replacement as text into the model; the host carries every change and the selection to the page.
class ModelSearch : public platform::TextSearchTarget {
public:
    explicit ModelSearch(HtmlPageHost& host) : host_(host) {}

    bool FindNext(std::u16string_view text, const platform::SearchOptions& options) override;
    bool ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                          const platform::SearchOptions& options) override;
    int ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                   const platform::SearchOptions& options,
                   platform::ReplaceMonitor* monitor) override;

private:
    HtmlPageHost& host_;
};
