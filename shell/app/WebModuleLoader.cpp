#include "shell/app/WebModuleLoader.h"

#include "engine/support/AppLog.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "seams/MainAppServices.h"
#include "seams/WebModule.h"

#include <cstdio>
#include <utility>
#include <vector>

#include <QLibrary>

WebModuleLoader::WebModuleLoader(MainAppServices& app, std::string modulePath,
                                 std::string pluginLibrary, std::function<void()> loaded)
    : app_(app), modulePath_(std::move(modulePath)), pluginLibrary_(std::move(pluginLibrary)),
      loaded_(std::move(loaded)) {}

WebModuleLoader::~WebModuleLoader() {
    // A promise not kept yet goes with the loader, whose load it would run.
    if (!attempted_) {
        UiClassRegistry::Instance().RemoveModule(web_module::kClassNames[0]);
    }
}

void WebModuleLoader::PromiseClasses() {
    std::vector<CString> names;
    for (const char* name : web_module::kClassNames) {
        names.emplace_back(name);
    }
    UiClassRegistry::Instance().AddModule(std::move(names), [this] { Load(); });
}

void WebModuleLoader::Load() {
    attempted_ = true;
    // The library is never unloaded: the classes it registered stay in the registry.
    QLibrary library(QString::fromStdString(modulePath_));
    const auto start =
        reinterpret_cast<WebModuleStart>(library.resolve(web_module::kStartFunction));
    if (start == nullptr) {
        const std::string error = library.errorString().toStdString();
        std::fprintf(stderr, "quorin: cannot load the web module: %s\n", error.c_str());
        app_.GetLog().Format("Web module not loaded: %s", error.c_str());
    } else {
        module_.reset(start(app_, pluginLibrary_.c_str()));
    }
    if (loaded_) {
        loaded_();
    }
}
