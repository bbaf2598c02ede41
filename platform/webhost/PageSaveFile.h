#pragma once

#include "platform/base/text/String.h"

#include <string_view>

class QWebEnginePage;

namespace platform::webhost {

// Saves the page as one HTML file at path with the web engine's own page save, and waits until
// the engine has finished. False when the save failed (a folder that cannot be written, a page
// that went away); the file at path is then as it was before, and failure says for the user what
// failed and why ("无法写入文件 <path>：<reason>") or is empty where the engine gives no reason.
bool SavePageToFile(QWebEnginePage& page, const CString& path, CString& failure);
// Writes a page's bytes to path whole or not at all; on failure, failure says what and why as
// SavePageToFile's does.
bool WritePageFile(const CString& path, std::string_view bytes, CString& failure);

} // namespace platform::webhost
