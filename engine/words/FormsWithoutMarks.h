#pragma once

class CSpecialBaseWordTable;
class CWordEntry;
class CWordLexicon;

// A word with accents that no form of it explains is looked up without them ("caf\xA8\xA6",
// "cafe"): that form joins the entry's base forms, followed by its own inflection bases (the
// irregular-form table's, else the suffix rules' that the lexicon allows) when inflections is
// set. CDictManager's FindBaseForms ends with it; look-ups without base forms add the form alone.
void AddFormsWithoutMarks(const CSpecialBaseWordTable* irregular, const CWordLexicon* lexicon,
                          CWordEntry& entry, bool inflections);
