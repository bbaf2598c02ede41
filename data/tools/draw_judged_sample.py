#!/usr/bin/python3
"""Draws the words of the hand-judged sample (en-zh-judged.tsv) from real texts, across frequency
bands, with the first hit that the installation gives each.

The texts are cut into words as the word analysis cuts them (letters joined by "-" or "'"; the
endings "'s", "'re", "'ve", "'ll", "'m" and "'d" split off). The distinct words (case folded)
are ranked by their occurrences in all texts together and fall into BANDS by rank; from each band
random.Random(SEED) draws words in random order, and the first ones that some dictionary of the
installation explains are kept, as many as the band asks for. Words of one letter are left out
(they are letters, not words, to a reader).

Usage: draw_judged_sample.py WORD_COVERAGE INSTALLATION TEXT...
WORD_COVERAGE is the built tools/coverage/word_coverage; INSTALLATION a copy of the sample
installation. Prints "band<TAB>word<TAB>dictionary<TAB>matched word<TAB>explanation" lines,
the verdicts left to the judge.
"""

import random
import re
import subprocess
import sys
import tempfile
from collections import Counter

SEED = 34
# (name, first rank, last rank or None, words kept)
BANDS = (("1-500", 1, 500, 34), ("501-2000", 501, 2000, 33), ("2001-", 2001, None, 33))
WORD = re.compile(r"[A-Za-z][A-Za-z'-]*")
ENDINGS = ("'s", "'re", "'ve", "'ll", "'m", "'d")


def words_of(text):
    for word in WORD.findall(re.sub(r"\[[^\]]*\]", " ", text)):
        word = word.rstrip("-")
        for ending in ENDINGS:
            if word.lower().endswith(ending) and len(word) > len(ending):
                word = word[:-len(ending)]
                break
        yield word


def first_hits(tool, installation, words):
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as listed:
        listed.write("".join(word + "\n" for word in words))
        listed.flush()
        output = subprocess.run([tool, "--first-hits", installation, listed.name],
                                check=True, capture_output=True, text=True).stdout
    return {line.split("\t")[0]: line.split("\t")[1:] for line in output.splitlines()}


def main(arguments):
    if len(arguments) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    tool, installation, texts = arguments[0], arguments[1], arguments[2:]
    counts, spellings = Counter(), {}
    for path in texts:
        with open(path, encoding="utf-8", errors="replace") as text:
            for word in words_of(text.read()):
                counts[word.lower()] += 1
                spellings.setdefault(word.lower(), word)
    ranked = [word for word, _ in counts.most_common() if len(word) > 1]
    draw = random.Random(SEED)
    for name, first, last, wanted in BANDS:
        band = ranked[first - 1:last]
        order = draw.sample(band, len(band))
        hits = first_hits(tool, installation, [spellings[word] for word in order])
        kept = 0
        for word in order:
            dictionary, matched, explanation = hits[spellings[word]]
            if dictionary and kept < wanted:
                print(f"{name}\t{spellings[word]}\t{dictionary}\t{matched}\t{explanation}")
                kept += 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
