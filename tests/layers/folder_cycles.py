#!/usr/bin/env python3
"""Fails when top-level folders include each other, directly or around a longer loop.

Every include is read in each of its forms and resolved as the compiler resolves it
(include_reader.py). A folder depends on another when one of its files includes a file of the
other; the dependencies must form no cycle, so that a reader of folder names can tell which folder
stands on which. Each cycle is reported with the includes that make it. Build trees (a folder
holding CMakeCache.txt) and hidden folders are passed over. Takes the folder that holds the
top-level folders.
"""
import os
import pathlib
import sys

from include_reader import includes, sources

root = pathlib.Path(os.path.abspath(sys.argv[1]))
folders = sorted(p.name for p in root.iterdir()
                 if p.is_dir() and not p.name.startswith(".")
                 and not (p / "CMakeCache.txt").exists())

edges = {}  # (from, to) -> the first include that makes it
for name in folders:
    for path in sources(root / name):
        for number, line, included in includes(root, path):
            to = included.parts[0] if included is not None else None
            if to in folders and to != name:
                edges.setdefault((name, to), f"{path.relative_to(root)}:{number}: {line.strip()}")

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
