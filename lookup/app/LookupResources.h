#pragma once

#include "platform/ui/commands/CmdTarget.h"

#include <QIcon>

// Hands the look-up program's menus to the command tables. Called once at start, before the main
// dialog is built; later calls change nothing.
void RegisterLookupResources();

// Icon resource id (16, 22, 24 and 32 pixels); a null icon for an id the program does not have.
QIcon LoadLookupIcon(UINT id);
