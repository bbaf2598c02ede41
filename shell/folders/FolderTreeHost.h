#pragma once

#include "platform/base/text/String.h"

class QWidget;

// What a folder tree asks of the application: its opens, its templates and the window that owns
// its dialogs. The main program answers through its application object; tests record the calls.
class FolderTreeHost {
public:
    enum class Template { Text, Web };

    virtual ~FolderTreeHost() = default;
    // The application's named open.
    virtual void OpenDocumentFile(const CString& path) = 0;
    // A ".url" file's target as a web page in browse mode.
    virtual void OpenInternetShortcut(const CString& path) = 0;
    // The path through the text or web document template, made visible.
    virtual void OpenWithTemplate(Template kind, const CString& path) = 0;
    // What the next web document reads when it is made: edit mode, and the address it opens.
    virtual void SetWebEditMode(bool edit) = 0;
    virtual void SetUrlToOpen(const CString& path) = 0;
    // A line for the trace log.
    virtual void TraceLog(const CString& line) = 0;
    // The owner of the tree's dialogs; may be null.
    virtual QWidget* OwnerWindow() = 0;
};

// What the folder and favourites panes ask besides.
class FolderPaneHost : public FolderTreeHost {
public:
    // The document library's folder, ending in '/'.
    virtual CString DocLibFolder() const = 0;
    // Makes folder (ending in '/') the document library's and keeps it in the configuration;
    // reports a failed write itself.
    virtual void SetDocLibFolder(const CString& folder) = 0;
    // The favourites folder, ending in '/'; empty when there is none.
    virtual CString FavoritesFolder() const = 0;
};
