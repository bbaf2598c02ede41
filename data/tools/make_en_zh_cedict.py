#!/usr/bin/python3
"""Writes the English-Chinese source en-zh-cedict.tsv by inverting the Chinese-English source
zh-en-cedict.tsv (CC-CEDICT), with the phonetics of the CMU pronouncing dictionary, the derived
words of WordNet and the British spellings of SCOWL.

Words. Every English word that is a whole sense of some entry whose headword holds a Chinese
character, once the sense is freed of parenthesised remarks and of a leading "to", "a", "an" or
"the" (a reading's senses are its parts between "; "). Senses that merely contain the word are not
used: of those judged by hand, most gave no translation of the word (喉结 "Adam's apple" for
apple). "to be" and a word gives the word ("to be afraid": afraid); a list of single words gives
each ("glossary, lexicon"). A word that no sense gives whole is taken from the senses that are
the word before a preposition or among two ("to consist of", "to be located at", "on behalf
of"), else from the verb's senses it heads with at most HEAD_TAIL words after it ("to enforce a
law"). A sense marked "(name)" is a name; the senses after a figurative one and every sense of an
idiom are marked.

Ranking: the explanation lists at most MAX_CHINESE headwords, best first:

1. a plain sense before one marked with a register (literary, dialect, slang, bound form, ...);
   a word whose best sense is marked, or whose best headword is a rare single character, is left
   out (its only translations are literary, dialect or slang), so that a look-up goes on to its
   base form or to the next dictionary ("extended": 扩展 of extend, not 昡);
2. for a word that some sense writes in lower case, ordinary words before names (a reading whose
   pinyin has a capital), unless WordNet's most frequent sense of the word is a name: mark and
   grey are explained by their ordinary words first; London, Chinese, China and August by names
   as much as by ordinary words;
3. a word of two or more characters, or a single character at least COMMON_CHARACTER times in
   jieba's dictionary (Debian's python3-jieba), before a weak single character (also one read
   as a name: 汉 for Chinese, 英 for English abbreviate their names);
4. the first sense of a headword before later ones, the more common English sense before rarer
   ones and more common headwords before rarer ones, weighed together: jieba's frequency in steps
   of a power of two, less SENSE_STEP steps for each sense of the headword before the one that
   gives the word (死亡, whose second sense is death, before the rarer 圆寂, whose first is), less
   the sense_steps of the WordNet sense the headword translates (wordnet_senses.py: 复制 "to
   copy" before 繁殖 "to breed" for reproduce), less SINGLE_CHARACTER_STEPS for a single
   character. A headword of two or more characters whose sense that gives the word is labelled
   with one of the FIELDS of the texts the dictionary is read with ("(computing) to compile":
   编译), or that begins a longer headword with such a sense holding the word (安装 of 安装包
   "(computing) installation package"), counts as the first sense of the most frequent WordNet
   sense and FIELD_STEPS powers more common: WordNet's counts and jieba's come from general
   texts, where compile is 编辑 and release 释放;
5. shorter before longer, then by code;
6. a single character that is part of a later, common headword that gives the word too right
   after that word, which takes its place: the word says which of the character's senses is
   meant (忽略 before 忽, 存在 before 在 for exist, 执行 before 执 for execute).

Marked, name and weak headwords are listed only while fewer than two plain ones are. An inflected
word whose best headword is rare, while that of its base form is more common, or whose best
headword is far less common than its base's, is left out with what it would take from derived
words and synonyms, so that a look-up finds it through its base (leaves_to_base).

Offensive senses: a word takes no headword whose every sense that gives it is marked derogatory,
vulgar or slang in any of the source's wordings (OFFENSIVE: "derog.", "pejorative", "(mild
insult)", "(taboo curse)", "(Internet slang)", "(ACG)", ...; a remark that opens a sense holds for
the senses after it up to one with an opening remark of its own: "(slang) United States; USA; US"),
unless WordNet marks the word itself so (OFFENSIVE_USAGES, OFFENSIVE_GLOSS: Jap, fucking, dick):
Korea is 韩国, not 棒子国 "(derog.) Korea". A word that takes a base's or a synonym's headwords takes
none that the base has only from such senses or that translates a sense WordNet marks so (gumshoe,
a synonym of dick: not 鸡巴); a synonym gives a word that lost headwords so only those of the sense
they share. A word left with none is left out, as a word that CC-CEDICT lacks. Nor does a first
sense judged by hand (below) go first when only such senses give it.

Derived words (WordNet 3.0): a word that has no plain headword of two or more characters of its
own takes, before its own weaker ones, the best two such headwords of the first word that WordNet
derives it from (a pertainym, attribute or derivation pointer) and that has some, where the base's
sense carries over (derivation_ending; an adjective whose most frequent sense pertains to a noun
also when it has some: "western" 西方的 before 西部片): an adjective from its noun with 的
("northern" from north: 北方的; "religious": 宗教的), an adverb from its adjective with 的 turned
to 地 ("quickly": 迅速地), an adjective from its adverb in -ly ("mere": 不过), an adjective in
-able or -ible from its verb with 可 and 的 ("identifiable": 可识别的), a noun of action from its
verb ("modification": 修改), a noun in -ness from its adjective without 的 ("darkness": 黑暗);
the base's headwords that translate another sense than the one the word is derived from go last;
the two must begin with the same SHARED_BEGINNING letters (unmoving is no form of motion). A word
with neither takes the best one of the first synonym that has some and whose most frequent sense
(by WordNet's tag counts) is the word's most frequent sense too ("info" from information: 信息). A participle takes none: the look-up finds it
through its verb. A derived word that has plain headwords of its own puts the first derivation's
best one among them where it ranks, of those that do not translate the base as another part of
speech (with_derived: "statement" takes nothing of 国家, the state as a nation); an adjective
of "un" and a participle takes "未" and the verb's headwords with 的 (negated_participle).

British spellings (SCOWL, Debian's scowl): a word of british-words up to SCOWL_SIZE whose
American spelling, found by the spelling rules of BRITISH_TO_AMERICAN, is in american-words or
english-words up to that size takes the American word's explanation (colour as color, centre as
center, licence as license), also as the base of derived words.

Plurals: a noun that has no Chinese otherwise takes that of its regular plural (singular_noun),
when some sense writes the plural in lower case (设施 "facilities": facility).

Phonetic: the pronunciation in the CMU lexicon (cmu_lexicon.py) of the word, else of its American
spelling, else none.

Supplement: the hand-written words of en-zh-supplement.tsv that the rules above give no Chinese.

First senses: the words of en-zh-first-senses.tsv, judged by hand, take the Chinese it gives first
and keep their other headwords in their order after it (at most MAX_CHINESE in all); a British
spelling listed there keeps its own.

Usage: make_en_zh_cedict.py DATA_FOLDER [WordNet folder] [SCOWL folder] [jieba dict]
Reads DATA_FOLDER/zh-en-cedict.tsv, en-zh-supplement.tsv, en-zh-first-senses.tsv and
bwr-baseforms.tsv, writes
DATA_FOLDER/en-zh-cedict.tsv.
"""

