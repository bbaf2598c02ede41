#pragma once

#include "platform/ui/documents/ModuleLoader.h"

#include <functional>
#include <memory>
#include <string>

class MainAppServices;

namespace web_module {
class Instance;
}

// Loads the main program's web module (seams/WebModule.h) into the process through a
// ModuleLoader: its classes are promised to the class registry, which loads the module when one of
// them is first made, or when the program loads it after its window shows (LoadInBackground: the
// web engine's libraries are mapped on a worker). A module that cannot be loaded (missing,
// damaged, without its start function) is reported on standard error and in the trace log; its
// classes then make nothing, which their callers report. GUI thread only.
class WebModuleLoader {
public:
    // modulePath: the module's file on disk. pluginLibrary: the browser plug-in's library, handed
    // to the module. loaded runs after each attempt to load, whatever its outcome.
    WebModuleLoader(MainAppServices& app, std::string modulePath, std::string pluginLibrary,
                    std::function<void()> loaded);
    // Ends the module's use (its plug-in menu host); the library stays loaded.
    ~WebModuleLoader();

    // Names the module's classes to the class registry.
    void PromiseClasses();
    // Maps the module's libraries on a worker, then starts it on the GUI thread.
    void LoadInBackground();
    bool IsLoaded() const { return module_ != nullptr; }

private:
    void Start(QFunctionPointer start, const std::string& error);

    MainAppServices& app_;
    std::string pluginLibrary_;
    std::function<void()> loaded_;
    std::unique_ptr<web_module::Instance> module_;
    ModuleLoader loader_; // last: it goes first, with a background load it waits for
};
