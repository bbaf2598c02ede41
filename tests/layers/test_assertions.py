#!/usr/bin/env python3
"""Fails when a test or a benchmark uses one of QTest's assertion macros.

Every test program is a GoogleTest program and every benchmark a Google Benchmark program. A QTest
macro (QVERIFY, QCOMPARE, the QTRY_ waits, QFAIL, QEXPECT_FAIL, QSKIP ...) that fails there writes
to QTest's log and returns from the function: GoogleTest records no failure, so the test passes
and the rest of its body never runs. A test waits with ProcessEventsUntil
(tests/support/ui/EventWait.h) inside a GoogleTest assertion instead. Every source file under tests/
and bench/ is read (include_reader's kinds); a macro's name counts wherever it stands in code,
also with its "(" on a later line and as what a #define makes another name stand for. Each use is
reported with its file and line; comments and string literals are passed over. Takes the folder
that holds tests/ and bench/.
"""
import pathlib
import re
import sys

from include_reader import sources

root = pathlib.Path(sys.argv[1])
macro = re.compile(
    r"\b(?:QTRY_\w+|QVERIFY\w*|QCOMPARE\w*|QFAIL|QEXPECT_FAIL|QSKIP|QFETCH\w*|QTEST)\b")
literal = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.DOTALL)
found = []
for folder in ("tests", "bench"):
    for path in sources(root / folder):
        text = path.read_text(encoding="utf-8")
        lines = text.splitlines()
        # Blank comments and literals out, keeping their line breaks, so that line numbers stay
        # true.
        code = literal.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)
        uses = {code.count("\n", 0, use.start()) + 1 for use in macro.finditer(code)}
        for number in sorted(uses):
            found.append(f"{path.relative_to(root)}:{number}: {lines[number - 1].strip()}")
if found:
    print("QTest assertion macros in GoogleTest tests and benchmarks (a failure there passes):")
    print("\n".join(found))
    sys.exit(1)