import math
import os
import re
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_generated import english_sort_key, unescape  # noqa: E402
from cmu_lexicon import pronunciation, read_lexicon, spoken  # noqa: E402
from wordnet_english import read_index, read_tag_counts  # noqa: E402
from wordnet_senses import WordSenses, synset_lines, written_lemmas  # noqa: E402

WORDNET = "/usr/share/wordnet"
SCOWL = "/usr/share/dict/scowl"
SCOWL_SIZE = 70
JIEBA_DICT = "/usr/lib/python3/dist-packages/jieba/dict.txt"
MAX_CHINESE = 5

WORD = re.compile(r"^[A-Za-z]+(?:['-][A-Za-z]+)*$")
PARENTHESES = re.compile(r"\([^()]*\)")
LEADING = re.compile(r"^(?:to|a|an|the)\s+", re.IGNORECASE)
# "to consist of", "to be located at": the word before a trailing preposition.
WITH_PREPOSITION = re.compile(
    r"^(?:be\s+)?([A-Za-z]+)\s+(?:of|in|at|on|to|with|for|from|into|about)$", re.IGNORECASE)
# "to be afraid": the word after "be".
AFTER_BE = re.compile(r"^be\s+([A-Za-z]+(?:['-][A-Za-z]+)*)$", re.IGNORECASE)
# "on behalf of", "on sb's behalf", "in spite of": the word among prepositions.
AMONG_PREPOSITIONS = re.compile(
    r"^(?:on|in|by|at|for|with|under)\s+(?:(?:sb's|one's)\s+([A-Za-z]+)|([A-Za-z]+)\s+"
    r"(?:of|to|for|with))$", re.IGNORECASE)
# "to enforce a law", "to waive a right", "to enshrine and worship": a word at the head of a
# longer sense, followed by at most this many words.
HEAD_TAIL = 2
IDIOM = re.compile(r"\((?:idiom|proverb|saying)\)")
NAME_TAIL = re.compile(r"\s+(?:language|people|person)$")
HAN = re.compile(r"[\u3400-\u9fff]")
READING = re.compile(r"^\[([^\]]*)\] (.*)$")
# A one-character headword less frequent than this (in jieba's dictionary) is weak: most such
# characters give a word only in literary or bound use.
COMMON_CHARACTER = 1024
# A headword that translates none of a word's WordNet senses that can be told counts as translating
# one this many powers of two less frequent than the most frequent (none: it may translate any);
# none counts more than MAX_SENSE_STEPS; each sense before the one it translates adds RANK_STEP.
UNMATCHED_STEPS = 0
# How much a power of two of jieba's frequency weighs against a step of the senses.
FREQUENCY_WEIGHT = 1
MAX_SENSE_STEPS = 8
RANK_STEP = 0.5
# A headword that a word takes from the word it is derived from counts as this many powers of two
# less frequent than that word's.
DERIVED_STEPS = 1
# Each sense before the one that gives a word counts as dividing the headword's frequency by 2 to
# this power.
SENSE_STEP = 1
# A single character counts as dividing its frequency by 2 to this power: jieba counts a character
# also where it is part of a longer word, and a reader looks for the word (分布 before 分; 水 and 门
# stay first).
SINGLE_CHARACTER_STEPS = 3
# The first part of a headword's rank: a marked sense, a sense of an idiom, or a plain sense (0).
MARKED = 2
IDIOM_SENSE = 1
# Remarks that mark a sense as outside plain present-day usage.
REGISTERS = {
    "tw", "hk", "literary", "classical", "old", "archaic", "arch.", "in former times", "dialect",
    "cantonese", "slang", "internet slang", "internet", "vulgar", "derog.", "euphemism",
    "jocular", "humble", "honorific", "neologism", "bound form", "idiom", "proverb", "saying",
    "fig.", "lit.", "onom.", "surname", "abbr.",
}
# Remarks that mark a sense as derogatory, in any of the source's wordings ("derog.", "usually
# derogatory", "pejorative", "offensive", "disparaging", "contemptuous term", "mild insult",
# "used mockingly"), vulgar ("vulgar", "taboo curse", "expletive", "rude"), slang ("slang",
# "Internet slang", "Beijing slang") or fandom slang ("ACG"). A word is not explained by a headword
# that only such senses give it, unless the word is itself such a word (OFFENSIVE_USAGES).
OFFENSIVE = re.compile(
    r"derog|pejorat|\boffensive|disparag|contemptuous|insult|\bcurse|expletive|\brude\b|\bmock|"
    r"\bvulgar\b|\bslang\b|\bacg\b", re.IGNORECASE)
NOT_OFFENSIVE = re.compile(r"non-derog|not exclusively derog", re.IGNORECASE)
REMARK = re.compile(r"\(([^()]*)\)")
OPENING_REMARKS = re.compile(r"^(?:\([^()]*\)\s*)+")
# WordNet marks such English words with a usage domain (slang, disparagement, ethnic slur,
# obscenity) or says so in the gloss: "(offensive slang) offensive term for a person of Japanese
# descent" (Jap), "obscene terms for penis", "a disparaging term for a British person".
OFFENSIVE_USAGES = {"07157273", "06717170", "06718862", "07124340"}
OFFENSIVE_GLOSS = re.compile(
    r"^\([^()]*\b(?:offensive|vulgar|slang|ethnic slur|obscene|derogatory|disparaging)\b|"
    r"\b(?:offensive|obscene|vulgar|disparaging|derogatory|contemptuous) (?:terms?|names?|slang)\b",
    re.IGNORECASE)
