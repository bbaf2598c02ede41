#pragma once

#include "engine/manager/DictManager.h"

#include <vector>

// What a program tells the user about its start-up: the files that CDictManager::LoadEnvironment
// could not load or read.

// One line per problem: the file (or the reason alone when the folder itself is missing), why,
// and what the program did instead: the problem's own words when it has them, else a
// configuration file's unreadable settings keep their defaults and any other file is left out
// and its store stays empty.
std::vector<CString> StartUpReportLines(const std::vector<StartUpProblem>& report);
// The message that shows the lines under one sentence; empty when the report is.
CString StartUpReportMessage(const std::vector<StartUpProblem>& report);
