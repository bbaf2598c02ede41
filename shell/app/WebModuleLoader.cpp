/*
 * Wraps a ModuleLoader for the web module. The constructor gives it the module path, the start
 * function's name and the class names, and sends its completion to Start. Start either reports the
 * error or calls the start function and takes ownership of the instance it returns; loaded_ runs
 * afterwards in both cases.
 */
#include "shell/app/WebModuleLoader.h"

#include "engine/support/AppLog.h"
#include "seams/MainAppServices.h"
#include "seams/WebModule.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

std::vector<CString> WebClassNames() {
    std::vector<CString> names;
    for (const char* name : web_module::kClassNames) {
        names.emplace_back(name);
    }
    return names;
}

} // namespace

WebModuleLoader::WebModuleLoader(MainAppServices& app, std::string modulePath,
                                 std::string pluginLibrary, std::function<void()> loaded)
    : app_(app), pluginLibrary_(std::move(pluginLibrary)), loaded_(std::move(loaded)),
      loader_(std::move(modulePath), web_module::kStartFunction, WebClassNames(),
              [this](QFunctionPointer start, const std::string& error) { Start(start, error); }) {}

WebModuleLoader::~WebModuleLoader() = default;

void WebModuleLoader::PromiseClasses() {
    loader_.PromiseClasses();
}

void WebModuleLoader::LoadInBackground() {
    loader_.LoadInBackground();
}

void WebModuleLoader::Start(QFunctionPointer start, const std::string& error) {
    if (start == nullptr) {
        std::fprintf(stderr, "quorin: cannot load the web module: %s\n", error.c_str());
        app_.GetLog().Format("Web module not loaded: %s", error.c_str());
    } else {
        // The start function gets the application services and the plug-in library path.
        // pluginLibrary_ is a member, so its c_str() stays valid during and after the call.
        module_.reset(reinterpret_cast<WebModuleStart>(start)(app_, pluginLibrary_.c_str()));
    }
    // loaded_ may be empty, so it is checked before the call.
    if (loaded_) {
        loaded_();
    }
}
