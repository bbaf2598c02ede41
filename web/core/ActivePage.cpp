/*
 * Keeps one process-wide provider pointer. Installing swaps it and returns the previous one, so a
 * caller can restore it; the lookup yields null while none is installed.
 */
#include "web/core/ActivePage.h"

namespace web {
namespace {

ActivePageProvider* g_provider = nullptr;

} // namespace

ActivePageProvider* InstallActivePageProvider(ActivePageProvider* provider) {
    ActivePageProvider* replaced = g_provider;
    g_provider = provider;
    return replaced;
}

HtmlPageHost* FindActivePage() {
    return g_provider != nullptr ? g_provider->FindActivePage() : nullptr;
}

} // namespace web
