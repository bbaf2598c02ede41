#!/usr/bin/python3
"""Checks the English-Chinese dictionary source data/en-zh-basic.tsv.

Each line that is not a comment ("#") holds three TAB-separated fields:
headword, phonetic in IPA (no slashes or brackets) and explanation in tag
form, one "<词性>..</词性><解释>..</解释>" pair per part of speech, senses
separated by "；". Entries are sorted by headword without regard to case.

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


def fix(lines):
    comments = [line for line in lines if line.startswith("#")]
    entries = [line for line in lines if line and not line.startswith("#")]
    unique = sorted(set(entries), key=sort_key)
    return comments + unique


def check(lines):
    """Returns (faults, number of entries); each fault is (line number, text)."""
    faults = []
    first_line_of = {}
    previous_key = None
    in_header = True
    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            if not in_header:
                faults.append((number, "comment line after the first entry"))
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
    entries = sum(1 for line in lines if not line.startswith("#"))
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
