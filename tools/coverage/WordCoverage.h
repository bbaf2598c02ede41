#pragma once

#include "engine/manager/DictManager.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace coverage {

// Loads the installation at folder as the programs do ("quorin.cfg"), with silent voices so that
// loading needs no sound device; a failure is said on standard error under the program's name.
bool LoadSilentInstallation(CDictManager& manager, const char* folder, const char* program);

// The words of an English text (UTF-8) as the word analysis cuts them with hyphens and
// apostrophes joining words: bracketed remarks and non-ASCII characters are dropped first, but a
// typographic apostrophe between letters, which is read as '\''; a word is ASCII letters, hyphens
// and apostrophes that begins with a letter; the endings 're, 've, 'll, 's, 'm and 'd are split
// off and, being no words of their own, left out.
std::vector<std::string> EnglishWords(std::string_view text);
// The words inside the text's remarks, cut alike: those that EnglishWords leaves out.
std::vector<std::string> WordsInRemarks(std::string_view text);

// What the look-ups of a text's words found, counted over every occurrence. The first hit is the
// one that the word lists and the annotation show.
struct Coverage {
    std::size_t words = 0;
    std::size_t found = 0;          // some dictionary explains the word
    std::size_t firstInChinese = 0; // the first hit's explanation holds a Chinese character
    std::size_t phoneticKnown = 0;  // some hit has a phonetic
    std::size_t firstWithPhonetic = 0;
    std::vector<std::size_t> remarkBytes; // the remark of each found word, by its annotation style
    std::map<std::string, std::size_t> missing;      // lower case, with its occurrences
    std::map<std::string, std::size_t> notInChinese; // found, but the first hit is not in Chinese

    double Share() const { return Ratio(found, words); }
    double ChineseShare() const { return Ratio(firstInChinese, found); }
    double PhoneticShare() const { return Ratio(firstWithPhonetic, phoneticKnown); }
    // The remark length that share (0 to 1) of the found words' remarks do not exceed.
    std::size_t RemarkBytesAt(double share) const;

private:
    static double Ratio(std::size_t part, std::size_t whole) {
        return whole == 0 ? 1.0 : static_cast<double>(part) / static_cast<double>(whole);
    }
};

// Looks every word up, with its base forms, in the groups (English direction) as the annotation
// does and counts the words that some dictionary of them finds, those whose first hit is in
// Chinese and those with a phonetic; the remark of a hit is built by the annotation style of its
// group (none counted when the group has none). Each distinct word is looked up once.
Coverage MeasureCoverage(CDictManager& manager, const CDictGroupPtrArray& groups,
                         const std::vector<std::string>& words);

} // namespace coverage
