#!/usr/bin/python3
"""Draws the words of the hand-judged sample (en-zh-judged.tsv) from the remarks that the
annotation of real texts inserts, each with the words around its first occurrence, for a judge
to say whether the first Chinese word of its remark fits the text.

The texts are annotated as the whole-text annotation of the sample installation does
(tools/coverage/remark_share --list). One remark is kept per word (case folded, the first met),
also a remark in English only, which fits no text; random.Random(SEED) draws SAMPLE of them.

Usage: draw_judged_sample.py [--seed N] REMARK_SHARE INSTALLATION TEXT...
REMARK_SHARE is the built tools/coverage/remark_share; INSTALLATION a copy of the sample
installation; each TEXT a plain text in UTF-8. Prints "text<TAB>word<TAB>context<TAB>first
sense<TAB>remark" lines, the verdicts left to the judge. --seed N draws with another seed than
SEED, for a sample the rules were not tuned on.
"""

import os
import random
import re
import subprocess
import sys

SEED = 58
SAMPLE = 100
CONTEXT = 40  # characters on each side of the word


def first_sense(remark):
    """The first Chinese word of a remark: "[(base):中文；...]" gives 中文."""
    body = remark.strip("[]")
    body = re.sub(r"^\([^)]*\):", "", body)
    return re.split(r"[；;…]|\.\.\.", body)[0]


def context(text, word):
    match = re.search(r"(?<![A-Za-z])" + re.escape(word) + r"(?![A-Za-z])", text)
    if not match:
        return ""
    around = text[max(0, match.start() - CONTEXT):match.end() + CONTEXT]
    return " ".join(around.split())


def main(arguments):
    seed = SEED
    if arguments[:1] == ["--seed"] and len(arguments) > 1 and arguments[1].isdigit():
        seed, arguments = int(arguments[1]), arguments[2:]
    if len(arguments) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    tool, installation, texts = arguments[0], arguments[1], arguments[2:]
    output = subprocess.run([tool, "--list", installation] + texts, check=True,
                            capture_output=True, text=True).stdout
    contents = {}
    for path in texts:
        with open(path, encoding="utf-8", errors="replace") as text:
            contents[path] = text.read()
    remarks, seen = [], set()
    for line in output.splitlines():
        path, word, remark = line.split("\t")
        if word.lower() not in seen:
            seen.add(word.lower())
            remarks.append((path, word, remark))
    for path, word, remark in random.Random(seed).sample(remarks, SAMPLE):
        print(f"{os.path.basename(path)}\t{word}\t{context(contents[path], word)}\t"
              f"{first_sense(remark)}\t{remark}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
