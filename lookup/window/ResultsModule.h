#pragma once

#include "lookup/panels/LookupPanels.h"
#include "platform/ui/commands/CommandTables.h"

#include <functional>

class CLookupApp;
class LookupViewHost;

// The look-up program's result views (the local result view and the online browser) with the web
// engine under them. They are a module beside the program that the program loads at run time
// (ModuleLoader) once its window showed, so that the program does not link the web engine and its
// window shows before the engine's libraries are loaded and relocated. Until then the window has
// empty places where the views go.
namespace lookup_results_module {

// The module's file, in the program's own folder; it is loaded from there only.
inline constexpr char kFileName[] = "tambel-results.so";

// The name the module is promised under in the class registry; it registers no class.
inline constexpr char kModuleName[] = "CLookupResultViews";

// The result views as the window owns them.
class Views : public LookupResultViews {
public:
    // The local view's context menu commands (ResultCommands.h).
    virtual void OnLocalCommand(UINT id) = 0;
    // The online browser's load progress in percent, posted to the GUI thread's event loop.
    virtual void SetProgressCall(std::function<void(int)> progress) = 0;
};

// The module's one export, by this name: registers the web engine's own schemes and makes the
// views of the window (host) of app. GUI thread, once per process.
inline constexpr char kStartFunction[] = "TambelResultsModuleStart";

} // namespace lookup_results_module

// The type of kStartFunction; the caller owns the views.
using ResultsModuleStart = lookup_results_module::Views* (*)(LookupViewHost& host, CLookupApp& app);
