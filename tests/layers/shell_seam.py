#!/usr/bin/env python3
"""Fails when the main program's frames, collection or option page include the application.

shell/frames, shell/collection and shell/options reach the application through its seam
(seams/MainAppServices.h); an include of the concrete shell/app/MainApp.h in them is reported
with its file and line. Takes the folder that holds shell/.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
concrete = re.compile(r'^\s*#\s*include\s*"shell/app/MainApp\.h"')
found = []
for folder in ("frames", "collection", "options"):
    for path in sorted((root / "shell" / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(root)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if concrete.match(line):
                found.append(f"{relative}:{number}: {line.strip()}")
if found:
    print("files that include the application rather than its seam:")
    print("\n".join(found))
    sys.exit(1)
