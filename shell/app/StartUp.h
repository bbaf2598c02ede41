#pragma once

#include "platform/base/text/String.h"

#include <vector>

// The Qt-free rules of the main program's start: where its files are and what a name on the
// command line is.

// What a name handed to the program is.
enum class NameKind {
    File,    // an existing file
    Address, // a web address or another address with a scheme
    Missing, // neither, or a "file:" address of nothing: "%s 未找到!"
};

// True for a "file:" address whose file or folder does not exist.
bool IsMissingLocalFile(const CString& address);

// The name as a caller may have quoted it: one leading '"' dropped and the name cut at its last
// '"'.
CString UnquoteName(const CString& name);
NameKind ClassifyName(const CString& name);

// The document-library folder (the folder pane's root) and the start file from the options
// "DocLibPath" and "DefaultFile": empty → myReadingFolder / no start file; an address or an
// absolute path → as it is; anything else below installationFolder. A start file that does not
// exist is dropped.
CString ResolveDocLibFolder(const CString& docLibPath, const CString& installationFolder,
                            const CString& myReadingFolder);
CString ResolveStartFile(const CString& defaultFile, const CString& installationFolder);

// Creates the folder (with its parents) when missing; false when it cannot be made.
bool EnsureFolder(const CString& folder);
