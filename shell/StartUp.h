#pragma once

#include "platform/base/CString.h"

#include <vector>

// The Qt-free rules of the main program's start: where its files are, what a name on the command
// line is, the start of the look-up program and the browser plug-in's registration.

// What a name handed to the program is.
enum class NameKind {
    File,    // an existing file
    Address, // a web address or another address with a scheme
    Missing, // neither: "%s 未找到!"
};

// The name as a caller may have quoted it: one leading '"' dropped and the name cut at its last
// '"'.
CString UnquoteName(const CString& name);
NameKind ClassifyName(const CString& name);

// The document-library folder and the start file from the options "DocLibPath" and
// "DefaultFile": empty → myReadingFolder / no start file; an address or an absolute path → as
// it is; anything else below programFolder. A start file that does not exist is dropped.
void ResolveStartPaths(const CString& docLibPath, const CString& defaultFile,
                       const CString& programFolder, const CString& myReadingFolder,
                       CString& docLibFolder, CString& startFile);

// The argument vector that starts the look-up program: option "TambelFileName" is an absolute
// path or a bare name (a trailing ".exe" dropped) in programsFolder; hide adds "-hide". Empty when
// that file is not there.
std::vector<CString> LookupProgramCommand(const CString& tambelFileName,
                                          const CString& programsFolder, bool hide);

// The browser plug-in's value "Path" under Software\Harvo\Pendrel: empty when not configured.
CString ReadPluginPath();
// Writes "Path" (the installation folder) and the three context-menu keys of the plug-in, each
// with its default value naming the plug-in's page in that folder. False when a write failed.
bool WritePluginRegistration(const CString& installationFolder);

// The per-user installation folder: when it does not exist yet, it is made as a copy of the
// sample installation (copied beside it and renamed into place, so an interrupted copy leaves
// nothing half made; an existing folder is never touched). False with a reason when there is
// neither folder nor sample.
bool SeedInstallation(const CString& folder, const std::vector<CString>& sampleCandidates,
                      CString& error);
// Where a sample installation may be: "share/quorin/sample" beside the program's folder when
// installed, else the build's own.
std::vector<CString> SampleInstallationCandidates();
// Creates the folder (with its parents) when missing; false when it cannot be made.
bool EnsureFolder(const CString& folder);
