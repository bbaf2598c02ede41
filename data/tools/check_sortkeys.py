#!/usr/bin/python3
"""Checks data/scp-sortkeys.tsv: its format, that it keys every character it must, and that the
Chinese order built on it has no cycles.

The comparison below follows the engine's Chinese order step by step. Two strings are decided at
the first position where they differ, by the two-byte unit starting there or one byte earlier; so
the order is free of cycles when (1) the characters of the code page, with the single bytes, form
one total order, and (2) for every byte t, the units made of t and each byte that can follow it in
text form one total order (this is the unit compared after two strings share a character whose
trail byte is t). Both are checked over every pair; a sample of whole strings is checked too.

Usage: check_sortkeys.py [path]   (default: data/scp-sortkeys.tsv beside this folder)
Exit status 0 when every check passes.
"""

import functools
import multiprocessing
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sortkeys import FIRST_KEYED_LEAD, gbk_characters  # noqa: E402

KEY_FORM = re.compile(r"^([a-z:]+[01]|~)$")

keys = {}  # two-byte code -> key bytes


def is_lead(byte):
    return 0x81 <= byte <= 0xFE


def mbsicmp(a, b):
    """Case-insensitive comparison by characters: two-byte characters as one unit, single bytes
    with A-Z folded to lower case."""

    def units(text):
        i = 0
        while i < len(text):
            if is_lead(text[i]) and i + 1 < len(text):
                yield text[i] << 8 | text[i + 1]
                i += 2
            else:
                yield text[i] + 32 if 0x41 <= text[i] <= 0x5A else text[i]
                i += 1

    ua, ub = list(units(a)), list(units(b))
    return (ua > ub) - (ua < ub)


def compare_chinese(a, b):
    la, lb, i = len(a), len(b), 0
    while i < la:
        if i >= lb:
            return 1
        ca, cb = a[i], b[i]
        if ca < 0x80 or i == la - 1 or i == lb - 1:
            if ca != cb:
                return ca - cb
            i += 1
            continue
        a2, b2 = a[i + 1], b[i + 1]
        if ca < 0xD8 and cb < 0xD8:
            if ca != cb:
                return ca - cb
            if a2 != b2:
                return a2 - b2
            i += 1
            continue
        if ca < 0xB0:
            return -1
        if cb < 0xB0:
            return 1
        if ca == cb and a2 == b2:
            i += 1
            continue
        key_a, key_b = keys.get(bytes([ca, a2])), keys.get(bytes([cb, b2]))
        if key_a is not None and key_b is not None:
            by_key = mbsicmp(key_a, key_b)
            if by_key != 0:
                return by_key
        return ca - cb if ca != cb else a2 - b2
    return -1 if i <= lb - 1 else 0


def load(path):
    errors = []
    with open(path, encoding="utf-8") as source:
        lines = [line.rstrip("\n") for line in source if not line.startswith(("#", "@"))]
    encoded = subprocess.run(
        ["iconv", "-f", "UTF-8", "-t", "CP936"],
        input="\n".join(line.split("\t")[0] for line in lines).encode() + b"\n",
        capture_output=True,
    ).stdout.split(b"\n")
    for number, (line, code) in enumerate(zip(lines, encoded), start=1):
        fields = line.split("\t")
        if len(fields) != 2 or not KEY_FORM.match(fields[1]):
            errors.append(f"entry {number}: not a character and a key: {line!r}")
        elif len(code) != 2 or code[0] < FIRST_KEYED_LEAD:
            errors.append(f"entry {number}: not a character with lead byte 0xB0 or more: {line!r}")
        elif code in keys:
            errors.append(f"entry {number}: character listed twice: {line!r}")
        else:
            keys[code] = fields[1].encode()
    if len(encoded) - 1 != len(lines):
        errors.append("the characters do not all convert to code page 936")
    return errors


def out_of_order(strings):
    """Sorts the strings and returns the pairs that the comparison does not put in that order."""
    ordered = sorted(strings, key=functools.cmp_to_key(compare_chinese))
    return [
        (ordered[i], ordered[j])
        for i in range(len(ordered))
        for j in range(i + 1, len(ordered))
        if compare_chinese(ordered[i], ordered[j]) >= 0
    ][:5]


def rows_out_of_order(args):
    ordered, first, step = args
    bad = []
    for i in range(first, len(ordered), step):
        x = ordered[i]
        for j in range(i + 1, len(ordered)):
            if compare_chinese(x, ordered[j]) >= 0:
                bad.append((x, ordered[j]))
                if len(bad) >= 5:
                    return bad
    return bad


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "scp-sortkeys.tsv")
    errors = load(path)
    for code, character in gbk_characters():
        if code not in keys:
            errors.append(f"no key for {character} ({code.hex()})")

    # (1) every character of the code page and every single byte (0x80 is the euro sign), all
    # pairs.
    characters = [code for code, _ in gbk_characters(0x81)]
    singles = [bytes([b]) for b in range(0x01, 0x81)]
    ordered = sorted(characters + singles, key=functools.cmp_to_key(compare_chinese))
    # Forked workers inherit the keys loaded above.
    with multiprocessing.get_context("fork").Pool(4) as pool:
        bad = [p for part in pool.map(rows_out_of_order, [(ordered, k, 4) for k in range(4)])
               for p in part]
    errors += [f"characters out of order: {a.hex()} {b.hex()}" for a, b in bad[:5]]

    # (2) units formed by a trail byte and the byte after it: one character per lead byte stands
    # for all characters with that lead, since only the pair decides.
    by_lead = {}
    for c in characters:
        by_lead.setdefault(c[0], c)
    by_trail = {}
    for c in characters:
        by_trail.setdefault(c[1], c)
    # DEL (0x7F) is left out: it is never a trail byte, so after a trail byte of 0xD8 or more it
    # compares by code with units that compare by key (data/README.md).
    followers = [s for s in singles if s != b"\x7f"] + list(by_lead.values())
    for trail, shared in sorted(by_trail.items()):
        strings = [shared] + [shared + f for f in followers]
        errors += [f"after {shared.hex()}: {a.hex()} {b.hex()}" for a, b in out_of_order(strings)]

    # (3) a sample of whole strings that share leading characters.
    generator = random.Random(936)
    pool_units = [c for c in characters if c[0] >= 0xB0] + [b"a", b"Z", b" ", b"-", b"7"]
    prefixes = [b"".join(generator.choice(pool_units) for _ in range(generator.randint(0, 2)))
                for _ in range(60)]
    sample = list({generator.choice(prefixes) + b"".join(
        generator.choice(pool_units) for _ in range(generator.randint(0, 3)))
        for _ in range(2500)})
    errors += [f"strings out of order: {a.hex()} {b.hex()}" for a, b in out_of_order(sample)]

    for error in errors[:20]:
        print(error, file=sys.stderr)
    print(f"{len(keys)} keys, {len(ordered)} characters: "
          f"{'no cycles' if not errors else f'{len(errors)} problems'}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
