#pragma once

#include "platform/base/text/String.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CDocument;
class CMDIChildWnd;
class CView;
class QDialog;

// The document, view, frame and dialog classes that templates create by name ("CWordAnalyzerDoc",
// "CChildFrame"). Each library registers its classes by an explicit call from main(), so that the
// linker keeps them and the program says what it contains. A name nobody registered creates
// nothing: the caller reports it, never crashes.
//
// A module that the program loads at run time promises its class names beforehand (AddModule):
// the first object made of one of them loads it, synchronously, and the module registers its
// classes as it loads; a program may also load every promised module at a time of its choice
// (LoadModules). A module is loaded at most once, whether or not that succeeds.
class UiClassRegistry {
public:
    using DocumentFactory = std::function<CDocument*()>;
    using ViewFactory = std::function<CView*()>;
    using FrameFactory = std::function<CMDIChildWnd*()>;
    // A dialog made without parent, which its caller owns.
    using DialogFactory = std::function<QDialog*()>;

    // The one registry of the process. GUI thread only.
    static UiClassRegistry& Instance();

    // A later registration of a name replaces the earlier one.
    void RegisterDocument(const CString& name, DocumentFactory factory);
    void RegisterView(const CString& name, ViewFactory factory);
    void RegisterFrame(const CString& name, FrameFactory factory);
    void RegisterDialog(const CString& name, DialogFactory factory);

    template <class T>
    void RegisterDocument(const CString& name) {
        RegisterDocument(name, [] { return static_cast<CDocument*>(new T); });
    }
    template <class T>
    void RegisterView(const CString& name) {
        RegisterView(name, [] { return static_cast<CView*>(new T); });
    }
    template <class T>
    void RegisterFrame(const CString& name) {
        RegisterFrame(name, [] { return static_cast<CMDIChildWnd*>(new T); });
    }

    // A new object of the class, or null when no class of that name is registered. A name that a
    // module not loaded yet promises loads that module first.
    CDocument* CreateDocument(const CString& name);
    CView* CreateView(const CString& name);
    CMDIChildWnd* CreateFrame(const CString& name);
    QDialog* CreateDialog(const CString& name);

    // Forgets the classes of that name, of every kind.
    void Unregister(const CString& name);

    // Whether a class of that name is registered, or promised by a module not loaded yet.
    bool HasDocument(const CString& name) const;
    bool HasView(const CString& name) const;
    bool HasFrame(const CString& name) const;
    bool HasDialog(const CString& name) const;

    // A module that registers the named classes (of any kind) when load runs.
    void AddModule(std::vector<CString> classNames, std::function<void()> load);
    // Whether a module not loaded yet promises the name: making it now would load that module.
    bool WaitsForModule(const CString& name) const;
    // Loads every module not loaded yet, in the order they were added.
    void LoadModules();
    // Forgets the module not loaded yet that promises the name, without loading it.
    void RemoveModule(const CString& className);

private:
    struct Module {
        std::vector<CString> classNames;
        std::function<void()> load;

        bool Promises(const CString& name) const;
    };

    std::vector<Module>::iterator FindModule(const CString& name);
    // Loads the module that promises the name, if one not loaded yet does.
    void LoadModuleOf(const CString& name);
    void LoadModule(std::vector<Module>::iterator module);

    std::vector<Module> modules_; // not loaded yet
    std::map<std::string, DocumentFactory> documents_;
    std::map<std::string, ViewFactory> views_;
    std::map<std::string, FrameFactory> frames_;
    std::map<std::string, DialogFactory> dialogs_;
};
