#!/usr/bin/python3
"""Writes the source of the English-English dictionary: the one-word lemmas of WordNet with their
senses, read at build time from WordNet's index and data files, and pronunciations from the CMU
pronouncing dictionary (as Festival's lexicon "cmudict-0.4.out" ships it).

The rule is described in data/README.md:

- every lemma of index.noun, index.verb, index.adj and index.adv without "_" (multi-word lemmas are
  the phrase store's); the headword is the lemma in lower case when some synset writes it so, else
  as the first synset writes it ("Monday");
- the parts of speech (n., v., adj., adv.) in the order of how often the word occurs as each in
  WordNet's tagged texts (the tag counts of cntlist.rev), equal counts in that order; within a
  part, the senses by their tag counts, then senses whose synsets write the word in lower case
  before names ("Grey", a writer, after the colour), then in WordNet's order; each sense the
  gloss of its synset as WordNet writes it: definitions and quoted examples; several senses are
  numbered, one per line;
- the phonetic is the CMU pronunciation in IPA (cmu_lexicon.py), or empty when the CMU dictionary
  lacks the word: of several pronunciations, the one for the word's most frequent part of speech,
  else the one without a part of speech, else the first.

Usage: wordnet_english.py OUTPUT [WordNet folder] [CMU lexicon]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cmu_lexicon import CMU_LEXICON, pronunciation, read_lexicon, spoken  # noqa: E402

WORDNET = "/usr/share/wordnet"
NAME = "英英词典 (WordNet)"
PARTS = (("noun", "n", "n."), ("verb", "v", "v."), ("adj", "j", "adj."), ("adv", None, "adv."))

def read_synsets(path):
    """{offset: (words as written, gloss)} of one data file."""
    synsets = {}
    with open(path, encoding="latin-1") as data:
        for line in data:
            if line.startswith(" "):  # the licence at the head of the file
                continue
            head, _, gloss = line.rstrip("\n").partition(" | ")
            fields = head.split(" ")
            count = int(fields[3], 16)
            words = [re.sub(r"\([a-z]+\)$", "", fields[4 + 2 * k]) for k in range(count)]
            synsets[fields[0]] = (words, gloss.strip())
    return synsets


# The parts of speech of cntlist.rev's sense keys (5: adjective satellites).
SENSE_KEY_PARTS = {"1": "noun", "2": "verb", "3": "adj", "4": "adv", "5": "adj"}


def read_tag_counts(path):
    """{(lemma, part, sense number): how often WordNet's tagged texts use that sense}."""
    counts = {}
    with open(path, encoding="latin-1") as cntlist:
        for line in cntlist:
            fields = line.split()
            if len(fields) != 3:
                continue
            lemma, _, rest = fields[0].partition("%")
            key = (lemma, SENSE_KEY_PARTS.get(rest[:1]), int(fields[1]))
            counts[key] = counts.get(key, 0) + int(fields[2])
    return counts


def read_index(path):
    """[(lemma, synset offsets in sense order)] of one index file."""
    lemmas = []
    with open(path, encoding="latin-1") as index:
        for line in index:
            if line.startswith(" "):
                continue
            fields = line.split()
            pointers = int(fields[3])
            lemmas.append((fields[0], fields[6 + pointers:]))
    return lemmas


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", " ")


def main():
    if not 2 <= len(sys.argv) <= 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[2] if len(sys.argv) >= 3 else WORDNET
    lexicon = read_lexicon(sys.argv[3] if len(sys.argv) == 4 else CMU_LEXICON)
    tag_counts = read_tag_counts(os.path.join(folder, "cntlist.rev"))
    entries = {}  # lemma -> {"forms": [...], "parts": [(label, tagged, glosses, tag)]}
    for part, tag, label in PARTS:
        synsets = read_synsets(os.path.join(folder, "data." + part))
        for lemma, offsets in read_index(os.path.join(folder, "index." + part)):
            if "_" in lemma:
                continue
            entry = entries.setdefault(lemma, {"forms": [], "parts": []})
            senses = []  # (order, gloss)
            for number, offset in enumerate(offsets, 1):
                words, gloss = synsets[offset]
                written = [word for word in words if word.lower() == lemma]
                entry["forms"] += written
                count = tag_counts.get((lemma, part, number), 0)
                name = lemma not in written
                if gloss:
                    senses.append(((-count, name, number), gloss))
            if senses:
                tagged = sum(-order[0] for order, _ in senses)
                glosses = [gloss for _, gloss in sorted(senses)]
                entry["parts"].append((label, tagged, glosses, tag))
    lines = []
    for lemma, entry in entries.items():
        if not entry["parts"]:
            continue
        forms = entry["forms"]
        headword = lemma if lemma in forms or not forms else forms[0]
        body = ""
        # sorted() keeps the order of PARTS among equal counts.
        for label, _, glosses, _ in sorted(entry["parts"], key=lambda part: -part[1]):
            if len(glosses) == 1:
                senses = escape(glosses[0])
            else:
                senses = "<序号类型1>" + "\\n".join(
                    "<序号>" + escape(gloss) for gloss in glosses) + "</序号类型1>"
            body += f"<词性>{label}</词性><解释>{senses}</解释>"
        phonetic = ""
        if spoken(lemma) in lexicon:
            most_used = max(entry["parts"], key=lambda part: part[1])  # the first of equals
            phonetic = pronunciation(lexicon[spoken(lemma)], most_used[3])
        key = headword.lower()
        lines.append((key.encode("latin-1"), f"{escape(headword)}\t{phonetic}\t{body}"))
    lines.sort()
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
        out.write("# headword, phonetic, explanation (wordnet_english.py from WordNet 3.0 and the "
                  "CMU pronouncing dictionary)\n")
        out.write(f"@name\t{NAME}\n")
        out.write("@description\tWordNet 3.0 的英语单词、词性、英文释义和例句；CMU 发音词典的音标\n")
        out.write("@type\t1\n@class\t1\n")
        for _, line in lines:
            out.write(line + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
