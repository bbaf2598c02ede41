#pragma once

// Hands the main program's menus, toolbars, command strings and shortcuts to the command tables.
// Called once at start, before the main frame is built; later calls change nothing.
void RegisterShellResources();
