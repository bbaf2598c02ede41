#pragma once

#include "engine/manager/DictManager.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace coverage {

// The words of an English text as the word analysis cuts them with hyphens and apostrophes
// joining words: bracketed remarks and non-ASCII bytes are dropped first; a word is ASCII letters,
// hyphens and apostrophes that begins with a letter; the endings 're, 've, 'll, 's, 'm and 'd are
// split off and, being no words of their own, left out.
std::vector<std::string> EnglishWords(std::string_view text);

struct Coverage {
    std::size_t words = 0; // every occurrence counts
    std::size_t found = 0;
    std::map<std::string, std::size_t> missing; // lower case, with its occurrences

    double Share() const {
        return words == 0 ? 1.0 : static_cast<double>(found) / static_cast<double>(words);
    }
};

// Looks every word up, with its base forms, in the groups (English direction) and counts the
// words that some dictionary of them finds. Each distinct word is looked up once.
Coverage MeasureCoverage(CDictManager& manager, const CDictGroupPtrArray& groups,
                         const std::vector<std::string>& words);

} // namespace coverage
