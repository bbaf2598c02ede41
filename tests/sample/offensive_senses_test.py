#!/usr/bin/python3
"""The rule of data/tools/make_en_zh_cedict.py that keeps derogatory, vulgar and slang terms out
of the English-Chinese explanations, on small tables of senses: which senses a remark marks, which
headwords a word keeps (also a word that is itself such a word), what a word takes through
another, and check_names.py on the same table.

Usage: offensive_senses_test.py DATA_TOOLS_FOLDER
"""

import sys
import unittest


class FakeSenses:
    """WordNet senses for the table: {lemma: [(synset, count)]} and {(lemma, English): index}."""

    def __init__(self, senses=None, matched=None):
        self._senses = senses or {}
        self._matched = matched or {}

    def senses(self, lemma):
        return self._senses.get(lemma, [])

    def matched_sense(self, lemma, english):
        return self._matched.get((lemma, english))


# Readings as read_chinese_english gives them: {headword: [(pinyin, [sense])]}.
READINGS = {
    "韩国": [("Hánguó", ["South Korea", "Korea"])],
    "棒子国": [("Bàngziguó", ["(derog.) Korea, esp. South Korea"])],
    "美国": [("Měiguó", ["United States", "USA", "US"])],
    "丑国": [("Chǒuguó", ["(slang) United States", "USA", "US"])],
    "小日本": [("xiǎoRìběn", ["(derog.) Japanese person", "Jap"])],
    "东洋鬼": [("Dōngyángguǐ", ["Jap", "Nip"])],
    "笨蛋": [("bèndàn", ["(mild insult) fool", "idiot", "(playful) silly person"])],
    "傻瓜": [("shǎguā", ["idiot", "fool"])],
    "卧槽": [("wòcáo", ["(Internet slang) (substitute for 我肏[wǒcào]) fuck", "WTF"])],
    "鸭子": [("yāzi", ["duck", "male prostitute (slang)"])],
    "异世界": [("yìshìjiè", ["(ACG) isekai", "otherworld"])],
    "蛮夷": [("mányí", ["common term for non-Han peoples in former times, not exclusively "
                        "derogatory", "barbarian (non-derogatory)"])],
    "鸡巴": [("jība", ["dick", "penis (vulgar)"])],
}
DICK = {"dick": [(("10011785", "n"), 5), (("05526713", "n"), 1)]}
MARKED = {"jap": {("09718652", "n")}, "dick": {("05526713", "n")}}


class OffensiveSensesTest(unittest.TestCase):
    def test_remarks_mark_their_senses_and_those_an_opening_one_leads(self):
        cases = [
            (["(slang) United States", "USA", "US"], [True, True, True]),
            (["(slang) lesbian", "(coll.) Labrador retriever"], [True, False]),
            (["duck", "male prostitute (slang)"], [False, True]),
            (["(Tw) (vulgar) cunt", "(slang) to fuck around with",
              "(used as an intensifier) fucking"], [True, True, False]),
            (["(often derog.) foreigner", "outsider"], [True, True]),
            (["(mild insult) fool", "idiot", "(playful) silly person"], [True, True, False]),
            (["(ACG) another world"], [True]),
            (["(taboo curse) damn it!", "fucking"], [True, True]),
            (["barbarian (non-derogatory)"], [False]),
            (["common beet (Beta vulgaris)", "(military) offensive"], [False, False]),
            (["(literary) to dwell", "to live"], [False, False]),
        ]
        for senses, marked in cases:
            with self.subTest(senses=senses):
                self.assertEqual(make.offensive_senses(senses), marked)

    def invert(self, marked=None):
        offence = make.Offence(MARKED if marked is None else marked, FakeSenses(), READINGS)
        words = make.invert(READINGS, {}, set(), FakeSenses(), offence)
        return {key: [headword for headword, _ in ranked] for key, (_, ranked) in words.items()}, \
            offence

    def test_a_word_keeps_only_headwords_that_some_plain_sense_gives_it(self):
        words, offence = self.invert()
        cases = [
            ("korea", ["韩国"]),
            ("usa", ["美国"]),
            ("us", ["美国"]),
            ("idiot", ["傻瓜"]),  # 笨蛋: "(mild insult) fool; idiot"
            ("fool", ["傻瓜"]),
            ("duck", ["鸭子"]),  # the slang is of its other sense
            ("wtf", None),  # only slang gives it: left out
            ("otherworld", None),  # fandom slang
            ("barbarian", ["蛮夷"]),
            # Words that are themselves such words (WordNet) keep theirs.
            ("jap", ["东洋鬼", "小日本"]),
            ("dick", ["鸡巴"]),
        ]
        for word, listed in cases:
            with self.subTest(word=word):
                self.assertEqual(sorted(words[word]) if word in words else None,
                                 sorted(listed) if listed else None)
        self.assertEqual(offence.terms["korea"], {"棒子国"})
        self.assertEqual(offence.terms["jap"], {"小日本"})

    def test_without_wordnet_marking_the_slur_is_dropped_too(self):
        words, _ = self.invert(marked={})
        self.assertEqual(words["jap"], ["东洋鬼"])

    def test_a_word_takes_no_such_headword_through_another(self):
        # gumshoe is a synonym of dick (a detective); 鸡巴 translates dick's obscene sense.
        senses = FakeSenses(DICK, {("dick", "dick; penis (vulgar)"): 1})
        offence = make.Offence(MARKED, senses, READINGS)
        offence.terms["jap"] = {"小日本"}
        cases = [
            ("gumshoe", "dick", ["鸡巴"], []),
            ("dick", "dick", ["鸡巴"], ["鸡巴"]),  # the word itself: kept
            ("japs", "jap", ["东洋鬼", "小日本"], ["东洋鬼"]),
        ]
        for word, base, headwords, carried in cases:
            with self.subTest(word=word):
                self.assertEqual(offence.carried(word, base, headwords), carried)

    def test_a_derived_word_keeps_a_di_that_is_part_of_a_word(self):
        cases = [("{}的", "内地", "内地的"), ("{}的", "北方的", "北方的"), ("{}地", "迅速的", "迅速地"),
                 ("{}地", "特地", "特地"), ("{}", "黑暗的", "黑暗")]
        for ending, headword, derived in cases:
            with self.subTest(headword=headword):
                self.assertEqual(make.written(ending, headword), derived)

    def test_the_check_of_names_finds_the_marked_headwords(self):
        names = {"korea", "usa", "jap"}
        explained = {"Korea": ["韩国", "棒子国"], "USA": ["美国", "丑国"], "Jap": ["小日本"],
                     "Korean": ["棒子国的"], "duck": ["鸭子"]}
        failures = check.check(READINGS, explained, names | {"korean"}, {"jap"})
        self.assertEqual(failures, [("Korea", ["棒子国"]), ("Korean", ["棒子国的"]),
                                    ("USA", ["丑国"])])
        self.assertEqual(check.check(READINGS, {"Korea": ["韩国"], "USA": ["美国"]}, names,
                                     set()), [])


if __name__ == "__main__":
    sys.path.insert(0, sys.argv.pop(1))
    import check_names as check  # noqa: E402
    import make_en_zh_cedict as make  # noqa: E402
    unittest.main()
