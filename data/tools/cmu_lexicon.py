"""The CMU pronouncing dictionary as Festival's lexicon "cmudict-0.4.out" ships it (Debian's
festlex-cmu), read into IPA as the hand-written sources write it (General American:
"ɑ æ ʌ/ə ɔ aʊ aɪ ɛ ɝ/ɚ eɪ ɪ i oʊ ɔɪ ʊ u", stressed "ah" and "er" as "ʌ" and "ɝ").

The lexicon marks each syllable stressed or not, without telling primary from secondary stress.
A word of one syllable gets no mark. Of a longer word's stressed syllables the primary one is:

- the last, when the final syllable is stressed and the word ends in one of FINAL_STRESS
  ("Japanese", "afternoon", "kangaroo", "cigarette", "magazine");
- the last, when the word ends in one of the endings of PRE_SUFFIX_STRESS, which put the stress
  on the syllable before them ("organization", "electricity", "economic", "Indonesia");
- otherwise the first ("aardvark", "notebook"): the lexicon cannot tell, and the first is where
  English puts it in compounds and in most words of two stressed syllables.

The other stressed syllables get the secondary mark. Words are looked up without apostrophes, as
the lexicon writes them ("oclock").
"""

import re

CMU_LEXICON = "/usr/share/festival/dicts/cmu/cmudict-0.4.out"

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

# Endings that take the primary stress when their syllable is stressed.
FINAL_STRESS = ("ese", "ee", "teen", "eer", "ette", "oon", "oo", "ique", "esque", "aire", "ine")
# Endings that put the primary stress on the stressed syllable before them.
PRE_SUFFIX_STRESS = (
    "tion", "tions", "sion", "sions", "cian", "cians", "tian", "ic", "ics", "ical", "ically",
    "ional", "ity", "ities", "ial", "ially", "ian", "ians", "ia", "ious", "iously", "eous", "uous",
)


def primary_stress(word, syllables):
    """The index of the syllable that takes the primary stress, among [(phones, stressed)];
    None when no syllable is stressed."""
    stressed = [i for i, (_, stress) in enumerate(syllables) if stress]
    if not stressed:
        return None
    word = word.lower()
    if stressed[-1] == len(syllables) - 1 and word.endswith(FINAL_STRESS):
        return stressed[-1]
    if word.endswith(PRE_SUFFIX_STRESS):
        return stressed[-1]
    return stressed[0]


def ipa(word, syllables):
    """IPA of a pronunciation given as [(phones, stressed)]; None when a phone is unknown."""
    primary = primary_stress(word, syllables)
    out = ""
    for i, (phones, stress) in enumerate(syllables):
        if len(syllables) > 1 and stress:
            out += "ˈ" if i == primary else "ˌ"
        for phone in phones:
            table = STRESSED if stress else UNSTRESSED
            symbol = table.get(phone) or PHONES.get(phone)
            if symbol is None:
                return None
            out += symbol
    return out


def read_lexicon(path=CMU_LEXICON):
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
            transcription = ipa(word, syllables) if syllables else None
            if transcription:
                entries.setdefault(word, []).append((tag, transcription))
    return entries


def pronunciation(choices, tag):
    """Of a word's pronunciations, the one for the part of speech tag, else the one without a
    part of speech, else the first."""
    for wanted in (tag, "nil"):
        for candidate, transcription in choices:
            if candidate == wanted:
                return transcription
    return choices[0][1]


def spoken(word):
    """The key of a written word in the lexicon."""
    return word.lower().replace("'", "")
