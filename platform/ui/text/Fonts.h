#pragma once

#include <QString>

// Fonts of the programs. The phonetic font "ReZuredoro" travels inside the program and is added
// to Qt's font database; the face names the dialogs and settings ask for ("宋体", "新宋体",
// "System", "MS Shell Dlg", "Tahoma") stand for an installed family that has the Chinese
// characters. Call once, after the application object exists; false when the phonetic font could
// not be added.
bool InstallFonts();

// The family that a face name shows with: an installed Chinese family for the faces above (the
// face itself when none is installed), any other face as it is.
QString ResolveFontFamily(const QString& face);
