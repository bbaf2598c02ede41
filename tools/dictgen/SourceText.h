#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <string_view>
#include <vector>

// The text sources of the dictionary builder: UTF-8 lines of tab-separated fields.
//
//   # a comment (a line whose first character is "#")
//   @name<TAB>English-Chinese            a directive: "@", a key, a tab, a value
//   apple<TAB>ˈæpl<TAB><解释>苹果</解释>   a data line
//
// Blank lines are skipped; a UTF-8 byte order mark and a carriage return before each line feed
// are ignored. In every field "\n" stands for a line feed, "\t" for a tab, and a backslash before
// any other character for that character ("\\", "\#" for a headword that begins with "#").
namespace dictgen {

// A line of a source, with its number (from 1) for messages.
struct SourceLine {
    int number = 0;
    std::vector<std::string> fields; // UTF-8, escapes resolved
};

struct SourceText {
    std::vector<SourceLine> directives; // fields: the key (without "@") and the value
    std::vector<SourceLine> lines;      // data lines
};

// Splits a source into directives and data lines; on failure error names the line.
bool ParseSource(std::string_view utf8, SourceText& source, std::string& error);
// Reads the file at path (code page 936) and parses it.
bool LoadSource(const CString& path, SourceText& source, std::string& error);

// UTF-8 to code page 936, refusing what the code page cannot hold: on failure error names the
// character (or says that the UTF-8 is malformed).
bool ToCp936(std::string_view utf8, CString& text, std::string& error);

// The UTF-8 sequences of a text, one code point each; false for malformed UTF-8.
bool SplitCodePoints(std::string_view utf8, std::vector<std::string_view>& codePoints,
                     std::vector<char32_t>* values = nullptr);

} // namespace dictgen
