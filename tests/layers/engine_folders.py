#!/usr/bin/env python3
"""Fails when a folder of the engine below its manager includes a header of the manager.

The dictionaries and stores read what they share with the manager through the context it hands
them (engine/support/EngineContext.h); an include of engine/manager from any other engine folder
points up and is reported with its file and line. Takes the folder that holds engine/.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
upward = re.compile(r'^\s*#\s*include\s*"engine/manager/')
found = []
for path in sorted((root / "engine").rglob("*")):
    relative = path.relative_to(root)
    if path.suffix not in (".h", ".cpp") or relative.parts[1] == "manager":
        continue
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if upward.match(line):
            found.append(f"{relative}:{number}: {line.strip()}")
if found:
    print("engine folders below the manager that include it:")
    print("\n".join(found))
    sys.exit(1)
