#pragma once

#include "platform/com/TypeLibrary.h"

// The library's type information ("KornavelleLib", docs/plugin.md).
namespace plugin {

extern const com::TypeLibraryInfo kTypeLibrary;
extern const com::InterfaceInfo& kRemarkHtmlInfo;
extern const com::InterfaceInfo& kSaveHtmlInfo;

} // namespace plugin
