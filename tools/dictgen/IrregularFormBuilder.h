#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <vector>

// Builds the irregular-form table "bwr.sdc" that CSpecialBaseWordTable reads.
namespace dictgen {

// An irregular word and its base forms (";"-separated), code page 936, with its source line.
struct IrregularForm {
    CString word;
    CString baseForms;
    int line = 0;
};

// The file's bytes: the pairs sorted by word without regard to case, as base forms "#" word
// tokens, scrambled with the table's key. Fails, naming the line, for an empty word or base
// forms, a "#" in either (it separates the tokens), or a word listed twice (without regard to
// case). The result is checked by loading it the way the engine does.
bool BuildIrregularFormTable(std::vector<IrregularForm> forms, std::string& bytes,
                             std::string& error);

} // namespace dictgen
