#pragma once

#include "platform/base/text/FoldedHashSlots.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// What the look-ups know of English words besides the dictionaries, from the installation's
// "lexicon.dat": the word classes of a word as a base form, which decide the suffixes that may be
// cut to reach it (a noun takes "-s", not "-est": "rivest" is not a form of the verb "rive"), and
// the pronunciation of an inflected form, which is its own and not its base's ("sought", "glued").
//
// File: ASCII lines "word<TAB>classes<TAB>phonetic", each ending in a line feed; classes are
// letters of "nvar" (noun, verb, adjective, adverb), the phonetic is in the codes of the phonetic
// font; either may be empty. A word is listed once (without regard to case). The file is read and
// hashed at the first look-up, not when the program starts: a start looks nothing up.
class CWordLexicon {
public:
    // The word classes, as bits.
    static constexpr unsigned kNoun = 1;
    static constexpr unsigned kVerb = 2;
    static constexpr unsigned kAdjective = 4;
    static constexpr unsigned kAdverb = 8;
    static constexpr unsigned kAnyClass = kNoun | kVerb | kAdjective | kAdverb;

    // Name of the file in the installation folder.
    static constexpr const char* kFileName = "lexicon.dat";

    // Path := folder, a "/" unless it ends with "/" or "\", and "lexicon.dat"; the lexicon is
    // emptied, and the file is read as Load reads it at the first look-up.
    void SetFolder(const CString& folder);
    const CString& GetPath() const { return m_strPath; }

    // Reads the file now. A missing file leaves the lexicon empty and is no failure: the look-ups
    // then work as they did without it. False when the file cannot be read or a line is not of
    // the form above; the lexicon is empty then.
    bool Load();
    // As Load, from the file's bytes.
    bool LoadFromBytes(std::string bytes);

    bool IsEmpty() const;
    // The classes of word (bits above), without regard to case; 0 when the lexicon lacks it.
    unsigned ClassesOf(const CString& word) const;
    // The phonetic of word itself; empty when the lexicon has none.
    CString PhoneticOf(const CString& word) const;

    // The classes a base form may have to be reached from word by the suffix that
    // CWordEntry::ReduceInflection cuts from it: "-s" a noun or a verb, "-ed" and "-ing" a verb,
    // "-er" and "-est" an adjective or an adverb; any class for the other endings.
    static unsigned BaseClassesOfSuffix(std::string_view word);
    // Whether base may be reached from word by its suffix: the lexicon lacks base, or base has a
    // class that the suffix allows.
    bool AllowsBase(std::string_view word, const CString& base) const;

private:
    struct Entry {
        std::uint32_t word;     // offset of the NUL-terminated word in m_text
        std::uint32_t phonetic; // offset of the NUL-terminated phonetic in m_text
        unsigned classes;
    };

    const Entry* Find(const CString& word) const;
    // Reads the file when SetFolder left it to be read, and hashes the words; once, however many
    // threads look up.
    void Prepare() const;
    bool Parse(std::string bytes) const;
    bool ReadFile() const;

    CString m_strPath;
    bool m_bFilePending = false; // SetFolder named a file that Prepare reads
    // Filled once by Load, LoadFromBytes or Prepare, and only read afterwards.
    mutable std::string m_text; // the file with its tabs and line feeds turned into NULs
    mutable std::vector<Entry> m_entries;
    mutable std::unique_ptr<std::once_flag> m_prepared = std::make_unique<std::once_flag>();
    mutable FoldedHashSlots m_slots;
};
