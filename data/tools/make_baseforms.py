#!/usr/bin/python3
"""Writes data/bwr-baseforms.tsv, the source of the irregular-form table "bwr.sdc": every
irregular English word of WordNet's exception lists with its base forms.

Run once; its output is committed. The rule is described in data/README.md:

- the words and base forms come from verb.exc, noun.exc, adj.exc and adv.exc, in that order;
  a word listed in several lists gets the base forms of all of them, each form once;
- a word listed as its own base form stays: that entry keeps the engine's suffix rules from
  proposing wrong forms ("number" is not "numb" + "er");
- only words that the word analyser can cut out of a text are kept: ASCII letters, joined by
  "-" or by the apostrophe; a base form of another shape is dropped.

Usage: make_baseforms.py [WordNet folder [output path]]
       (defaults: /usr/share/wordnet and data/bwr-baseforms.tsv beside this folder)
"""

import os
import re
import sys

WORDNET = "/usr/share/wordnet"
# Exception lists in the order in which their base forms are listed.
EXCEPTION_LISTS = ("verb", "noun", "adj", "adv")
WORD = re.compile(r"^[a-z]+(?:['-][a-z]+)*$")


def exceptions(folder):
    """{word: [base forms]} from the exception lists, in list order."""
    forms = {}
    for part in EXCEPTION_LISTS:
        with open(os.path.join(folder, part + ".exc"), encoding="latin-1") as listing:
            for line in listing:
                fields = line.split()
                if len(fields) < 2 or not WORD.match(fields[0]):
                    continue
                known = forms.setdefault(fields[0], [])
                known += [f for f in fields[1:] if WORD.match(f) and f not in known]
    return {word: bases for word, bases in forms.items() if bases}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else WORDNET
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "bwr-baseforms.tsv")
    table = exceptions(folder)
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("# word\tbase forms (make_baseforms.py from WordNet 3.0's exception lists; "
                  "do not edit)\n")
        for word in sorted(table):
            out.write(f"{word}\t{';'.join(table[word])}\n")
    print(f"{len(table)} words", file=sys.stderr)


if __name__ == "__main__":
    main()
