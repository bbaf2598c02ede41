#pragma once

#include "platform/base/text/TextSearch.h"

class QWebEnginePage;

namespace platform::webhost {

// Find in a page for the find dialog: the engine's own search of the page, which marks every
// match and selects the current one. It wraps at either end by itself, matches words anywhere (no
// whole-word search) and replaces nothing.
class PageFind : public platform::TextSearchTarget {
public:
    explicit PageFind(QWebEnginePage& page) : page_(page) {}

    bool FindNext(std::u16string_view text, const platform::SearchOptions& options) override;
    bool ReplaceSelection(std::u16string_view, std::u16string_view,
                          const platform::SearchOptions&) override {
        return false;
    }
    int ReplaceAll(std::u16string_view, std::u16string_view, const platform::SearchOptions&,
                   platform::ReplaceMonitor*) override {
        return 0;
    }

private:
    QWebEnginePage& page_;
};

} // namespace platform::webhost
