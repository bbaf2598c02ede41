#!/usr/bin/env python3
"""Fails when a folder of the engine below its manager includes a header of the manager.

The dictionaries and stores read what they share with the manager through the context it hands
them (engine/support/EngineContext.h); an include of engine/manager from any other engine folder,
in any form (include_reader.py), points up and is reported with its file and line. Takes the
folder that holds engine/.
"""
import pathlib
import sys

from include_reader import includes, sources

root = pathlib.Path(sys.argv[1])
manager = pathlib.Path("engine", "manager")
found = []
for path in sources(root / "engine"):
    relative = path.relative_to(root)
    if manager in relative.parents:
        continue
    for number, line, included in includes(root, path):
        if included is not None and manager in included.parents:
            found.append(f"{relative}:{number}: {line.strip()}")
if found:
    print("engine folders below the manager that include it:")
    print("\n".join(found))
    sys.exit(1)
