#!/usr/bin/env python3
"""Fails when a command number of the main program is defined outside its one header.

The main program's command ids live in seams/CommandIds.h and the framework's own in
platform/ui/commands/CmdTarget.h; a second definition elsewhere can drift from them and silently disable a
menu entry. Scans the sources of the main program's views and shell for named constants in the command range
(times in milliseconds aside). The dialogs that the plug-in and the look-up program share
(dictui, remark/dialogs) number their own controls and local menu items, and are not scanned.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
folders = ["analysis", "plugin", "remark/core", "remark/richtext", "remark/textview", "seams", "shell",
           "web"]
homes = {pathlib.Path("seams/CommandIds.h"), pathlib.Path("platform/ui/commands/CmdTarget.h")}
definition = re.compile(
    r"constexpr\s+(?:UINT|unsigned|int|std::uint32_t)\s+(\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;")
found = []
for folder in folders:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.relative_to(root) in homes:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for name, value in definition.findall(line):
                if name.endswith("Ms"):
                    continue
                if 0x8000 <= int(value, 16 if value.lower().startswith("0x") else 10) <= 0xEFFF:
                    found.append(f"{path.relative_to(root)}:{number}: {name} = {value}")
if found:
    print("command numbers defined outside seams/CommandIds.h and platform/ui/commands/CmdTarget.h:")
    print("\n".join(found))
    sys.exit(1)
