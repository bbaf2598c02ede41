/*
 * Sorts each command-line argument into flag or plain text, converts it from a disk path to a
 * CString, and hands it to the info object's ParseParam together with a mark on the last argument.
 */
#include "platform/ui/app/CommandLineInfo.h"

#include "platform/base/files/Path.h"

namespace {

bool IsAsciiAlphanumeric(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// Whether argument is a flag, and its text without the leading character.
bool SplitFlag(const std::string& argument, std::string& flag) {
    // Any argument starting with '-' is a flag, even "-" alone, which gives an empty flag.
    if (!argument.empty() && argument[0] == '-') {
        flag = argument.substr(1);
        return true;
    }
    // A bare "/" is too short to be a flag and stays a plain argument.
    if (argument.size() < 2 || argument[0] != '/') {
        return false;
    }
    for (size_t i = 1; i < argument.size(); ++i) {
        if (!IsAsciiAlphanumeric(argument[i])) {
            return false;
        }
    }
    flag = argument.substr(1);
    return true;
}

} // namespace

void CCommandLineInfo::ParseParam(const CString& param, bool isFlag, bool isLast) {
    if (!isFlag && m_strFileName.IsEmpty()) {
        m_strFileName = param;
    }
    // Checked at every call but only takes effect at the last; a program that set FileNothing
    // keeps it.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) {
        m_nShellCommand = FileOpen;
    }
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string flag;
        const bool isFlag = SplitFlag(arguments[i], flag);
        // For a flag only the text after its leading character is converted and passed on.
        const CString param = platform::FromDiskPath(isFlag ? flag : arguments[i]);
        info.ParseParam(param, isFlag, i + 1 == arguments.size());
    }
}
