#!/usr/bin/python3
"""Writes data/scp-sortkeys.tsv: the sort key of every code page 936 character with a lead byte
of 0xB0 or more, derived from pinyin by ICU's Han-Latin transliteration (uconv).

Run once; its output is committed so that the order of Chinese-keyed dictionaries never moves
with an ICU upgrade. The rule is described in data/README.md:

- a level-1 character (lead 0xB0-0xD7, trail 0xA1-0xFE) stands in a pinyin group; the groups are
  the longest run of its readings that is non-decreasing in code order, and a character whose own
  reading breaks that run joins the group of the nearest character before it that keeps it;
- any other character with a lead byte 0xB0-0xD7 joins the group of the character before it;
- the key of a character with a lead byte 0xB0-0xD7 is its group's syllable followed by "0";
- the key of a character with a lead byte 0xD8 or more is its own syllable followed by "1", so it
  sorts after the level-1 characters of the same syllable and before those of the next one;
  a character without a reading gets "~" and sorts after every syllable.

Usage: make_sortkeys.py [output path]   (default: data/scp-sortkeys.tsv beside this folder)
"""

import bisect
import os
import re
import subprocess
import sys
import unicodedata

FIRST_KEYED_LEAD = 0xB0  # characters below this lead byte are never looked up
FIRST_BY_KEY_LEAD = 0xD8  # from here on the comparison uses the keys
LEVEL1_FIRST_TRAIL = 0xA1  # level-1 characters use trail bytes 0xA1-0xFE
NO_READING_KEY = "~"  # sorts after every letter, whichever way letters are folded
DICTIONARY_NAME = "汉字拼音排序"  # the "@name" directive that the dictionary builder requires
SYLLABLE = re.compile(r"^[a-z:]+$")


def run(command, data):
    result = subprocess.run(command, input=data, capture_output=True, check=True)
    return result.stdout


def gbk_characters(first_lead=FIRST_KEYED_LEAD):
    """Returns [(code, character)] for every two-byte code with a lead byte of first_lead or more
    that iconv's CP936 decodes to one character and encodes back to the same two bytes."""
    codes = [
        bytes([lead, trail])
        for lead in range(first_lead, 0xFF)
        for trail in range(0x40, 0xFF)
        if trail != 0x7F
    ]
    decoded = run(["iconv", "-c", "-f", "CP936", "-t", "UTF-8"], b"\n".join(codes) + b"\n")
    texts = decoded.decode("utf-8").split("\n")[: len(codes)]
    candidates = [(c, t) for c, t in zip(codes, texts) if len(t) == 1 and ord(t) >= 0x80]
    encoded = run(
        ["iconv", "-f", "UTF-8", "-t", "CP936"],
        "\n".join(t for _, t in candidates).encode("utf-8") + b"\n",
    ).split(b"\n")
    return [(c, t) for (c, t), back in zip(candidates, encoded) if back == c]


def syllable(latin):
    """Toneless pinyin in lower case; u with diaeresis is written "u:" except before "e"
    (lüe and nüe sort as lue and nue). Returns None when the text is not a reading."""
    text = unicodedata.normalize("NFD", latin.strip().lower())
    text = re.sub("[\u0300\u0301\u0304\u030c]", "", text)
    text = text.replace("u\u0308", "u:").replace("u:e", "ue").replace(" ", "")
    return text if SYLLABLE.match(text) else None


def readings(characters):
    latin = run(
        ["uconv", "-f", "UTF-8", "-t", "UTF-8", "-x", "Han-Latin"],
        "\n".join(t for _, t in characters).encode("utf-8") + b"\n",
    )
    lines = latin.decode("utf-8").split("\n")[: len(characters)]
    return [syllable(line) for line in lines]


def longest_non_decreasing(values):
    """Indexes of one longest non-decreasing subsequence of values."""
    tails, tail_index, previous = [], [], [None] * len(values)
    for i, value in enumerate(values):
        slot = bisect.bisect_right(tails, value)
        if slot == len(tails):
            tails.append(value)
            tail_index.append(i)
        else:
            tails[slot] = value
            tail_index[slot] = i
        previous[i] = tail_index[slot - 1] if slot > 0 else None
    chain, i = [], tail_index[-1] if tail_index else None
    while i is not None:
        chain.append(i)
        i = previous[i]
    return set(chain)


def sort_keys(characters, syllables):
    level1 = [
        i
        for i, (code, _) in enumerate(characters)
        if code[0] < FIRST_BY_KEY_LEAD and code[1] >= LEVEL1_FIRST_TRAIL and syllables[i]
    ]
    kept = longest_non_decreasing([syllables[i] for i in level1])
    anchors = [level1[k] for k in sorted(kept)]
    keys = []
    for i, (code, _) in enumerate(characters):
        if code[0] < FIRST_BY_KEY_LEAD:
            before = bisect.bisect_right(anchors, i) - 1
            keys.append(syllables[anchors[max(before, 0)]] + "0")
        elif syllables[i]:
            keys.append(syllables[i] + "1")
        else:
            keys.append(NO_READING_KEY)
    moved = len(level1) - len(kept)
    return keys, moved


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "scp-sortkeys.tsv")
    characters = gbk_characters()
    syllables = readings(characters)
    keys, moved = sort_keys(characters, syllables)
    icu = run(["uconv", "--version"], b"").decode().strip()
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write(f"# character\tsort key (make_sortkeys.py, {icu}; do not edit)\n")
        out.write(f"@name\t{DICTIONARY_NAME}\n")
        for (_, character), key in zip(characters, keys):
            out.write(f"{character}\t{key}\n")
    without = sum(1 for k in keys if k == NO_READING_KEY)
    print(
        f"{len(characters)} characters, {moved} level-1 characters placed by their neighbours, "
        f"{without} without a reading",
        file=sys.stderr,
    )


if __name__ == "__main__":
    main()
