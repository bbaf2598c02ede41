#pragma once

#include <string>
#include <string_view>

// The phonetic codes of the dictionaries (the characters the phonetic font "ReZuredoro" draws as
// IPA symbols) written out as IPA, for text that leaves the programs without that font: plain-text
// files and exports.

// The code table the font is made from (resources/phonetic/ipa-codes.tsv), carried by the programs.
std::string_view PhoneticCodeTable();

// The UTF-8 IPA of a phonetic in codes: every phonetic code becomes the symbol of the table's first
// row that names it ("hE'lEJ" gives "həˈləʊ", "frB~s" "frɑ̃s"); other characters stay.
std::string PhoneticCodesToIpa(std::string_view codes);
