#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <string_view>
#include <vector>

// The table that turns IPA transcriptions into the phonetic codes stored in dictionaries (the
// character codes of the phonetic font). It is read from resources/phonetic/ipa-codes.tsv, which
// the font recipe reads too.
namespace dictgen {

class IpaTable {
public:
    // Reads the table (rows "code<TAB>IPA<TAB>description"); false with a message naming the line
    // when a row is malformed, a code is not one of the font's codes or an IPA spelling repeats.
    bool Load(const CString& path, std::string& error);
    bool Parse(std::string_view utf8, std::string& error);

    // Converts a transcription: the longest IPA spelling of the table at each place gives its
    // code; lower-case ASCII letters, the blank, "-", "(", ")" and "." stand for themselves.
    // False with error naming the first character that is neither.
    bool Convert(std::string_view ipa, CString& codes, std::string& error) const;

    // Codes the table may use: the characters of the font's code text, and lower-case letters.
    static bool IsFontCode(char code);

private:
    struct Row {
        std::string ipa; // UTF-8
        char code;
    };
    std::vector<Row> m_rows; // longest spelling first
};

} // namespace dictgen
