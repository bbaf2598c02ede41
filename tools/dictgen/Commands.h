#pragma once

#include "platform/base/text/String.h"

#include <memory>
#include <string>

class CChineseOrder;

// The four builds of the dictionary builder, each from one text source to one file. Paths are
// code page 936; messages are UTF-8 and name the source line at fault.
namespace dictgen {

// A ".dic" dictionary from a source of directives (@name, @type required; @description, @class,
// @version "major.minor", @value optional) and lines "headword<TAB>phonetic<TAB>explanation":
// the explanation in the tag form, the phonetic empty or in IPA (converted with the table at
// ipaTable). A Chinese-keyed type (2 or 3) keeps its phonetics (pinyin) as written and is sorted
// with the sort keys of the sort-key dictionary at sortKeys, which it then needs.
bool BuildDictionaryFile(const CString& source, const CString& output, const CString& sortKeys,
                         const CString& ipaTable, std::string& error);

// The sort-key dictionary "scp.sdc" (type 0, class 1 unless @class says otherwise) from lines
// "character<TAB>sort key", each character one two-byte character of code page 936.
bool BuildSortKeyFile(const CString& source, const CString& output, std::string& error);

// The irregular-form table "bwr.sdc" from lines "word<TAB>base forms" (";"-separated).
bool BuildIrregularFormFile(const CString& source, const CString& output, std::string& error);

// The lexicon "lexicon.dat" (CWordLexicon) from lines "word<TAB>classes<TAB>phonetic": the
// classes letters of "nvar", the phonetic empty or in IPA (converted with the table at ipaTable).
// Refuses a word listed twice (without regard to case).
bool BuildLexiconFile(const CString& source, const CString& output, const CString& ipaTable,
                      std::string& error);

// The phrase store "rgp.sdc" at output and its index beside it (output with "sdx" for its last
// three characters) from a source of directives (@name required; @description, @version
// "major.minor", @value optional) and one English phrase per line.
bool BuildPhraseFile(const CString& source, const CString& output, std::string& error);

// An empty English-Chinese user dictionary named name in folder (which ends with a separator):
// "<name>.udic" and its index "<name>.udix", as the program creates them. Refuses to overwrite.
bool BuildEmptyUserDictionary(const CString& folder, const CString& name, std::string& error);

// The sort keys of the sort-key dictionary at path, as the engine builds them. Refuses a
// Chinese-keyed file, whose own order would need the keys it holds.
bool LoadSortKeys(const CString& path, std::unique_ptr<CChineseOrder>& order, std::string& error);

} // namespace dictgen
