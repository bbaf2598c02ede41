#!/usr/bin/python3
"""Checks the English-Chinese dictionary source data/en-zh-basic.tsv.

The file begins with comments ("#") and the directives of its header
("@key<TAB>value": @name required, @type 1, @description and @class).
Each following line holds three TAB-separated fields: headword, phonetic in
IPA (no slashes or brackets) and explanation in tag form, one
"<词性>..</词性><解释>..</解释>" pair per part of speech, senses separated by
"；". Entries are sorted by headword without regard to case.

Usage: check_en_zh.py [--fix] [FILE]
  --fix   sort the entries and drop lines repeated verbatim, then check.
Exits 1 and lists every fault when the file does not pass.
"""

import re
import sys
from pathlib import Path

DEFAULT_FILE = Path(__file__).resolve().parent.parent / "en-zh-basic.tsv"

PARTS_OF_SPEECH = {
    "n.", "v.", "vt.", "vi.", "adj.", "adv.", "prep.", "conj.", "pron.",
    "art.", "num.", "int.", "aux.",
}

# The phonetic font has glyphs for these symbols only; "tʃ" and "dʒ" are
# written as their two letters.
IPA_SYMBOLS = set("abdefghijklmnoprstuvwz") | set("æɑɒɔəɚɛɜɝɪʊʌθðʃʒŋːˈˌ")
STRESS_MARKS = set("ˈˌ")

MAX_SENSES = 5
SENSE_SEPARATOR = "；"

# The directives of this source and the values they may take (None: any text).
DIRECTIVES = {"name": None, "description": None, "type": {"1"}, "class": {"0", "1", "2"}}

PAIR = re.compile(r"<词性>([^<>]*)</词性><解释>([^<>]*)</解释>")


def sort_key(line):
    headword = line.split("\t", 1)[0]
    return (headword.lower(), headword)


def check_gbk(text):
    try:
        text.encode("gbk")
        return None
    except UnicodeEncodeError as error:
        return f"{text[error.start]!r} is not in code page 936"


def check_phonetic(phonetic):
    faults = []
    unknown = sorted({c for c in phonetic if c not in IPA_SYMBOLS})
    if unknown:
        faults.append("phonetic has symbols outside the set: " + " ".join(unknown))
    if phonetic[-1] in STRESS_MARKS:
        faults.append("phonetic ends with a stress mark")
    for first, second in zip(phonetic, phonetic[1:]):
        if first in STRESS_MARKS and second in STRESS_MARKS:
            faults.append("phonetic has two stress marks in a row")
            break
    if phonetic.count("ˈ") > 1:
        faults.append("phonetic has more than one primary stress")
    return faults


def check_explanation(explanation):
    faults = []
    position = 0
    seen = set()
    while position < len(explanation):
        match = PAIR.match(explanation, position)
        if not match:
            faults.append(f"explanation is not in tag form from column {position + 1}")
            return faults
        part, senses = match.groups()
        if part not in PARTS_OF_SPEECH:
            faults.append(f"unknown part of speech {part!r}")
        if part in seen:
            faults.append(f"part of speech {part!r} given twice")
        seen.add(part)
        pieces = senses.split(SENSE_SEPARATOR)
        if not 1 <= len(pieces) <= MAX_SENSES:
            faults.append(f"{part} has {len(pieces)} senses (1 to {MAX_SENSES} allowed)")
        if any(not piece.strip() or piece != piece.strip() for piece in pieces):
            faults.append(f"{part} has an empty sense or one with blanks around it")
        if ";" in senses:
            faults.append(f"{part} separates senses with ';' instead of '{SENSE_SEPARATOR}'")
        position = match.end()
    if not seen:
        faults.append("explanation is empty")
    fault = check_gbk(explanation)
    if fault:
        faults.append("explanation: " + fault)
    return faults


def check_entry(line):
    fields = line.split("\t")
    if len(fields) != 3:
        return [f"{len(fields)} fields instead of 3"]
    headword, phonetic, explanation = fields
    if any(not field or field != field.strip() for field in fields):
        return ["a field is empty or has blanks around it"]
    faults = []
    fault = check_gbk(headword)
    if fault:
        faults.append("headword: " + fault)
    faults += check_phonetic(phonetic)
    faults += check_explanation(explanation)
    return faults


def is_header_line(line):
    return line.startswith("#") or line.startswith("@")


def check_directive(line):
    fields = line[1:].split("\t")
    if len(fields) != 2:
        return 'a directive is "@key<TAB>value"'
    key, value = fields
    if key not in DIRECTIVES:
        return f"@{key} is not a directive of this source"
    allowed = DIRECTIVES[key]
    if allowed is not None and value not in allowed:
        return f"@{key} is one of {', '.join(sorted(allowed))}"
    if not value:
        return f"@{key} is empty"
    return check_gbk(value)


def fix(lines):
    header = [line for line in lines if is_header_line(line)]
    entries = [line for line in lines if line and not is_header_line(line)]
    unique = sorted(set(entries), key=sort_key)
    return header + unique


def check(lines):
    """Returns (faults, number of entries); each fault is (line number, text)."""
    faults = []
    first_line_of = {}
    previous_key = None
    in_header = True
    directives = set()
    for number, line in enumerate(lines, 1):
        if is_header_line(line):
            if not in_header:
                faults.append((number, "comment or directive after the first entry"))
            elif line.startswith("@"):
                fault = check_directive(line)
                if fault:
                    faults.append((number, fault))
                key = line[1:].split("\t")[0]
                if key in directives:
                    faults.append((number, f"@{key} given twice"))
                directives.add(key)
            continue
        in_header = False
        faults += [(number, fault) for fault in check_entry(line)]
        key = sort_key(line)[0]
        if key in first_line_of:
            faults.append((number, f"headword repeats line {first_line_of[key]}"))
        else:
            first_line_of[key] = number
        if previous_key is not None and key < previous_key:
            faults.append((number, "entries are not sorted"))
        previous_key = key
    for key in ("name", "type"):
        if key not in directives:
            faults.append((1, f"@{key} is missing"))
    entries = sum(1 for line in lines if not is_header_line(line))
    return faults, entries


def main(arguments):
    do_fix = "--fix" in arguments
    paths = [argument for argument in arguments if argument != "--fix"]
    if len(paths) > 1 or any(path.startswith("-") for path in paths):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = Path(paths[0]) if paths else DEFAULT_FILE
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        print(f"{path}: cannot read: {error}", file=sys.stderr)
        return 1
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if do_fix:
        lines = fix(lines)
        path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    faults, entries = check(lines)
    for number, fault in faults:
        print(f"{path}:{number}: {fault}", file=sys.stderr)
    print(f"{path}: {entries} entries, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
