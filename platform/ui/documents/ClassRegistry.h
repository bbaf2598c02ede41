#pragma once

#include "platform/base/String.h"

#include <functional>
#include <map>
#include <string>

class CDocument;
class CMDIChildWnd;
class CView;
class QDialog;

// The document, view, frame and dialog classes that templates create by name ("CWordAnalyzerDoc",
// "CChildFrame"). Each library registers its classes by an explicit call from main(), so that the
// linker keeps them and the program says what it contains. A name nobody registered creates
// nothing: the caller reports it, never crashes.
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

    // A new object of the class, or null when no class of that name is registered.
    CDocument* CreateDocument(const CString& name) const;
    CView* CreateView(const CString& name) const;
    CMDIChildWnd* CreateFrame(const CString& name) const;
    QDialog* CreateDialog(const CString& name) const;

    // Forgets the classes of that name, of every kind.
    void Unregister(const CString& name);

    // Whether a class of that name is registered.
    bool HasDocument(const CString& name) const;
    bool HasView(const CString& name) const;
    bool HasFrame(const CString& name) const;
    bool HasDialog(const CString& name) const;

private:
    std::map<std::string, DocumentFactory> documents_;
    std::map<std::string, ViewFactory> views_;
    std::map<std::string, FrameFactory> frames_;
    std::map<std::string, DialogFactory> dialogs_;
};
