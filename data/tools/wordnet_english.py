#!/usr/bin/python3
"""Writes the source of the English-English dictionary: the one-word lemmas of WordNet with their
senses, read at build time from WordNet's index and data files, and pronunciations from the CMU
pronouncing dictionary (as Festival's lexicon "cmudict-0.4.out" ships it).

The rule is described in data/README.md:

- every lemma of index.noun, index.verb, index.adj and index.adv without "_" (multi-word lemmas are
  the phrase store's); the headword is the lemma in lower case when some synset writes it so, else
  as the first synset writes it ("Monday");
- per part of speech (n., v., adj., adv., in this order), the senses in WordNet's order (most
  frequent first), each the gloss of its synset as WordNet writes it: definitions and quoted
  examples; several senses are numbered, one per line;
- the phonetic is the CMU pronunciation in IPA (General American, as the hand-written sources
  write it), or empty when the CMU dictionary lacks the word: of several pronunciations, the one
  for the word's most frequent part of speech (by WordNet's tagged-sense counts), else the one
  without a part of speech, else the first. The CMU dictionary marks stressed syllables without
  telling primary from secondary stress: a word of one syllable gets no mark, the first stressed
  syllable of a longer word the primary mark and later stressed ones the secondary mark (of the
  hand-written entries with several stressed syllables, twice as many agree with this as with
  the primary mark last). The lexicon writes words without apostrophes ("oclock"), so they are
  looked up without them.

Usage: wordnet_english.py OUTPUT [WordNet folder] [CMU lexicon]
"""

import os
import re
import sys

WORDNET = "/usr/share/wordnet"
CMU_LEXICON = "/usr/share/festival/dicts/cmu/cmudict-0.4.out"
NAME = "英英词典 (WordNet)"
PARTS = (("noun", "n", "n."), ("verb", "v", "v."), ("adj", "j", "adj."), ("adv", None, "adv."))

# CMU phones (Festival's names) in IPA; "ah" and "er" have a stressed and an unstressed form.
PHONES = {
    "aa": "ɑ", "ae": "æ", "ao": "ɔ", "aw": "aʊ", "ax": "ə", "ay": "aɪ", "b": "b", "ch": "tʃ",
    "d": "d", "dh": "ð", "eh": "ɛ", "ey": "eɪ", "f": "f", "g": "g", "hh": "h", "ih": "ɪ",
    "iy": "i", "jh": "dʒ", "k": "k", "l": "l", "m": "m", "n": "n", "ng": "ŋ", "ow": "oʊ",
    "oy": "ɔɪ", "p": "p", "r": "r", "s": "s", "sh": "ʃ", "t": "t", "th": "θ", "uh": "ʊ",
    "uw": "u", "v": "v", "w": "w", "y": "j", "z": "z", "zh": "ʒ",
}
STRESSED = {"ah": "ʌ", "er": "ɝ"}
UNSTRESSED = {"ah": "ə", "er": "ɚ"}
LEXICON_LINE = re.compile(r'^\("((?:[^"\\]|\\.)*)" (\S+) \((.*)\)\)\s*$')
SYLLABLE = re.compile(r"\(\(([a-z ]*)\) ([0-9])\)")


def ipa(syllables):
    """IPA of a pronunciation given as [(phones, stressed)]; None when a phone is unknown."""
    stressed = [i for i, (_, stress) in enumerate(syllables) if stress]
    out = ""
    for i, (phones, stress) in enumerate(syllables):
        if len(syllables) > 1 and stress:
            out += "ˈ" if i == stressed[0] else "ˌ"
        for phone in phones:
            table = STRESSED if stress else UNSTRESSED
            symbol = table.get(phone) or PHONES.get(phone)
            if symbol is None:
                return None
            out += symbol
    return out


def read_lexicon(path):
    """{word: [(part of speech tag, IPA)]} in the lexicon's order."""
    entries = {}
    with open(path, encoding="latin-1") as lexicon:
        for line in lexicon:
            match = LEXICON_LINE.match(line)
            if not match:
                continue
            word, tag, body = match.groups()
            syllables = [(phones.split(), stress != "0")
                         for phones, stress in SYLLABLE.findall(body)]
            transcription = ipa(syllables) if syllables else None
            if transcription:
                entries.setdefault(word, []).append((tag, transcription))
    return entries


def pronunciation(choices, tag):
    for wanted in (tag, "nil"):
        for candidate, transcription in choices:
            if candidate == wanted:
                return transcription
    return choices[0][1]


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


def read_index(path):
    """[(lemma, tagged sense count, synset offsets in sense order)] of one index file."""
    lemmas = []
    with open(path, encoding="latin-1") as index:
        for line in index:
            if line.startswith(" "):
                continue
            fields = line.split()
            pointers = int(fields[3])
            tagged = int(fields[5 + pointers])
            offsets = fields[6 + pointers:]
            lemmas.append((fields[0], tagged, offsets))
    return lemmas


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", " ")


def main():
    if not 2 <= len(sys.argv) <= 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[2] if len(sys.argv) >= 3 else WORDNET
    lexicon = read_lexicon(sys.argv[3] if len(sys.argv) == 4 else CMU_LEXICON)
    entries = {}  # lemma -> {"forms": set, "parts": [(label, tagged, glosses, tag)]}
    for part, tag, label in PARTS:
        synsets = read_synsets(os.path.join(folder, "data." + part))
        for lemma, tagged, offsets in read_index(os.path.join(folder, "index." + part)):
            if "_" in lemma:
                continue
            entry = entries.setdefault(lemma, {"forms": [], "parts": []})
            glosses = []
            for offset in offsets:
                words, gloss = synsets[offset]
                entry["forms"] += [word for word in words if word.lower() == lemma]
                if gloss:
                    glosses.append(gloss)
            if glosses:
                entry["parts"].append((label, tagged, glosses, tag))
    lines = []
    for lemma, entry in entries.items():
        if not entry["parts"]:
            continue
        forms = entry["forms"]
        headword = lemma if lemma in forms or not forms else forms[0]
        body = ""
        for label, _, glosses, _ in entry["parts"]:
            if len(glosses) == 1:
                senses = escape(glosses[0])
            else:
                senses = "<序号类型1>" + "\\n".join(
                    "<序号>" + escape(gloss) for gloss in glosses) + "</序号类型1>"
            body += f"<词性>{label}</词性><解释>{senses}</解释>"
        phonetic = ""
        spoken = lemma.replace("'", "")
        if spoken in lexicon:
            most_used = max(entry["parts"], key=lambda part: part[1])  # the first of equals
            phonetic = pronunciation(lexicon[spoken], most_used[3])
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
