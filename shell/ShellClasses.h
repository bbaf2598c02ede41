#pragma once

class CMainApp;

// Registers the classes of the main program's shell (the child frame, the English collection's
// form), its annotation dialogs and the add-to-dictionary dialog with the class registry, each
// made with the application it belongs to.
void RegisterShellClasses(CMainApp& app);