# The fields of the texts the dictionary is read with (licences, manuals, technical news) and how
# many powers of two a headword of that field gains: enough for 编译 "(computing) to compile" (343
# in jieba's dictionary) to go before 编辑 "to edit; to compile" (21,691). Labels of law and
# finance were tried and left out: CC-CEDICT gives them to court and market jargon (公断 before
# 仲裁 for arbitration, 疲困 before 微弱 for weak). A sense labelled "(Internet)" alone is marked
# (REGISTERS); the label counts in the terms that begin with a headword (服务 of 服务提供商,
# "(Internet) service provider").
FIELDS = {"computing", "Internet"}
FIELD_STEPS = 8
# British spelling -> American spelling, tried in this order at every place of the word.
BRITISH_TO_AMERICAN = (
    ("our", "or"), ("tre", "ter"), ("tres", "ters"), ("tred", "tered"), ("bre", "ber"),
    ("ence", "ense"), ("ise", "ize"), ("isa", "iza"), ("isi", "izi"), ("yse", "yze"),
    ("ysi", "yzi"), ("ogue", "og"), ("mme", "m"), ("ll", "l"), ("ae", "e"), ("oe", "e"),
    ("ey", "ay"),
)
# WordNet pointers from a word to the word it is derived from or about: pertainym, attribute,
# derivation.
DERIVATION_POINTERS = ("\\", "=", "+")
# An inflected word whose best headword is less common than this in jieba's dictionary, while its
# base lists one BASE_ADVANTAGE times as common, is left to its base.
RARE_HEADWORD = 200
BASE_ADVANTAGE = 2
# An inflected word whose own headwords are of one narrow use (受刑, "to be executed"; 一连, "running"
# as in a row) is left to its base when that lists a headword this many times as common.
FAR_MORE_COMMON = 16
# How many letters a derived word and its base begin with alike.
SHARED_BEGINNING = 3
# The endings of nouns that name the action of their verb.
ACTION_NOUN_ENDINGS = ("tion", "sion", "ment", "ance", "ence", "al")
# How WordNet begins the gloss of an adjective in -able that says its verb can be done to a thing.
CAPABLE = ("capable of being", "able to be", "that can be")


