#pragma once

#include "platform/base/text/String.h"

// The framework's own texts, in one table, by their string numbers. Texts are UTF-8 in the source
// and handed out in code page 936; "%1" and "%2" stand for the arguments.
enum class FrameworkText : unsigned {
    ProgramTitle = 57344,            // caption of message boxes without one; the profile's key
    IdleMessage = 0xE001,            // status bar text when nothing is going on
    FailedToOpenDocument = 0xF101,   // a document could not be opened
    AskToSave = 0xF103,              // %1: the document's title
    FailedToCreateDocument = 0xF104, // a new document could not be made
    CommandFailed = 0xF109,          // a command could not be carried out
    AllFilesFilter = 0xF020,         // the file dialogs' filter name for every file
    NotAnInteger = 0xF110,           // an integer field holds something else
    IntegerOutOfRange = 0xF112,      // %1, %2: the lowest and highest value allowed
    TextNotStorable = 0xF1A0,        // %1: the characters code page 936 cannot hold
};

CString LoadFrameworkText(FrameworkText text);
CString FormatFrameworkText(FrameworkText text, const CString& first, const CString& second = {});

// Each program gives its own title (string 57344) once at start, before any window shows.
void SetProgramTitle(const CString& title);
