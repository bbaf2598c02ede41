#!/usr/bin/env python3
"""Fails when a test uses one of QTest's assertion macros.

Every test program is a GoogleTest program. A QTest macro (QVERIFY, QCOMPARE, the QTRY_ waits,
QFAIL, QEXPECT_FAIL, QSKIP ...) that fails inside a GoogleTest body writes to QTest's log and
returns from the function: GoogleTest records no failure, so the test passes and the rest of its
body never runs. A test waits with ProcessEventsUntil (tests/support/ui/EventWait.h) inside a
GoogleTest assertion instead. Each use is reported with its file and line; comments and string
literals are passed over. Takes the folder that holds tests/.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
macro = re.compile(
    r"\b(QTRY_\w+|QVERIFY\w*|QCOMPARE\w*|QFAIL|QEXPECT_FAIL|QSKIP|QFETCH\w*|QTEST)\s*\(")
literal = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.DOTALL)
found = []
for path in sorted((root / "tests").rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    text = path.read_text(encoding="utf-8")
    lines = text.splitlines()
    # Blank comments and literals out, keeping their line breaks, so that line numbers stay true.
    code = literal.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)
    for number, line in enumerate(code.splitlines(), 1):
        if macro.search(line):
            found.append(f"{path.relative_to(root)}:{number}: {lines[number - 1].strip()}")
if found:
    print("QTest assertion macros in GoogleTest tests (a failure there passes the test):")
    print("\n".join(found))
    sys.exit(1)
