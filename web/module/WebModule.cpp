// The main program's web module: what it does when the program loads it.
#include "seams/WebModule.h"

#include "platform/webhost/WebHost.h"
#include "web/views/AddOnViewClasses.h"
#include "web/views/PluginMenu.h"
#include "web/views/WebViewClasses.h"

#include <string>
#include <type_traits>
#include <utility>

namespace {

class LoadedWebModule : public web_module::Instance {
public:
    explicit LoadedWebModule(std::string pluginLibrary) : pluginMenu_(std::move(pluginLibrary)) {}

private:
    PluginMenu pluginMenu_; // installed while the module is in use
};

} // namespace

extern "C" web_module::Instance* QuorinWebModuleStart(MainAppServices& app,
                                                      const char* pluginLibrary) {
    platform::webhost::RegisterOwnSchemes();
    auto* module = new LoadedWebModule(pluginLibrary != nullptr ? pluginLibrary : "");
    RegisterWebViewClasses(app);
    RegisterAddOnViewClasses(app);
    return module;
}

// The export keeps the type the program calls it by.
static_assert(std::is_same_v<decltype(&QuorinWebModuleStart), WebModuleStart>);
