#pragma once

#include <string_view>
#include <vector>

// The keys of the phonetic key chart: the codes of the phonetic font "ReZuredoro", each of which
// the font draws as the IPA symbol the code stands for.
namespace dictui {

// The codes of a phonetic code table (rows "code<TAB>IPA<TAB>description", "#" comments, a
// backslash taking the next character literally), each once, in the order of their first rows.
std::vector<char> PhoneticChartKeys(std::string_view table);

// The table the programs carry (resources/phonetic/ipa-codes.tsv, the one the font is made from).
std::string_view PhoneticCodeTable();

} // namespace dictui
