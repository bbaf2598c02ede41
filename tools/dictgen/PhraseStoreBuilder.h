#pragma once

#include "engine/stores/StoreHeader.h"
#include "platform/base/text/String.h"

#include <string>
#include <vector>

// Builds the phrase store ("rgp.sdc" and its index "rgp.sdx") that CPhraseFile reads.
namespace dictgen {

// A phrase of the source (code page 936), with its source line for messages.
struct PhraseSourceEntry {
    CString phrase;
    int line = 0;
};

// Writes the data file at dataPath (header, then one record per key: the scrambled key and its
// flag byte) and its index beside it (the data path less its last three characters, plus "sdx").
// Every phrase is stored lower-cased with single spaces between its words (type 2: its two-byte
// characters without separator), flagged as a whole phrase; its first two words are stored too,
// their flag counting the words of the longest phrase that begins with them, since every look-up
// starts from two words. Fails, naming the line, for a phrase of fewer than two words, more than
// 127 words or more than 210 bytes, a control character, a byte that would scramble into a space
// or NUL, or two keys that the store's comparator cannot tell apart. The result is checked by
// reading every key back through the index; a store that fails is removed.
bool BuildPhraseStore(const StoreHeader& header, const std::vector<PhraseSourceEntry>& phrases,
                      const CString& dataPath, std::string& error);

} // namespace dictgen
