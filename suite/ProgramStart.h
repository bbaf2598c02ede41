#pragma once

#include "platform/base/text/String.h"

#include <vector>

// How one program of the suite starts another: the main program starts the look-up program by
// option "TambelFileName", the look-up program the main program by "QuorinFileName".

// The argument vector that starts the program that option fileNameOption names: an absolute path,
// or a bare name (a trailing ".exe" dropped) in programsFolder, followed by arguments. Empty when
// that file is not there or not executable.
std::vector<CString> SuiteProgramCommand(const CString& fileNameOption,
                                         const CString& programsFolder,
                                         const std::vector<CString>& arguments);

// Whether a display can be reached. Qt ends the process when none can, so a program checks first
// and says so clearly: without one, RequireDisplay writes "<program>: no display ..." to standard
// error and returns false.
bool HasDisplay();
bool RequireDisplay(const char* program);
