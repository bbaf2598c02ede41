#pragma once

class CMainApp;

// Where the main program is put together: every class that it makes by name (frames, documents,
// views, panes and dialogs) is registered here, each made with the application it belongs to.

// Every class linked into the program: the shell's own, the text documents' and the analyser's.
// The web views and the add-on panes come with the web module (CMainApp::UseWebModule).
void RegisterProgramClasses(CMainApp& app);
// The shell's own classes (the child frame, the English collection's form), the annotation
// dialogs and the add-to-dictionary dialog; what tests of the shell register under their
// fixture views.
void RegisterShellClasses(CMainApp& app);
