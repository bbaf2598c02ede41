#pragma once

// What the programs take from the desktop for their Chinese interface: Qt's own translations and
// the freedesktop icon theme. Call each once, after the application object exists.

// Loads Qt's Chinese translations (the framework's own dialogs and buttons, and those of the web
// engine) from Qt's translations folder, and supplies the few words they lack. Returns how many
// catalogues were loaded; a missing one is passed over and its texts stay English.
int InstallChineseQtTranslations();

// The icon theme that commands name their icons in ("document-open"): the desktop's own theme,
// falling back to Adwaita for the names it lacks; Adwaita itself when the platform names none.
void UseFreedesktopIconTheme();
