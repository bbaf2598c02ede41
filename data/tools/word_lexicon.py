#!/usr/bin/python3
"""Writes the source of the lexicon "lexicon.dat": the word classes of WordNet's one-word lemmas
and the CMU pronunciation of the inflected forms, read at build time (the list is too large to
keep in the repository).

The rule is described in data/README.md:

- every lemma of index.noun, index.verb, index.adj and index.adv without "_", in lower case, with
  the letters of the parts it is listed in: "n", "v", "a", "r" (in that order);
- every word of the CMU lexicon made of the letters a-z that is a form of a lemma: listed in the
  irregular forms (bwr-baseforms.tsv), or ending in "-s", "-ed", "-ing", "-er", "-est", "-ly" or
  "-ness" with a lemma left when the ending is cut (the "e", "y" or doubled consonant that the
  ending took away put back); its phonetic is the lexicon's pronunciation in IPA (cmu_lexicon.py),
  the one for a verb for "-ed" and "-ing", for a noun for "-s";
- one line per word, "word<TAB>classes<TAB>phonetic", sorted by word; either field may be empty.

Usage: word_lexicon.py OUTPUT [WordNet folder] [CMU lexicon] [irregular forms]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cmu_lexicon import CMU_LEXICON, pronunciation, read_lexicon  # noqa: E402

WORDNET = "/usr/share/wordnet"
IRREGULAR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bwr-baseforms.tsv")
PARTS = (("noun", "n"), ("verb", "v"), ("adj", "a"), ("adv", "r"))
CLASS_ORDER = "nvar"
WORD = re.compile(r"^[a-z]+$")
# The endings whose cut leaves a base form, with the part of speech tag of the CMU lexicon that
# the form's pronunciation is chosen by.
ENDINGS = (("ness", "nil"), ("s", "n"), ("ed", "v"), ("ing", "v"), ("er", "nil"),
           ("est", "nil"), ("ly", "nil"))


def read_classes(folder):
    """{lemma: class letters} of the one-word lemmas of WordNet's index files."""
    classes = {}
    for part, letter in PARTS:
        with open(os.path.join(folder, "index." + part), encoding="latin-1") as index:
            for line in index:
                if line.startswith(" "):  # the licence at the head of the file
                    continue
                lemma = line.split(" ", 1)[0].lower()
                if "_" not in lemma:
                    classes[lemma] = classes.get(lemma, "") + letter
    return {lemma: "".join(sorted(set(letters), key=CLASS_ORDER.index))
            for lemma, letters in classes.items()}


def read_irregular(path):
    """The irregular forms of bwr-baseforms.tsv."""
    forms = set()
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith("#") or "\t" not in line:
                continue
            forms.add(line.split("\t", 1)[0])
    return forms


def stems(word, ending):
    """The base forms that cutting ending from word may leave."""
    stem = word[:-len(ending)]
    found = {stem, stem + "e"}
    if stem.endswith("i"):
        found.add(stem[:-1] + "y")
    if ending == "s" and stem.endswith("e"):
        found.add(stem[:-1])
    if ending == "s" and stem.endswith("ie"):
        found.add(stem[:-2] + "y")
    if len(stem) > 2 and stem[-1] == stem[-2]:
        found.add(stem[:-1])
    return found


def form_tag(word, classes, irregular):
    """The CMU tag of word's pronunciation when it is a form of a lemma, else None."""
    if word in irregular:
        return "nil"
    for ending, tag in ENDINGS:
        if word.endswith(ending) and len(word) > len(ending) + 1:
            if any(base != word and base in classes for base in stems(word, ending)):
                return tag
    return None


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    output = sys.argv[1]
    wordnet = sys.argv[2] if len(sys.argv) > 2 else WORDNET
    lexicon_path = sys.argv[3] if len(sys.argv) > 3 else CMU_LEXICON
    irregular_path = sys.argv[4] if len(sys.argv) > 4 else IRREGULAR
    classes = read_classes(wordnet)
    irregular = read_irregular(irregular_path)
    phonetics = {}
    for word, choices in read_lexicon(lexicon_path).items():
        if not WORD.match(word):
            continue
        tag = form_tag(word, classes, irregular)
        if tag is not None:
            phonetics[word] = pronunciation(choices, tag)
    lines = ["%s\t%s\t%s\n" % (word, classes.get(word, ""), phonetics.get(word, ""))
             for word in sorted(set(classes) | set(phonetics))]
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.writelines(lines)
    print("%s: %d words, %d with classes, %d with a phonetic"
          % (output, len(lines), len(classes), len(phonetics)))


if __name__ == "__main__":
    main()
