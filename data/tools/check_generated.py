#!/usr/bin/python3
"""Checks generated dictionary sources (zh-en-cedict.tsv, en-zh-cedict.tsv, and the
English-English source that the build writes from WordNet).

For every source: "@name" and "@type" (1: English-keyed, 2: Chinese-keyed) are given; every entry
has three fields, a headword, a phonetic and an explanation, and code page 936 holds each of them;
the explanation is in tag form, with known tags only, and says something in every block; the
entries are sorted in the dictionary's order, strictly, so that no two headwords are one key in
it. The phonetic of an English-keyed source is IPA that the table of the phonetic font converts
completely (or empty); that of a Chinese-keyed one is pinyin without control characters. The
English order is the case-insensitive byte order; the Chinese one is that of the sort keys.

Usage: check_generated.py [--sort-keys SCP_TSV] [--ipa IPA_TSV] SOURCE...
Exits 1 and lists the faults (at most MAX_FAULTS per source) when a source does not pass.
"""

import functools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sortkeys  # noqa: E402

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SORT_KEYS = os.path.join(DATA, "scp-sortkeys.tsv")
DEFAULT_IPA = os.path.join(DATA, "..", "resources", "phonetic", "ipa-codes.tsv")
MAX_FAULTS = 20

TAGS = {"词性", "解释", "英文", "中文", "序号类型1", "单词列表", "同义词", "反义词", "音标"}
# Tags have Chinese names; "<" and ">" around other text are text.
TAG = re.compile(r"<(/?)([^<>/\x00-\x7f][^<>/]*)>")
SELF_STANDING = set("abcdefghijklmnopqrstuvwxyz -().")


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"n": "\n", "t": "\t"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def english_sort_key(headword):
    """The case-insensitive byte order of English-keyed dictionaries, as a sort key."""
    units, data, i = [], headword.encode("gbk"), 0
    while i < len(data):
        if 0x81 <= data[i] <= 0xFE and i + 1 < len(data):
            units.append(data[i] << 8 | data[i + 1])
            i += 2
        else:
            units.append(data[i] + 32 if 0x41 <= data[i] <= 0x5A else data[i])
            i += 1
    return units


_chinese_key = functools.cmp_to_key(check_sortkeys.compare_chinese)


def chinese_sort_key(headword):
    """The Chinese order of Chinese-keyed dictionaries (check_sortkeys.load first)."""
    return _chinese_key(headword.encode("gbk"))


def load_ipa(path):
    symbols = set()
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = unescape(line).split("\t")
            if len(fields) >= 2:
                symbols.add(fields[1])
    return symbols


def ipa_fault(phonetic, symbols):
    longest = max(len(symbol) for symbol in symbols)
    i = 0
    while i < len(phonetic):
        for length in range(min(longest, len(phonetic) - i), 0, -1):
            if phonetic[i:i + length] in symbols:
                i += length
                break
        else:
            if phonetic[i] not in SELF_STANDING:
                return f"phonetic symbol {phonetic[i]!r} is not in the table"
            i += 1
    return None


def explanation_fault(explanation):
    if not explanation.strip():
        return "empty explanation"
    open_tags, said = [], False
    position = 0
    for match in TAG.finditer(explanation):
        text = explanation[position:match.start()]
        if text.strip():
            said = True
        position = match.end()
        closing, name = match.groups()
        if name not in TAGS and name != "序号":
            return f"unknown tag <{closing}{name}>"
        if name == "序号":
            if closing:
                return "</序号> is no tag"
            continue
        if not closing:
            open_tags.append(name)
            said = False
        else:
            if not open_tags or open_tags.pop() != name:
                return f"</{name}> does not close the open tag"
            if not said and name in ("词性", "解释"):
                return f"empty <{name}>"
    if explanation[position:].strip():
        said = True
    if open_tags:
        return f"<{open_tags[-1]}> is not closed"
    if not TAG.sub("", explanation).strip():
        return "explanation has no text"
    return None


def check_source(path, ipa_symbols):
    faults, directives = [], {}
    previous, count = None, 0
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if not line or line.startswith("#"):
            continue
        if line.startswith("@"):
            key, _, value = line[1:].partition("\t")
            directives[key] = value
            continue
        count += 1
        fields = [unescape(field) for field in line.split("\t")]
        if len(fields) != 3:
            faults.append((number, f"{len(fields)} fields instead of 3"))
            continue
        headword, phonetic, explanation = fields
        if not headword.strip():
            faults.append((number, "empty headword"))
            continue
        kind = directives.get("type")
        try:
            # The phonetic of an English-keyed source is IPA, stored as the codes of the table.
            for field in fields if kind != "1" else (headword, explanation):
                field.encode("gbk")
        except UnicodeEncodeError as error:
            faults.append((number, f"{error.object[error.start]!r} is not in code page 936"))
            continue
        if kind == "1":
            fault = ipa_fault(phonetic, ipa_symbols)
            key = english_sort_key(headword)
        elif kind == "2":
            fault = "control character in the pinyin" if any(
                ord(c) < 0x20 for c in phonetic) else None
            key = chinese_sort_key(headword)
        else:
            faults.append((number, "@type is 1 or 2 and stands before the first entry"))
            break
        fault = fault or explanation_fault(explanation)
        if fault:
            faults.append((number, fault))
        if previous is not None and not previous < key:
            faults.append((number, "not after the entry before it in the dictionary's order"))
        previous = key
    for key in ("name", "type"):
        if key not in directives:
            faults.append((1, f"@{key} is missing"))
    return faults, count


def main(arguments):
    sort_keys, ipa, paths = DEFAULT_SORT_KEYS, DEFAULT_IPA, []
    while arguments:
        argument = arguments.pop(0)
        if argument in ("--sort-keys", "--ipa") and arguments:
            value = arguments.pop(0)
            if argument == "--sort-keys":
                sort_keys = value
            else:
                ipa = value
        elif argument.startswith("-"):
            print(__doc__.strip(), file=sys.stderr)
            return 2
        else:
            paths.append(argument)
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    errors = check_sortkeys.load(sort_keys)
    if errors:
        print(f"{sort_keys}: {errors[0]}", file=sys.stderr)
        return 1
    ipa_symbols = load_ipa(ipa)
    failed = False
    for path in paths:
        faults, count = check_source(path, ipa_symbols)
        for number, fault in faults[:MAX_FAULTS]:
            print(f"{path}:{number}: {fault}", file=sys.stderr)
        print(f"{path}: {count} entries, {len(faults)} faults")
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