def word_frequencies(path):
    frequencies = {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            fields = line.split(" ")
            if len(fields) >= 2 and fields[1].isdigit():
                frequencies[fields[0]] = max(frequencies.get(fields[0], 0), int(fields[1]))
    return frequencies


def read_chinese_english(path):
    """{headword: [(pinyin, [sense])]} of zh-en-cedict.tsv, readings in its order."""
    readings = {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith(("#", "@")) or not line.strip():
                continue
            headword, pinyin, explanation = line.rstrip("\n").split("\t")
            body = unescape(explanation)[len("<解释>"):-len("</解释>")]
            entry = []
            for reading in body.split("\n"):
                match = READING.match(reading)
                if match and "\n" in body:
                    entry.append((match.group(1), match.group(2).split("; ")))
                else:
                    entry.append((pinyin, reading.split("; ")))
            readings[headword] = entry
    return readings


def is_name(pinyin):
    return pinyin[:1].isupper()


def is_marked(sense):
    return any(
        remark.strip().lower() in REGISTERS
        for inner in re.findall(r"\(([^()]*)\)", sense)
        for remark in re.split(r"[,;]", inner))


def is_offensive_remark(remark):
    return bool(OFFENSIVE.search(remark)) and not NOT_OFFENSIVE.search(remark)


def offensive_senses(senses):
    """[bool] for each sense of a reading: True for a sense that an OFFENSIVE remark marks. A
    remark that opens a sense marks the senses after it too, up to one that opens with remarks of
    its own ("(slang) United States; USA; US": all three; "(slang) lesbian; (coll.) Labrador
    retriever": the first); one at its end marks only its sense ("duck; male prostitute
    (slang)")."""
    flags, opening = [], False
    for sense in senses:
        lead = OPENING_REMARKS.match(sense)
        if lead:
            opening = any(is_offensive_remark(remark) for remark in REMARK.findall(lead.group(0)))
        flags.append(opening or any(is_offensive_remark(remark)
                                    for remark in REMARK.findall(sense)))
    return flags


def offensive_wordnet_senses(folder):
    """{lower-case lemma: {(offset, part letter)}}: the WordNet senses that mark the lemma as a
    derogatory, vulgar or slang word (OFFENSIVE_USAGES, OFFENSIVE_GLOSS)."""
    found = defaultdict(set)
    for letter, fields, gloss in synset_lines(folder):
        at = 4 + 2 * int(fields[3], 16)
        usages = {fields[at + 2 + 4 * k] for k in range(int(fields[at]))
                  if fields[at + 1 + 4 * k] == ";u"}
        # The definition, not its quoted examples ("the vulgar tongue of the masses").
        if usages & OFFENSIVE_USAGES or OFFENSIVE_GLOSS.search(gloss.split('"')[0]):
            for lemma in written_lemmas(fields):
                found[lemma.lower()].add((fields[0], letter))
    return found


class Offence:
    """Which headwords a word may take: none that only OFFENSIVE senses give it, unless WordNet
    marks the word itself as such a word (Jap, fucking), whose own headwords are kept. A word that
    takes headwords from another (derived words, synonyms, plurals) takes none that only such
    senses give the other, nor one that translates a WordNet sense marking the other as such a
    word (gumshoe from dick, a detective: not 鸡巴, "dick; penis (vulgar)")."""

    def __init__(self, wordnet_senses, word_senses, readings):
        self.marked_senses = wordnet_senses  # lower-case lemma -> its marking WordNet senses
        self.word_senses = word_senses
        self.readings = readings
        self.terms = {}  # a word -> the headwords that only such senses give it

    def keeps(self, word):
        """True for a word that is itself derogatory, vulgar or slang: it keeps all it is given."""
        return word in self.marked_senses

    def narrowed(self, word, base):
        """True when the rule takes headwords from word or base (not kept): a synonym then gives
        word only headwords that translate the sense they share, none of another sense in their
        place (advert from ad: not 公元, AD, for 广子, "(slang) advertisement; ad")."""
        return any(self.terms.get(key) and not self.keeps(key) for key in (word, base))

    def carried(self, word, base, headwords):
        """The headwords of base that word may take."""
        if self.keeps(word):
            return headwords
        marked = self.marked_senses.get(base, set())
        senses = self.word_senses.senses(base)
        kept = []
        for headword in headwords:
            index = self.word_senses.matched_sense(base, english(self.readings, headword))
            if headword not in self.terms.get(base, ()) and (
                    index is None or senses[index][0] not in marked):
                kept.append(headword)
        return kept


def is_field(sense):
    """True for a sense labelled with one of the FIELDS, before it or after it: "(computing) to
    compile (source code)", "thread (computing)"."""
    label = re.match(r"^\(([^()]*)\) ", sense) or re.search(r" \(([^()]*)\)$", sense)
    return bool(label) and label.group(1) in FIELDS


def field_compounds(readings):
    """{headword: {lower-case word}}: the words of the senses labelled with one of the FIELDS of
    the longer headwords that begin with a headword of two or more characters (安装 of 安装包
    "(computing) installation package": installation, package)."""
    found = defaultdict(set)
    for compound, entry in readings.items():
        for _, senses in entry:
            for sense in senses:
                if not is_field(sense):
                    continue
                for end in range(2, len(compound)):
                    if compound[:end] in readings:
                        found[compound[:end]].update(
                            word.lower() for word in re.findall(r"[A-Za-z]+", PARENTHESES.sub(
                                " ", sense)))
    return found


WHOLE, PREPOSITIONAL, HEADED = 0, 1, 2


def sense_words(sense, name):
    """[(word, how)]: the English words that a sense gives, each WHOLE (also after "be", and each
    word of a list "glossary, lexicon"), PREPOSITIONAL (with a preposition after it or among two:
    "to consist of", "on behalf of") or HEADED (at the head of a longer sense of a verb: "to
    enforce a law"). A name's sense also gives the name before a comma ("London, capital of United
    Kingdom") and before "language" or "people" ("Greek language")."""
    if sense.startswith(("CL:", "lit.", "fig.", "see ")):
        return []
    plain = sense
    while PARENTHESES.search(plain):
        plain = PARENTHESES.sub(" ", plain)
    if HAN.search(plain):
        return []
    plain = " ".join(plain.split())
    verb = plain.startswith("to ")
    plain = LEADING.sub("", plain).strip(" .,!?")
    if name:
        plain = NAME_TAIL.sub("", plain.split(",")[0])
    if WORD.match(plain):
        return [(plain, WHOLE)]
    match = AFTER_BE.match(plain)
    if match:
        return [(match.group(1), WHOLE)]  # "to be afraid": afraid, as Chinese says it
    listed = plain.split(", ")
    if len(listed) > 1 and all(WORD.match(word) for word in listed):
        return [(word, WHOLE) for word in listed]
    match = WITH_PREPOSITION.match(plain)
    if match:
        return [(match.group(1), PREPOSITIONAL)]
    match = AMONG_PREPOSITIONS.match(plain)
    if match:
        return [(match.group(1) or match.group(2), PREPOSITIONAL)]
    words = plain.split()
    if verb and 1 < len(words) <= 1 + HEAD_TAIL and all(WORD.match(word) for word in words):
        return [(words[0], HEADED)]
    return []


def sense_steps(word_senses, word, index):
    """The powers of two that a headword translating the sense at index of a word's WordNet
    senses (None: no sense it could be told to translate) loses against one translating the most
    frequent: the ratio of their tag counts, plus RANK_STEP for each sense before it."""
    senses = word_senses.senses(word)
    if not senses:
        return 0
    if index is None:
        return UNMATCHED_STEPS
    top, count = senses[0][1], senses[index][1]
    return min(MAX_SENSE_STEPS, math.log2((top + 1) / (count + 1)) + RANK_STEP * index)


def rank(marked, name, abbreviation, sense, frequency, headword, steps=0, field=False):
    """The order of the headwords that give a word: smaller first. sense counts the senses of
    the headword before the one that gives the word; abbreviation tells a name's reading; steps
    are the sense_steps of the WordNet sense it translates; field tells a sense labelled with one
    of the FIELDS."""
    single = len(headword) == 1
    weak = single and (abbreviation or frequency < COMMON_CHARACTER)
    return (
        marked,
        1 if name else 0,
        1 if weak else 0,
        (-FIELD_STEPS if field and not single else SENSE_STEP * sense + steps) -
        FREQUENCY_WEIGHT * (math.log2(frequency) if frequency else 0) +
        (SINGLE_CHARACTER_STEPS if single else 0),
        len(headword),
    )


def is_plain(order):
    return not any(order[:3])


def chosen(ranked):
    """The headwords listed for a word, best first: at most MAX_CHINESE, and marked, name or weak
    ones only while fewer than two plain ones are listed."""
    listed, plain = [], 0
    for headword, order in ranked:
        if len(listed) == MAX_CHINESE:
            break
        if plain >= 2 and not is_plain(order):
            continue
        listed.append(headword)
        plain += is_plain(order)
    return listed


def bound_forms_after_words(ranked, frequencies):
    """ranked with each single character that is part of a later, common headword (RARE_HEADWORD
    or more in jieba's dictionary) right after that word, which takes its place: both give the
    word, and the longer one tells which of the character's senses is meant (在 "to exist; to be
    (located) at; ..." after 存在 "to exist")."""
    ranked = list(ranked)
    for character, order in list(ranked):
        if len(character) != 1:
            continue
        at = ranked.index((character, order))
        for later in ranked[at + 1:]:
            if character in later[0] and is_plain(later[1]) and \
                    frequencies.get(later[0], 0) >= RARE_HEADWORD:
                ranked.remove(later)
                ranked.insert(at, later)
                break
    return ranked


def english(readings, headword):
    """Every English sense of a Chinese headword, in one text."""
    return "; ".join(sense for _, listed in readings[headword] for sense in listed)


def invert(readings, frequencies, names_first, word_senses, offence):
    """{lower-case word: (spellings, [(headword, rank)] best first)} for the words whose best
    sense is not marked; names_first holds the words whose names go with their ordinary words.
    A word takes no headword that only OFFENSIVE senses give it, unless offence keeps it; then
    offence.terms holds those headwords."""
    # lower-case word -> {headword: [(marked, name, sense, frequency, field, offensive)]}, for
    # each way of giving it
    given = [defaultdict(dict) for _ in (WHOLE, PREPOSITIONAL, HEADED)]
    spellings = defaultdict(set)
    for headword, entry in readings.items():
        if not HAN.search(headword):
            continue
        frequency = frequencies.get(headword, 0)
        before = 0  # the senses of the headword before this one
        ordered = sorted(entry, key=lambda reading: (is_name(reading[0]), -len(reading[1])))
        for pinyin, senses in ordered:
            # Senses after a figurative one are figurative too ("dew; fig. short-lasting;
            # ephemeral"); every sense of an idiom is the idiom's, which goes after plain
            # headwords but is kept when there is none (一字不差 "verbatim").
            idiom = any(IDIOM.search(sense) for sense in senses)
            figurative = False
            for sense, offensive in zip(senses, offensive_senses(senses)):
                figurative = figurative or sense.startswith("fig.")
                for word, how in sense_words(sense, is_name(pinyin)):
                    key = word.lower()
                    # A sense said to be a name ("Scott (name)") is a name, not a register.
                    name = is_name(pinyin) or "(name)" in sense
                    marked = (MARKED if is_marked(sense) or figurative else
                              IDIOM_SENSE if idiom else 0)
                    facts = (marked, name, before, frequency, is_field(sense), offensive)
                    given[how][key].setdefault(headword, []).append(facts)
                    spellings[key].add(word)
                before += 1
    compound_fields = field_compounds(readings)
    words = {}
    for key, forms in spellings.items():
        # Names go after ordinary words only for a word that some sense writes in lower case.
        lower_case = key in forms and key not in names_first
        giving = [ways[key] for ways in given if ways.get(key)]
        only_offensive = {headword for way in giving for headword, facts in way.items()
                          if all(fact[-1] for fact in facts)}
        if only_offensive:
            offence.terms[key] = only_offensive
        if not offence.keeps(key):
            giving = [{headword: plain for headword, plain in (
                (headword, [fact for fact in facts if not fact[-1]])
                for headword, facts in way.items()) if plain} for way in giving]
            giving = [way for way in giving if way]
            if not giving:
                continue  # only derogatory, vulgar or slang senses give it
        candidates = {}
        for headword, facts in giving[0].items():
            steps = sense_steps(word_senses, key,
                                word_senses.matched_sense(key, english(readings, headword)))
            in_compound = key in compound_fields.get(headword, ())
            candidates[headword] = min(
                rank(marked, name and lower_case, name, sense, frequency, headword, steps,
                     field or in_compound)
                for marked, name, sense, frequency, field, _ in facts)
        ranked = bound_forms_after_words(
            sorted(candidates.items(), key=lambda item: (item[1], item[0])), frequencies)
        best_headword, best = ranked[0]
        if best[0] == MARKED or (best[2] and frequencies.get(best_headword, 0) < COMMON_CHARACTER):
            continue  # only marked senses or rare characters: no usual translation
        words[key] = (forms, ranked)
    return words


def derivation_ending(kind, word, base_kind, base):
    """How a word of WordNet part kind ("n", "a", "r") derived from base, of part base_kind,
    writes the base's Chinese (a format of it without its 的 or 地), or None when the base's sense
    does not carry over: also when the two begin differently (unmoving is no form of motion,
    multiphase none of phase)."""
    if word[:SHARED_BEGINNING] != base[:SHARED_BEGINNING]:
        return None
    if kind == "a" and base_kind == "n":
        return "{}的"  # religious: 宗教的
    if kind == "r" and base_kind == "a":
        return "{}地"  # quickly: 迅速地
    if kind == "a" and base_kind == "r" and word + "ly" == base:
        return "{}"  # mere: 仅仅 of merely
    if kind == "a" and base_kind == "v" and word.endswith(("able", "ible")):
        return "可{}的"  # identifiable: 可识别的
    if kind == "n" and base_kind == "v" and word.endswith(ACTION_NOUN_ENDINGS):
        return "{}"  # modification: 修改
    if kind == "n" and base_kind == "a" and word.endswith("ness"):
        return "{}"  # darkness: 黑暗
    return None


def read_irregular_forms(path):
    """{irregular form: [base forms]} of bwr-baseforms.tsv."""
    forms = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            if not line.startswith("#") and "\t" in line:
                word, bases = line.rstrip("\n").split("\t")
                forms[word] = bases.split(";")
    return forms


def inflection_bases(word, irregular):
    """The base forms that an inflected word may have: the irregular forms' or the regular ones
    of "-s", "-ed" and "-ing" (the look-up tries the same and more)."""
    if word in irregular:
        return irregular[word]
    bases = []
    for ending, replacements in (("ies", ("y",)), ("es", ("", "e")), ("s", ("",)),
                                 ("ied", ("y",)), ("ed", ("", "e")), ("ing", ("", "e"))):
        if word.endswith(ending) and len(word) > len(ending) + 2:
            stem = word[:-len(ending)]
            bases += [stem + replacement for replacement in replacements]
            if len(stem) > 2 and stem[-1] == stem[-2]:
                bases.append(stem[:-1])  # stopped: stop
            break
    return bases


def leaves_to_base(word, ranked, words, irregular, frequencies, nouns):
    """True when a base form of an inflected word lists a headword at least BASE_ADVANTAGE times
    as common (in jieba's dictionary) as the word's own best one, if that is rare (below
    RARE_HEADWORD), else FAR_MORE_COMMON times: the word then has no entry, and a look-up finds it
    through that base ("installed": 安装 of install, not 配用; "sworn": 发誓 of swear, not 结拜 of
    sworn brothers; "executed": 执行 of execute, not 受刑, to be executed). A noun in -ing (nouns:
    WordNet's) with a common headword keeps it: it is a word of its own, and its plural is looked
    up through it ("endings": 结尾 of ending; "programming": 编程)."""
    own = frequencies.get(ranked[0][0], 0)
    if own >= RARE_HEADWORD and word.endswith("ing") and word in nouns:
        return False
    advantage = BASE_ADVANTAGE if own < RARE_HEADWORD else FAR_MORE_COMMON
    for base in inflection_bases(word, irregular):
        if base in words and base != word:
            common = max(frequencies.get(headword, 0) for headword in chosen(words[base][1]))
            if common >= advantage * max(own, 1):
                return True
    return False


def read_wordnet_relations(folder):
    """{lower-case word: [(lower-case base, format, count, synset, own synset)]}: the words that
    WordNet derives a word from (derivation_ending), in WordNet's order, with how the word writes
    the base's Chinese, the synset of the base it is derived from, that of the word and how many
    of its headwords it gives (two; one from a synonym, whose later headwords may be of its other
    senses); the lower-case words whose most frequent sense is a name (China, August); and
    how WordNet writes each lower-case word ("Canadian")."""
    synset_words = {}
    glosses = {}
    capitalised = {}
    spellings = {}
    pointers = []
    for _, fields, gloss in synset_lines(folder):
        offset, kind = fields[0], fields[2].replace("s", "a")
        glosses[(offset, kind)] = gloss
        count = int(fields[3], 16)
        written = written_lemmas(fields)
        words = [word.lower() for word in written]
        synset_words[(offset, kind)] = words
        capitalised[(offset, kind)] = {word.lower() for word in written if word[0].isupper()}
        for word in written:
            # Lower case when some synset writes the word so, else as the first writes it.
            if word.islower() or word.lower() not in spellings:
                spellings[word.lower()] = word
        at = 4 + 2 * count
        for k in range(int(fields[at])):
            symbol, target, target_kind, numbers = fields[at + 1 + 4 * k:at + 5 + 4 * k]
            if symbol not in DERIVATION_POINTERS:
                continue
            source, goal = int(numbers[:2], 16), int(numbers[2:], 16)
            for word in [words[source - 1]] if source else words:
                if WORD.match(word):
                    target_key = (target, target_kind.replace("s", "a"))
                    pointers.append((word, kind, target_key, goal, symbol, offset))
    related = defaultdict(list)
    first_senses = read_first_senses(folder)
    # The adjectives whose most frequent sense pertains to a noun or is an attribute of one
    # ("western" of the West).
    pertaining = {word for word, kind, target, _, symbol, offset in pointers
                  if symbol in ("\\", "=") and kind == "a" and target[1] == "n" and
                  first_senses.get(word) == (offset, kind)}
    # An adverb's pointer to its adjective serves the adjective too (mere from merely).
    pointers += [(base, target[1], (offset, kind), 0, symbol, target[0])
                 for word, kind, target, _, symbol, offset in pointers
                 if symbol == "\\" and kind == "r"
                 for base in synset_words.get(target, []) if base + "ly" == word]
    for word, kind, target, goal, _, offset in pointers:
        goals = synset_words.get(target, [])
        for base in [goals[goal - 1]] if goal and goal <= len(goals) else goals:
            ending = derivation_ending(kind, word, target[1], base)
            if ending and ending.startswith("可") and \
                    not glosses.get((offset, kind), "").startswith(CAPABLE):
                continue  # advisable is no "can be advised"
            if ending is not None and base != word and \
                    all(known[:2] != (base, ending) for known in related[word]):
                related[word].append((base, ending, 2, target, (offset, kind)))
    # Then the synonyms whose most frequent sense is the word's: their Chinese is of that sense.
    for word, synset in first_senses.items():
        if not WORD.match(word):
            continue  # a lemma of several words: the phrase store's
        for other in synset_words.get(synset, []):
            if first_senses.get(other) != synset or other == word:
                continue
            if all(known[:2] != (other, "{}") for known in related[word]):
                related[word].append((other, "{}", 1, synset, synset))
    names_first = {word for word, synset in first_senses.items() if word in capitalised[synset]}
    return related, names_first, spellings, pertaining


def verb_headwords(verb, headwords, word_senses, readings):
    """The headwords that translate a verb sense of the word (not 大小 of size, 主任 of head)."""
    senses = word_senses.senses(verb)
    kept = []
    for headword in headwords:
        index = word_senses.matched_sense(verb, english(readings, headword))
        if index is not None and senses[index][0][1] == "v":
            kept.append(headword)
    return kept


def negated_participle(word, words, irregular, word_senses, readings, offence):
    """The Chinese of an adjective that is "un" and a participle, "not yet done" (未) as its verb
    says with 的: "unmodified" 未修改的, "unsupported" 未支持的; [] for another word."""
    if not word.startswith("un") or not word.endswith("ed"):
        return []
    for base in inflection_bases(word[2:], irregular):
        if base in words:
            plain = verb_headwords(base, offence.carried(word, base, [
                headword for headword, order in words[base][1]
                if is_plain(order) and len(headword) > 1]), word_senses, readings)
            return ["未" + headword + "的" for headword in plain[:2]]
    return []


def singular_noun(word, nouns):
    """The singular of a regular plural, a noun of four or more letters of WordNet's (nouns),
    else None; also None for a plural that WordNet lists on its own (physics, hives, species)."""
    if word in nouns or word.endswith("ss"):
        return None
    for ending, replacement in (("ies", "y"), ("s", ""), ("es", "")):
        singular = word[:-len(ending)] + replacement
        if word.endswith(ending) and len(singular) >= 4 and singular in nouns:
            return singular
    return None


def wordnet_nouns(folder, part="noun"):
    """The one-word lemmas of WordNet's index.noun (or of another part's index)."""
    with open(os.path.join(folder, "index." + part), encoding="latin-1") as index:
        return {line.split(" ", 1)[0] for line in index if not line.startswith(" ")}


def read_first_senses(folder):
    """{lower-case lemma: (offset, part letter)}: the synset of the lemma's most frequent sense by
    WordNet's tag counts (cntlist.rev), of equal counts the first part of speech (noun, verb,
    adjective, adverb) and the first sense."""
    counts = read_tag_counts(os.path.join(folder, "cntlist.rev"))
    best = {}
    for order, (part, letter) in enumerate((("noun", "n"), ("verb", "v"), ("adj", "a"),
                                            ("adv", "r"))):
        for lemma, offsets in read_index(os.path.join(folder, "index." + part)):
            for number, offset in enumerate(offsets, 1):
                key = (-counts.get((lemma, part, number), 0), order, number)
                if lemma not in best or key < best[lemma][0]:
                    best[lemma] = (key, (offset, letter))
    return {lemma: synset for lemma, (_, synset) in best.items()}


def written(ending, headword):
    """A base's headword as a derived word writes it (derivation_ending, ending): without the
    的 of an adjective, and an adverb without the 地 of one; a 地 that is part of a word stays
    (内地, Japan as Taiwan said under its rule: 内地的, not 内的)."""
    if headword.endswith("的") or headword.endswith("地") and ending.endswith("地"):
        headword = headword[:-1]
    return ending.format(headword)


def derived_headwords(word, words, related, word_senses, readings, offence):
    """The best headwords of two or more characters that a derived word takes from the first word
    it is derived from that has some, written as the derivation says; those that translate
    another sense of the base than the one the word is derived from last."""
    for base, ending, taken, synset, _ in related.get(word, []):
        if base not in words:
            continue
        _, ranked = words[base]
        plain = offence.carried(word, base, [headword for headword, order in ranked
                                             if is_plain(order) and len(headword) > 1])
        if ending.startswith("可"):
            plain = verb_headwords(base, plain, word_senses, readings)
        sense = word_senses.sense_index(base, synset)
        if sense is not None:
            plain.sort(key=lambda headword: word_senses.matched_sense(base, english(
                readings, headword)) not in (None, sense))
            if taken == 1 and offence.narrowed(word, base):
                plain = [headword for headword in plain if word_senses.matched_sense(
                    base, english(readings, headword)) in (None, sense)]
        if plain:
            return [written(ending, headword) for headword in plain[:taken]]
    return []


def part_of_sense(word_senses, word, english_senses):
    """The part of speech ("n", "v", "a", "r") of the WordNet sense of word that a headword of
    these English senses translates, or None when it translates none that can be told."""
    index = word_senses.matched_sense(word, english_senses)
    return None if index is None else word_senses.senses(word)[index][0][1]


def with_derived(word, ranked, words, related, word_senses, readings, frequencies, offence):
    """ranked (a word's own headwords, best first) with the best headword that its first
    derivation gives (derivation_ending: an adjective from its noun, a noun from its verb; not a
    synonym nor an adjective's adverb) put before the first own headword that it ranks before: as
    a headword of its own, with the base headword's frequency, the sense_steps of the word's sense
    that the derivation comes from and DERIVED_STEPS more ("physical": 物理的 of physics before
    皮肉, "skin and flesh"). ranked itself when it ranks before none."""
    for base, ending, taken, base_synset, synset in related.get(word, []):
        if base not in words or taken == 1 or base == word + "ly":
            continue  # a synonym, an adjective's adverb: the word's own come first
        # Not a headword of the base as another part of speech than the one the word is derived
        # from ("statement" of the verb state: not 国家, a nation).
        plain = offence.carried(word, base, [
            headword for headword, order in words[base][1]
            if is_plain(order) and len(headword) > 1 and
            part_of_sense(word_senses, base, english(readings, headword)) in
            (None, base_synset[1])])
        if not plain:
            continue
        steps = sense_steps(word_senses, word, word_senses.sense_index(word, synset))
        headword = written(ending, plain[0])
        order = rank(False, False, False, 0, frequencies.get(plain[0], 0), headword,
                     steps + DERIVED_STEPS)
        if any(known == headword for known, _ in ranked):
            return ranked
        for at, (_, known) in enumerate(ranked):
            if order < known:
                return ranked[:at] + [(headword, order)] + ranked[at:]
        return ranked
    return ranked


def read_supplement(path):
    """{lower-case word: [Chinese]} of en-zh-supplement.tsv."""
    words = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                word, chinese = line.rstrip("\n").split("\t")
                words[word.lower()] = chinese.split("；")
    return words


def read_judged_first_senses(path):
    """{lower-case word: Chinese} of en-zh-first-senses.tsv."""
    words = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                word, chinese = line.rstrip("\n").split("\t")[:2]
                words[word.lower()] = chinese
    return words


def put_first(explained, first_senses):
    """Puts the judged Chinese of each word of first_senses first in explained, the word's other
    Chinese after it in their order; returns the words changed."""
    changed = set()
    for word, chinese in first_senses.items():
        if word in explained and explained[word][1][0] != chinese:
            headword, listed = explained[word]
            others = [other for other in listed if other != chinese]
            explained[word] = (headword, [chinese] + others[:MAX_CHINESE - 1])
            changed.add(word)
    return changed


def american_spellings(folder):
    """{British spelling: American spelling}: a word of SCOWL's british-words and the first
    spelling by BRITISH_TO_AMERICAN that american-words or english-words (the words of both) list,
    all up to SCOWL_SIZE."""
    def words(kind):
        found = set()
        for name in os.listdir(folder):
            stem, _, size = name.rpartition(".")
            if stem == kind + "-words" and size.isdigit() and int(size) <= SCOWL_SIZE:
                with open(os.path.join(folder, name), encoding="latin-1") as listed:
                    found.update(line.strip() for line in listed if line.strip())
        return found

    british, american = words("british"), words("american") | words("english")
    mapping = {}
    for word in sorted(british):
        for old, new in BRITISH_TO_AMERICAN:
            at = word.find(old)
            while at >= 0 and word not in mapping:
                candidate = word[:at] + new + word[at + len(old):]
                if candidate in american:
                    mapping[word] = candidate
                at = word.find(old, at + 1)
    return mapping


HEADER = """\
# English-Chinese dictionary inverted from CC-CEDICT (https://cc-cedict.org) by
# data/tools/make_en_zh_cedict.py from zh-en-cedict.tsv, with the phonetics of the CMU pronouncing
# dictionary, words derived by WordNet 3.0, British spellings of SCOWL and the hand-written words of
# en-zh-supplement.tsv; do not edit by hand.
# CC-CEDICT is licensed under the Creative Commons Attribution-ShareAlike 4.0 International
# License (CC-CEDICT-LICENSE), and so is this file.
@name	英汉词典 (CC-CEDICT 反查)
@description	由 CC-CEDICT 的英文释义反查所得的汉语词语（CC BY-SA 4.0）；CMU 发音词典的音标
@type	1
@class	1
"""


def main(arguments):
    if not 1 <= len(arguments) <= 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = arguments[0]
    wordnet = arguments[1] if len(arguments) > 1 else WORDNET
    scowl = arguments[2] if len(arguments) > 2 else SCOWL
    frequencies = word_frequencies(arguments[3] if len(arguments) > 3 else JIEBA_DICT)
    readings = read_chinese_english(os.path.join(folder, "zh-en-cedict.tsv"))
    related, names_first, spellings, pertaining = read_wordnet_relations(wordnet)
    word_senses = WordSenses(wordnet)
    nouns = wordnet_nouns(wordnet)
    adjectives = wordnet_nouns(wordnet, "adj")
    offence = Offence(offensive_wordnet_senses(wordnet), word_senses, readings)
    words = invert(readings, frequencies, names_first, word_senses, offence)
    irregular = read_irregular_forms(os.path.join(folder, "bwr-baseforms.tsv"))
    to_base = {word for word, entry in words.items()
               if leaves_to_base(word, entry[1], words, irregular, frequencies, nouns)}
    words = {word: entry for word, entry in words.items() if word not in to_base}
    american = american_spellings(scowl)
    # A British spelling has the senses of its American one, also as the base of derived words.
    for word, spelling in american.items():
        if spelling in words:
            words[word] = ({word}, words[spelling][1])

    # Chinese does not mark the number: a noun that gets no Chinese otherwise takes its plural's
    # (设施 "facilities": facility), if some sense writes that in lower case (not Kansas: Kansa).
    plurals = {singular_noun(key, nouns): key for key, (forms, _) in words.items() if key in forms}
    plurals.pop(None, None)
    explained = {}  # lower-case word -> (headword, [Chinese])
    derived = 0
    # A word left to its base takes nothing from its synonyms either ("works": not 植物 of plant).
    negatable = {word for word in adjectives if word.startswith("un") and word.endswith("ed")}
    for key in (set(words) | set(related) | set(plurals) | negatable) - to_base:
        own = words.get(key)
        listed = chosen(own[1]) if own else []
        strong = own and any(is_plain(order) and len(headword) > 1 for headword, order in own[1])
        # An adjective whose most frequent sense pertains to a noun takes the noun's Chinese with
        # 的 first: its own headwords are mostly of its rarer uses as a noun or of one narrow use
        # ("western": 西方的, not 西部片; "physical": 物理的, not 皮肉).
        if key in pertaining:
            strong = False
        # A participle is found through its verb, which the look-up tries; a plural that WordNet
        # lists on its own is a word of its own (glasses).
        participle = key.endswith(("ed", "ing")) and any(
            base in words for base in inflection_bases(key, irregular))
        if not strong and not participle:
            extra = [h for h in derived_headwords(key, words, related, word_senses, readings,
                                                  offence) if h not in listed]
            if extra:
                derived += 1
                listed = (extra + listed)[:MAX_CHINESE]
        elif own and not participle:
            ranked = with_derived(key, own[1], words, related, word_senses, readings, frequencies,
                                  offence)
            if ranked is not own[1]:
                derived += 1
                listed = chosen(ranked)
        if not strong and key in adjectives:
            negated = negated_participle(key, words, irregular, word_senses, readings, offence)
            listed = (negated + listed)[:MAX_CHINESE]
        if not listed and key in plurals:
            plural = words[plurals[key]][1]
            carried = offence.carried(key, plurals[key], [headword for headword, _ in plural])
            listed = chosen([(headword, order) for headword, order in plural
                             if headword in carried])
        if not listed:
            continue
        forms = own[0] if own else {spellings.get(key, key)}
        explained[key] = (key if key in forms else sorted(forms)[0], listed)
    # The hand-written words that CC-CEDICT and WordNet give no Chinese.
    supplemented = 0
    for word, listed in read_supplement(os.path.join(folder, "en-zh-supplement.tsv")).items():
        if word not in explained:
            explained[word] = (spellings.get(word, word), listed)
            supplemented += 1
    # The first senses judged by hand for the texts the dictionary is read with, before a British
    # spelling takes its American one's Chinese and again after, for a British spelling judged on
    # its own.
    first_senses = read_judged_first_senses(os.path.join(folder, "en-zh-first-senses.tsv"))
    # Not one that only derogatory, vulgar or slang senses give the word (Offence).
    first_senses = {word: chinese for word, chinese in first_senses.items()
                    if offence.keeps(word) or chinese not in offence.terms.get(word, ())}
    judged = put_first(explained, first_senses)
    british = 0
    for word, spelling in american.items():
        if spelling in explained:
            explained[word] = (word, explained[spelling][1])
            british += 1
    judged |= put_first(explained, first_senses)

    lexicon = read_lexicon()
    lines = []
    with_phonetic = 0
    for headword, listed in explained.values():
        phonetic = ""
        # A British spelling is said as its American one, which the lexicon knows more often.
        for spelling in (headword, american.get(headword.lower(), headword)):
            if not phonetic and spoken(spelling) in lexicon:
                phonetic = pronunciation(lexicon[spoken(spelling)], "nil")
                with_phonetic += 1
        lines.append((english_sort_key(headword),
                      f"{headword}\t{phonetic}\t<解释>{'；'.join(listed)}</解释>"))
    lines.sort()
    with open(os.path.join(folder, "en-zh-cedict.tsv"), "w", encoding="utf-8",
              newline="\n") as out:
        out.write(HEADER)
        for _, line in lines:
            out.write(line + "\n")
    print(f"en-zh-cedict.tsv: {len(lines)} words, {with_phonetic} with a phonetic, "
          f"{derived} with derived headwords, {british} British spellings, "
          f"{supplemented} from the supplement, {len(judged)} first senses judged")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
