#pragma once

class CMainApp;

// Registers the classes of the main program's shell (the child frame) and its annotation dialogs
// with the class registry, each made with the application it belongs to.
void RegisterShellClasses(CMainApp& app);
