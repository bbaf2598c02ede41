#!/usr/bin/env python3
"""Fails when the word analyser and the views above it reach each other past the seams.

The analyser (analysis/views/WordAnalyzerView) works on the text above it through AnalysisSource
and the text view (analysis/views/SourceRichEditView) on the analyser through AnalyzerPane: the
analyser names neither the text view nor a web view, and the text view does not name the
analyser. Each name found is reported with its file and line. Takes the folder that holds
analysis/.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
views = root / "analysis" / "views"
rules = [
    ("WordAnalyzerView",
     re.compile(r"\b(CSourceRichEditView|LivePageView|CMyHtmlView|CMyHtmlEditView)\b"
                r"|SourceRichEditView\.h|\"web/")),
    ("SourceRichEditView", re.compile(r"\bCWordAnalyzerView\b|WordAnalyzerView\.h")),
]
found = []
for stem, named in rules:
    for path in sorted(views.glob(stem + ".*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if named.search(line):
                found.append(f"{path.relative_to(root)}:{number}: {line.strip()}")
if found:
    print("the analyser and the views above it reach each other past the seams:")
    print("\n".join(found))
    sys.exit(1)
