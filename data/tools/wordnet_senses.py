"""Which of an English word's WordNet senses a Chinese headword translates, and how common that
sense is: the module that make_en_zh_cedict.py uses to order a word's Chinese headwords by the
sense they give rather than by the order CC-CEDICT lists them in.

A word's senses are its WordNet synsets, most frequent first: by the tag counts of cntlist.rev,
then by part of speech (noun, verb, adjective, adverb), then by WordNet's sense number. Each sense
has a signature, the word stems that tell it from the others: the words of its synset, of the
synsets it points to (hypernyms, hyponyms, similar and related words, derivations; not antonyms)
and of its gloss with its examples. A Chinese headword's English is every sense CC-CEDICT gives it
(their parenthesised remarks too: "reserve (fund)"); the headword translates the most frequent
sense whose signature shares a stem with it, or no sense that can be told when none shares one.
A headword of many English senses is thus taken to translate the most frequent sense it can:
only a headword that translates nothing but rarer senses goes after the others.
"""

import os
import re

from wordnet_english import read_index, read_tag_counts

PARTS = (("noun", "n"), ("verb", "v"), ("adj", "a"), ("adv", "r"))
# Words that tell no sense from another.
STOP_WORDS = set("""
a an the of to in on at by for with from into onto about as or and but not no nor so than then
that this these those there here it its is are was were be been being am do does did done have
has had having can could may might must shall should will would sb sth sb's sth's one one's
someone something somebody anything etc e g i e used especially esp usually often very more most
less least some any all each every other another such same which who whom whose what when where
how why out up down over under off also just only even still again too much many well way make
made get got give take put go come being kind sort thing things person people act state quality
""".split())
# Two stems that begin with this many letters alike are taken as forms of one word.
SHARED_STEM = 5
TOKEN = re.compile(r"[a-z]+")
# WordNet pointer symbols whose targets describe the sense; antonyms ("!") say what it is not.
DESCRIBING_POINTERS = {"@", "@i", "~", "~i", "&", "^", "+", "\\", "=", "$", "#m", "#s", "#p",
                       "%m", "%s", "%p", ";c", "-c", "<", "*", ">"}


def synset_lines(folder):
    """(part letter, fields before the gloss, gloss) of every synset of WordNet's data files, nouns,
    verbs, adjectives and adverbs in turn."""
    for part, letter in PARTS:
        with open(os.path.join(folder, "data." + part), encoding="latin-1") as data:
            for line in data:
                if not line.startswith(" "):
                    head, _, gloss = line.partition(" | ")
                    yield letter, head.split(), gloss


def written_lemmas(fields):
    """The lemmas of a synset's fields as WordNet writes them, without an adjective's marker."""
    return [re.sub(r"\([a-z]+\)$", "", fields[4 + 2 * k]) for k in range(int(fields[3], 16))]


def stem(token):
    """A crude stem, enough to meet "funds" with "fund" and "copied" with "copy"."""
    for ending, replacement in (("ies", "y"), ("ied", "y"), ("ing", ""), ("es", ""), ("ed", ""),
                                ("ly", ""), ("s", ""), ("e", "")):
        if token.endswith(ending) and len(token) - len(ending) >= 3:
            return token[:-len(ending)] + replacement
    return token


def stems(text):
    """The stems of the content words of an English text."""
    return {stem(token) for token in TOKEN.findall(text.lower()) if token not in STOP_WORDS}


class WordSenses:
    """The senses of WordNet's lemmas, most frequent first, with their signatures."""

    def __init__(self, folder):
        counts = read_tag_counts(os.path.join(folder, "cntlist.rev"))
        synsets = {}  # (offset, part letter) -> (lemma words, [(pointer, target)], gloss)
        for letter, fields, gloss in synset_lines(folder):
            words = [word.lower() for word in written_lemmas(fields)]
            at = 4 + 2 * int(fields[3], 16)
            pointers = []
            for k in range(int(fields[at])):
                symbol, target, kind = fields[at + 1 + 4 * k:at + 4 + 4 * k]
                pointers.append((symbol, (target, kind.replace("s", "a"))))
            synsets[(fields[0], letter)] = (words, pointers, gloss)
        self._signatures = {}
        for key, (words, pointers, gloss) in synsets.items():
            signature = stems(" ".join(w.replace("_", " ") for w in words) + " " + gloss)
            for symbol, target in pointers:
                if symbol in DESCRIBING_POINTERS and target in synsets:
                    signature |= stems(" ".join(synsets[target][0]).replace("_", " "))
            self._signatures[key] = frozenset(signature)
        self._senses = {}  # lemma -> [(synset, tag count)] most frequent first
        for order, (part, letter) in enumerate(PARTS):
            for lemma, offsets in read_index(os.path.join(folder, "index." + part)):
                for number, offset in enumerate(offsets, 1):
                    count = counts.get((lemma, part, number), 0)
                    self._senses.setdefault(lemma, []).append(
                        ((-count, order, number), (offset, letter), count))
        for lemma, senses in self._senses.items():
            senses.sort()
            self._senses[lemma] = [(synset, count) for _, synset, count in senses]

    def senses(self, lemma):
        """[(synset, tag count)] of a lower-case lemma, most frequent first."""
        return self._senses.get(lemma, [])

    def matched_sense(self, lemma, english):
        """The index, in senses(lemma), of the most frequent sense whose signature shares a stem
        with the English text, or None when none shares one."""
        # The word's own derivations ("reproduction" of reproduce) tell no sense either.
        own = [word[:SHARED_STEM] for word in stems(lemma.replace("_", " "))]
        words = {word for word in stems(english) if word[:SHARED_STEM] not in own}
        for index, (synset, _) in enumerate(self.senses(lemma)):
            if words & self._signatures[synset]:
                return index
        return None

    def sense_index(self, lemma, synset):
        """The index of a synset among the senses of a lemma, or None."""
        for index, (known, _) in enumerate(self.senses(lemma)):
            if known == synset:
                return index
        return None
