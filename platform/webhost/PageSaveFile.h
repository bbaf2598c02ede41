#pragma once

#include <QString>

class QWebEnginePage;

namespace platform::webhost {

// Saves the page as one HTML file at path with the web engine's own page save, and waits until
// the engine has finished. False when the save failed (a folder that cannot be written, a page
// that went away); the file at path is then as it was before.
bool SavePageToFile(QWebEnginePage& page, const QString& path);

} // namespace platform::webhost
