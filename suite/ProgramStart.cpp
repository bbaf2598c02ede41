/*
 * Builds the command that starts another program of the suite, and checks for a display before a
 * Qt program starts.
 */
#include "suite/ProgramStart.h"

#include "platform/base/files/Path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

std::vector<CString> SuiteProgramCommand(const CString& fileNameOption,
                                         const CString& programsFolder,
                                         const std::vector<CString>& arguments) {
    CString name = fileNameOption;
    // Any case of ".exe" is dropped: "x.EXE" becomes "x"; a name that is just ".exe" is kept,
    // because it must be longer than four characters.
    if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".exe") == 0) {
        name = name.Left(name.GetLength() - 4);
    }
    if (name.IsEmpty()) {
        return {};
    }
    const CString path =
        platform::IsAbsolutePath(name) ? name : platform::JoinPath(programsFolder, name);
    std::error_code error;
    const std::string diskPath = platform::ToDiskPath(path);
    // The path must be a regular file that this process may execute; anything else gives an empty
    // command.
    if (!std::filesystem::is_regular_file(diskPath, error) || access(diskPath.c_str(), X_OK) != 0) {
        return {};
    }
    std::vector<CString> command{path};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

bool HasDisplay() {
    // Any one of these set to a non-empty value counts as a display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

bool RequireDisplay(const char* program) {
    if (HasDisplay()) {
        return true;
    }
    std::fprintf(stderr, "%s: no display to show the window on (DISPLAY is not set)\n", program);
    return false;
}
