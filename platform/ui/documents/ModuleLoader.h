#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/app/GuiThread.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtGlobal>

class QObject;

// A module beside a program that the program loads at run time: a shared library with one start
// function. Its classes are promised to the class registry (UiClassRegistry::AddModule), which
// loads it when one of them is first made, or when the program loads its modules. Mapping and
// relocating a large library is most of its load; LoadInBackground does that on a worker, so that
// the GUI thread then only resolves the start function and calls it. A module that cannot be
// loaded (missing, damaged, without its start function) is reported to the started call with the
// reason. GUI thread only.
class ModuleLoader {
public:
    // Called on the GUI thread once the module was loaded: its start function, or null and why not.
    using Started = std::function<void(QFunctionPointer start, const std::string& error)>;

    // modulePath: the library on disk; classNames: what the module registers when started (at
    // least one name).
    ModuleLoader(std::string modulePath, const char* startFunction, std::vector<CString> classNames,
                 Started started);
    // Waits for a background load; a promise not kept yet goes with the loader. The library stays
    // loaded: the classes it registered stay in the registry.
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Names the module's classes to the class registry.
    void PromiseClasses();
    // Maps the library on a worker; then, on the GUI thread, loads the promised modules
    // (UiClassRegistry::LoadModules, which starts this one unless a class made meanwhile did).
    // Nothing is loaded when the loader goes first.
    void LoadInBackground();
    // Whether the module was started (its start function found and called).
    bool IsStarted() const { return started_; }

private:
    void Load();

    std::string modulePath_;
    const char* startFunction_;
    std::vector<CString> classNames_;
    Started onStarted_;
    bool attempted_ = false; // Load ran
    bool started_ = false;
    WorkerThread mapping_;
    std::unique_ptr<QObject> receiver_; // the background load's answer goes with it
};
