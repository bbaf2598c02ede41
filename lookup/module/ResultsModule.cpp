// The look-up program's result views module: what it does when the program loads it.
#include "lookup/window/ResultsModule.h"

#include "lookup/module/LookupResultViews.h"
#include "platform/webhost/WebHost.h"

#include <type_traits>

extern "C" lookup_results_module::Views* TambelResultsModuleStart(LookupViewHost& host,
                                                                  CLookupApp& app) {
    platform::webhost::RegisterOwnSchemes();
    return new CLookupResultViews(host, app);
}

// The export keeps the type the program calls it by.
static_assert(std::is_same_v<decltype(&TambelResultsModuleStart), ResultsModuleStart>);
