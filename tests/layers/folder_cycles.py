#!/usr/bin/env python3
"""Fails when top-level folders include each other, directly or around a longer loop.

Every include is read, in each of its forms ("x/y.h", <x/y.h>, "../../x/y.h"), and resolved as the
compiler resolves it: a quoted name against the including file's folder first, then, like a name
in angle brackets, against the include directories, whose trees mirror the repository root (a
header the build generates is found there by the same path). A folder depends on another when one
of its files includes a file of the other; the dependencies must form no cycle, so that a reader
of folder names can tell which folder stands on which. Each cycle is reported with the includes
that make it. Build trees (a folder holding CMakeCache.txt) and hidden folders are passed over.
Takes the folder that holds the top-level folders.
"""
import os
import pathlib
import re
import sys

root = pathlib.Path(os.path.abspath(sys.argv[1]))
include = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
folders = sorted(p.name for p in root.iterdir()
                 if p.is_dir() and not p.name.startswith(".")
                 and not (p / "CMakeCache.txt").exists())


def sources(folder):
    for parent, children, files in os.walk(folder):
        children[:] = sorted(child for child in children if not child.startswith(".")
                             and not os.path.exists(os.path.join(parent, child, "CMakeCache.txt")))
        for file in sorted(files):
            path = pathlib.Path(parent, file)
            if path.suffix in (".h", ".hpp", ".c", ".cc", ".cpp"):
                yield path, path.relative_to(root)


def included_folder(path, match):
    """The top-level folder of the file that an include names, or None."""
    quoted, angled = match.groups()
    name = quoted or angled
    found = pathlib.Path(os.path.normpath(path.parent / name))
    if angled or not found.is_file():
        found = pathlib.Path(os.path.normpath(root / name))
    try:
        return found.relative_to(root).parts[0]
    except ValueError:
        return None


edges = {}  # (from, to) -> the first include that makes it
for name in folders:
    for path, relative in sources(root / name):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = include.match(line)
            to = match and included_folder(path, match)
            if to in folders and to != name:
                edges.setdefault((name, to), f"{relative}:{number}: {line.strip()}")

# Strongly connected components (Tarjan): a component of more than one folder holds a cycle.
successors = {name: sorted(to for (start, to) in edges if start == name) for name in folders}
index, low, stack, on_stack, components = {}, {}, [], set(), []


def visit(name):
    index[name] = low[name] = len(index)
    stack.append(name)
    on_stack.add(name)
    for to in successors[name]:
        if to not in index:
            visit(to)
            low[name] = min(low[name], low[to])
        elif to in on_stack:
            low[name] = min(low[name], index[to])
    if low[name] == index[name]:
        component = []
        while True:
            member = stack.pop()
            on_stack.discard(member)
            component.append(member)
            if member == name:
                break
        if len(component) > 1:
            components.append(sorted(component))


for name in folders:
    if name not in index:
        visit(name)

if components:
    print("top-level folders that include each other:")
    for component in components:
        print("  " + " <-> ".join(component))
        for (start, to), where in sorted(edges.items()):
            if start in component and to in component:
                print(f"    {start} -> {to}: {where}")
    sys.exit(1)
