#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <vector>

// What a program's command line asks for: a new document, or to open the named file or address.
// Programs with flags of their own derive from it and override ParseParam.
class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,     // nothing named: a new document
        FileOpen,    // open m_strFileName
        FileNothing, // do nothing (set by programs that decide on their own)
    };

    virtual ~CCommandLineInfo() = default;

    // Called for every argument in order. A flag comes without its leading '-' or '/'. The base
    // ignores flags and keeps the first other argument as the file name; at the last argument a
    // named file turns New into Open.
    virtual void ParseParam(const CString& param, bool isFlag, bool isLast);

    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
};

// Hands each argument (after the program name; UTF-8 as the system gives them) to info. An
// argument is a flag when it starts with '-', or when it is '/' followed by letters and digits
// only ("/hide"), so that an absolute path such as "/home/u/a.txt" stays a file name.
void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& arguments);
