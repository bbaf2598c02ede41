#!/usr/bin/env python3
"""Fails when two headers share a file name.

Every header is included by its path from the root, so two of one name compile; but a reader who
meets the name cannot tell which is meant, and a search for it finds both. Each shared name is
reported with its headers. Build trees and hidden folders are passed over. Takes the folder that
holds the sources.
"""
import collections
import pathlib
import sys

from include_reader import sources

root = pathlib.Path(sys.argv[1])
headers = collections.defaultdict(list)
for path in sources(root):
    if path.suffix in (".h", ".hpp"):
        headers[path.name].append(str(path.relative_to(root)))
shared = {name: paths for name, paths in headers.items() if len(paths) > 1}
if shared:
    print("headers that share a name:")
    for name, paths in sorted(shared.items()):
        print(f"  {name}: {', '.join(paths)}")
    sys.exit(1)
