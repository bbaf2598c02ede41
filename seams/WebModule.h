#pragma once

// The part of the main program that shows web pages: the web documents and views, the add-on
// panes' view, the mini browser and the browser plug-in's menu host, with the web engine under
// them. It is a module beside the program that the program loads at run time, so that the main
// window shows before the web engine's libraries are loaded and relocated; the program names its
// classes to the class registry beforehand, and the module registers them as it loads.
namespace web_module {

// The module's file, in the program's own folder; it is loaded from there only.
inline constexpr char kFileName[] = "quorin-web.so";

// The classes the module registers: the web document "CMyHtmlEditDoc", its views "CMyHtmlView"
// (browse mode) and "CMyHtmlEditView" (edit mode), the add-on panes' view "CAddOnHtmlView" and the
// mini browser "CMiniBrowserDlg".
inline constexpr const char* kClassNames[] = {"CMyHtmlEditDoc", "CMyHtmlView", "CMyHtmlEditView",
                                              "CAddOnHtmlView", "CMiniBrowserDlg"};

// What the module keeps while the program uses it (the plug-in's menu host); deleting it ends
// that use, before the application goes. The library itself stays loaded.
class Instance {
public:
    virtual ~Instance();
};

// The module's one export, by this name: registers the web engine's own schemes and the module's
// classes, each made for app (a MainAppServices), and installs the plug-in's menu host over
// pluginLibrary (a path on disk, empty without a plug-in). GUI thread, once per process.
inline constexpr char kStartFunction[] = "QuorinWebModuleStart";

} // namespace web_module

class MainAppServices;

// The type of kStartFunction.
using WebModuleStart = web_module::Instance* (*)(MainAppServices& app, const char* pluginLibrary);
