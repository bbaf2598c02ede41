#!/usr/bin/env python3
"""Fails when the main program's frames, collection or option page include the application.

shell/frames, shell/collection and shell/options reach the application through its seam
(seams/MainAppServices.h); an include of the concrete shell/app/MainApp.h in them, in any form
(include_reader.py), is reported with its file and line. Takes the folder that holds shell/.
"""
import pathlib
import sys

from include_reader import includes, sources

root = pathlib.Path(sys.argv[1])
application = pathlib.Path("shell", "app", "MainApp.h")
found = []
for folder in ("frames", "collection", "options"):
    for path in sources(root / "shell" / folder):
        relative = path.relative_to(root)
        for number, line, included in includes(root, path):
            if included == application:
                found.append(f"{relative}:{number}: {line.strip()}")
if found:
    print("files that include the application rather than its seam:")
    print("\n".join(found))
    sys.exit(1)
