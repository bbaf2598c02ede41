#pragma once

#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "platform/base/text/String.h"

#include <string>
#include <vector>

// The steps that every program of the suite takes at its start, in this order, once it knows it
// is the first instance and before it makes its windows: the shared memory and the installation
// folder are checked, the configuration is loaded by the program, the trace log starts, and the
// start-up report is written to it.

// Why the program cannot start: the manager could not attach the memory that the programs share,
// or the installation folder is missing and no sample could seed it. Empty when both are ready.
// A folder seeded now is set up as an installation is: the browser plug-in's library
// (pluginLibrary, on disk; none when empty) is registered for it unless a registration of it
// holds already; a registration that fails is left to the main program's question.
CString PrepareStart(const CDictManager& manager, const CString& installationFolder,
                     const std::string& pluginLibrary);

// Starts the trace log ("log.txt", the last one kept as "log_bak.txt") in the installation folder
// when the loaded options ask for it.
void StartTraceLog(CAppLog& log, const CDictManager& manager, const CString& installationFolder);

// Writes each line of the manager's start-up report, followed by the program's own problems (its
// skin, its templates), to the log and gives the message the user is to see; empty when the start
// had nothing to report.
CString LogStartUpReport(CAppLog& log, const CDictManager& manager,
                         const std::vector<StartUpProblem>& ownProblems = {});
