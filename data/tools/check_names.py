#!/usr/bin/python3
"""Checks that no place or people name of the English-Chinese source en-zh-cedict.tsv is
explained by a Chinese headword that the Chinese-English source marks as derogatory, vulgar or
slang for it (make_en_zh_cedict.py: OFFENSIVE), as 棒子国 "(derog.) Korea" or 丑国 "(slang) United
States; USA; US" would be.

A name is a word that WordNet writes with a capital letter in a synset of places, people or
groups (its lexicographer files noun.location, noun.person and noun.group: Korea, Korean,
Japanese) or that a reading of a name in the Chinese-English source gives (its pinyin begins with a
capital: 丽 "[Lí] Korea"). A headword fails a name when every sense of it that gives the name is
so marked, or when none gives it (it came through another word, "Korean" 高丽的 of Korea) and
some sense of it, or of it without the 的 or 地 of a derived word, is so marked. A name that
WordNet marks as such a word itself (Jap) may keep them.

Usage: check_names.py ZH_EN_CEDICT EN_ZH_CEDICT [WordNet folder]
Prints each name that fails with its headwords and exits with 1 when any does.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_generated import unescape  # noqa: E402
from make_en_zh_cedict import (WORDNET, is_name, offensive_senses,  # noqa: E402
                               offensive_wordnet_senses, read_chinese_english, sense_words)

# WordNet's lexicographer files of places (15), people (18) and groups of people (14).
NAME_FILES = {"14", "15", "18"}


def wordnet_names(folder):
    """The lower-case words that WordNet writes with a capital in a noun synset of NAME_FILES."""
    names = set()
    with open(os.path.join(folder, "data.noun"), encoding="latin-1") as data:
        for line in data:
            if line.startswith(" "):
                continue
            fields = line.split(" ", 4 + 2 * int(line.split(" ", 4)[3], 16))
            if fields[1] not in NAME_FILES:
                continue
            for k in range(int(fields[3], 16)):
                lemma = fields[4 + 2 * k]
                if lemma[:1].isupper():
                    names.add(lemma.split("(")[0].lower())
    return names


def links(readings):
    """{(headword, lower-case word): [offensive]}: for every sense of a headword that gives a word,
    whether it is marked derogatory, vulgar or slang."""
    found = {}
    for headword, entry in readings.items():
        for pinyin, senses in entry:
            for sense, offensive in zip(senses, offensive_senses(senses)):
                for word, _ in sense_words(sense, is_name(pinyin)):
                    found.setdefault((headword, word.lower()), []).append(offensive)
    return found


def check(readings, explained, names, kept):
    """[(word, [failing headwords])] of the names among explained ({word: [headwords]})."""
    given = links(readings)
    marked = {headword for (headword, _), flags in given.items() if any(flags)}
    failures = []
    for word, headwords in sorted(explained.items()):
        key = word.lower()
        if key not in names or key in kept:
            continue
        failing = []
        for headword in headwords:
            flags = given.get((headword, key))
            if flags is not None:
                if all(flags):
                    failing.append(headword)
            elif headword in marked or headword.rstrip("的地") in marked:
                failing.append(headword)
        if failing:
            failures.append((word, failing))
    return failures


def read_explained(path):
    """{word: [Chinese headwords]} of en-zh-cedict.tsv."""
    explained = {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith(("#", "@")) or not line.strip():
                continue
            word, _, explanation = line.rstrip("\n").split("\t")
            explained[word] = unescape(explanation)[len("<解释>"):-len("</解释>")].split("；")
    return explained


def main(arguments):
    if len(arguments) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    folder = arguments[2] if len(arguments) > 2 else WORDNET
    readings = read_chinese_english(arguments[0])
    given_names = {word.lower() for headword, entry in readings.items()
                   for pinyin, senses in entry if is_name(pinyin)
                   for sense in senses for word, _ in sense_words(sense, True)}
    names = wordnet_names(folder) | given_names
    explained = read_explained(arguments[1])
    failures = check(readings, explained, names, set(offensive_wordnet_senses(folder)))
    for word, headwords in failures:
        print(f"{word}: {'；'.join(headwords)}")
    checked = sum(1 for word in explained if word.lower() in names)
    print(f"{checked} names checked, {len(failures)} with a derogatory, vulgar or slang headword")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
