#pragma once

#include "platform/rtf/RtfDocument.h"

#include <string>

// Writes the model as RTF in code page 936: a font table entry per face and character set in use,
// a colour table whose entry 0 is the automatic colour, each paragraph with its format, each run
// with its character format and its text in its font's code page ("\'hh"), characters outside
// that code page as "\uN?". Embedded objects are written back exactly as they were read.
// Heights are written in half points, so a height that is no multiple of 10 twips is rounded.
namespace platform {

std::string WriteRtf(const RtfDocument& document);

} // namespace platform
