#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"
#include "platform/ui/services/MessageBoxStyle.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

// What a file dialog asks for. Texts are code page 936.
struct FileDialogRequest {
    bool open = true;         // open an existing file, or name a file to save
    CString filter;           // "Text (*.txt)|*.txt|All Files (*.*)|*.*||"; empty: every file
    CString defaultExtension; // without the dot; added to a name typed without extension
    CString initialName;      // file name (or path) shown at first
    CString title;            // empty: "打开" or "另存为"
    bool overwritePrompt = false;
    bool fileMustExist = false;
};

// A font as the font dialog edits it.
struct FontChoice {
    CString face;
    int heightTwips = 0; // 20 twips to the point
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    COLORREF color = 0;
    std::uint8_t charset = 134; // GB2312
};

// A document to print: render draws it onto the printer the user chose.
struct PrintJob {
    CString title;
    std::function<void(QPrinter& printer)> render;
};

// Every question to the user and every hand-over to the desktop goes through one replaceable
// service, so that tests answer from a script and nothing waits for a person. Call it on the GUI
// thread; the free MessageBox below also serves workers.
class UiServices {
public:
    virtual ~UiServices() = default;

    // Returns the answer (IDOK, IDCANCEL, IDYES...). An empty caption shows the program title.
    virtual int MessageBox(QWidget* owner, const CString& text, const CString& caption,
                           unsigned flags) = 0;
    // True with the chosen path, false when cancelled.
    virtual bool ChooseFile(QWidget* owner, const FileDialogRequest& request, CString& path) = 0;
    // True with the chosen folder, ending in '/'.
    virtual bool ChooseFolder(QWidget* owner, const CString& title, CString& folder) = 0;
    virtual bool ChooseColor(QWidget* owner, COLORREF& color) = 0;
    virtual bool ChooseFont(QWidget* owner, FontChoice& font) = 0;
    // Asks for one line of text under the prompt: text holds the proposal and, when the user
    // accepts, the answer (which may be empty); false when cancelled. An empty caption shows the
    // program title.
    virtual bool InputText(QWidget* owner, const CString& caption, const CString& prompt,
                           CString& text) = 0;
    // Print asks for a printer and prints; PrintSetup chooses the printer and page later prints
    // use; PrintPreview shows the pages until the user closes the preview.
    virtual bool Print(QWidget* owner, const PrintJob& job) = 0;
    virtual bool PrintSetup(QWidget* owner) = 0;
    virtual void PrintPreview(QWidget* owner, const PrintJob& job) = 0;
    // Hands an http, https or mailto address to the desktop; anything else is refused (false).
    virtual bool OpenExternal(const CString& target) = 0;
    // Opens a local path (absolute) or a file server's address ("smb://", "sftp://", "nfs://")
    // with the desktop's default application; anything else is refused (false).
    virtual bool OpenWithDefaultApplication(const CString& target) = 0;
    // Starts a program by argument vector (arguments[0] is the program), never through a shell,
    // to run on its own (platform::StartDetachedProgram: it holds none of this process's
    // descriptors but the standard three); false when it could not start. Any thread may call it:
    // it returns once the program runs.
    virtual bool StartProgram(const std::vector<CString>& arguments) = 0;
    // Told when a modal dialog's loop has started and it waits for the user. The desktop does
    // nothing; tests answer the dialog here.
    virtual void DialogRunning(QDialog& dialog);

    // The services in use: the desktop's unless a test installed its own.
    static UiServices& Current();
    // Installs services (null: the desktop's again) and returns the ones replaced.
    static UiServices* Install(UiServices* services);
};

// The desktop's services on Qt Widgets and QtPrintSupport.
UiServices& DesktopUiServices();

// Qt's name filters for a filter string ("Text (*.txt)|*.txt|All Files (*.*)|*.*||"): the
// description without its own parenthesised patterns, then the patterns separated by spaces;
// "*.*" is every name.
QStringList NameFiltersOf(const CString& filter);

// True for the targets OpenExternal accepts: "http:", "https:" or "mailto:" (any case) followed
// by something.
bool IsExternalTarget(const CString& target);

// True for the targets OpenWithDefaultApplication accepts.
bool IsDefaultApplicationTarget(const CString& target);

// A message box from any thread: a worker's question runs on the GUI thread and blocks only the
// worker until the user answers.
int MessageBox(QWidget* owner, const CString& text, const CString& caption = {},
               unsigned flags = MB_OK);
