"""Reads the includes of the sources and resolves each as the compiler resolves it.

Every form is read ("x/y.h", <x/y.h>, "../x.h", "../../x/y.h"): a quoted name is looked up in the
including file's folder first, then, like a name in angle brackets, in the include directories,
whose trees mirror the repository root (a header the build generates is found there by the same
path). The include checks beside the layer test share it.
"""
import os
import pathlib
import re

_include = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
_suffixes = (".h", ".hpp", ".c", ".cc", ".cpp")


def sources(folder):
    """The source files under folder in name order; build trees (a folder holding CMakeCache.txt)
    and hidden folders are passed over."""
    for parent, children, files in os.walk(folder):
        children[:] = sorted(child for child in children if not child.startswith(".")
                             and not os.path.exists(os.path.join(parent, child, "CMakeCache.txt")))
        for file in sorted(files):
            path = pathlib.Path(parent, file)
            if path.suffix in _suffixes:
                yield path


def includes(root, path):
    """Yields (line number, line, included file) for each include of path, the included file as a
    path relative to root, or None when it lies outside root."""
    root = pathlib.Path(os.path.abspath(root))
    path = pathlib.Path(os.path.abspath(path))
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        match = _include.match(line)
        if not match:
            continue
        quoted, angled = match.groups()
        name = quoted or angled
        found = pathlib.Path(os.path.normpath(path.parent / name))
        if angled or not found.is_file():
            found = pathlib.Path(os.path.normpath(root / name))
        try:
            yield number, line, found.relative_to(root)
        except ValueError:
            yield number, line, None
