#!/usr/bin/python3
"""Writes the source of the phrase store "rgp.sdc": the multi-word entries of WordNet, read at
build time from its data files (the list is too large to keep in the repository).

The rule is described in data/README.md:

- the lemmas of the synset lines of data.noun, data.verb, data.adj and data.adv that hold "_"
  (WordNet's word separator); an adjective's position marker "(a)", "(p)" or "(ip)" is dropped;
- a lemma that WordNet writes with a capital letter in every synset (a name) is left out;
- every word of the phrase, in lower case, is ASCII letters joined by "-" or by the apostrophe
  (what the word analyser cuts out of a text); other lemmas are left out;
- the phrases are written in lower case, words separated by one blank, sorted by their bytes,
  each once.

Usage: wordnet_phrases.py OUTPUT [WordNet folder]   (default folder: /usr/share/wordnet)
"""

import os
import re
import sys

WORDNET = "/usr/share/wordnet"
PARTS = ("noun", "verb", "adj", "adv")
NAME = "英语词组"  # the "@name" directive of the source
POSITION_MARKER = re.compile(r"\((?:a|p|ip)\)$")
WORD = re.compile(r"^[a-z]+(?:['-][a-z]+)*$")
# A synset line: offset, lexicographer file, synset type, word count (2 hexadecimal digits),
# then word and lexical id for each word.
FIRST_WORD_FIELD = 4


def synset_lemmas(path):
    """Yields every lemma of the synset lines of one data file, as written."""
    with open(path, encoding="latin-1") as data:
        for line in data:
            if line.startswith(" "):  # the licence at the head of the file
                continue
            fields = line.split(" ")
            count = int(fields[FIRST_WORD_FIELD - 1], 16)
            for k in range(count):
                yield POSITION_MARKER.sub("", fields[FIRST_WORD_FIELD + 2 * k])


def phrases(folder):
    """{phrase: written in lower case somewhere} for the multi-word lemmas of the data files."""
    found = {}
    for part in PARTS:
        for lemma in synset_lemmas(os.path.join(folder, "data." + part)):
            if "_" not in lemma:
                continue
            phrase = lemma.lower().replace("_", " ")
            found[phrase] = found.get(phrase, False) or lemma == phrase.replace(" ", "_")
    return found


def main():
    if not 2 <= len(sys.argv) <= 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[2] if len(sys.argv) == 3 else WORDNET
    kept = sorted(
        phrase
        for phrase, lower_case in phrases(folder).items()
        if lower_case and all(WORD.match(word) for word in phrase.split(" "))
    )
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
        out.write("# phrase (wordnet_phrases.py from WordNet 3.0's data files)\n")
        out.write(f"@name\t{NAME}\n")
        for phrase in kept:
            out.write(phrase + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
