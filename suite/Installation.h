#pragma once

#include "platform/base/text/String.h"

#include <vector>

// The per-user installation folder that every program of the suite starts on.

// What SeedInstallation did with the folder.
enum class Seeding {
    Kept,   // it existed (or another start made it meanwhile) and was not touched
    Made,   // it is a new copy of a sample installation
    Failed, // there is neither folder nor sample, or the copy failed
};

// When the folder does not exist yet, it is made as a copy of the first sample installation
// found among sampleCandidates (a folder with "Dict/"), copied beside it and renamed into place,
// so an interrupted copy leaves nothing half made; an existing folder is never touched. Failed
// with a reason when there is neither folder nor sample.
Seeding SeedInstallation(const CString& folder, const std::vector<CString>& sampleCandidates,
                         CString& error);
// Where a sample installation may be: "share/quorin/sample" beside the executable's folder when
// installed, else the build's own.
std::vector<CString> SampleInstallationCandidates();

// The help page installed with the programs: "Help/help.htm" of the installation folder (which
// ends in '/'), so that help opens without a connection. page gets its path; false when the file
// is not there.
bool FindInstalledHelpPage(const CString& installationFolder, CString& page);
// What a program says when the help page is missing: "找不到帮助文件: <page>".
CString MissingHelpPageText(const CString& page);
