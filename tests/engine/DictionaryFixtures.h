#pragma once

#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictCodec.h"
#include "platform/base/text/String.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

// Dictionaries for the tests, written by the dictionary builder's own writer.
namespace dictionary_fixtures {

// Writes a dictionary of the entries (sorted by the writer) into folder; returns its path.
inline CString WriteDictionary(const TestFolder& folder, const std::string& fileName,
                               std::int32_t type, std::int32_t dictClass,
                               const std::vector<dictgen::DictSourceEntry>& entries,
                               const CChineseOrder* chineseOrder = nullptr) {
    DictCodec::DictHeader header;
    header.name = CString(fileName);
    header.description = "test dictionary";
    header.type = type;
    header.dictClass = dictClass;
    header.version = (2 << 16) | 5;
    header.headerValue = 7;
    const CString path(folder.Prefix() + fileName);
    std::string error;
    EXPECT_TRUE(dictgen::WriteDictionary(path, header, entries, chineseOrder, error)) << error;
    return path;
}

// The i-th English headword: "k" and consonant letters, so that the word plus "s" reduces to it.
inline CString EnglishWord(size_t i) {
    static constexpr char kLetters[] = "bcdfghjklmnpqrtvwxz";
    constexpr size_t kBase = sizeof kLetters - 1;
    std::string word = "k";
    for (int digit = 0; digit < 3; ++digit) {
        word += kLetters[i % kBase];
        i /= kBase;
    }
    return CString(word);
}

// Characters for Chinese headwords: lead bytes 0xB0..0xF7, trail bytes 0xA1..0xD7 (so that a
// trail byte taken as a lead byte never reaches the sort-keyed range).
inline std::vector<CString> ChineseCharacters() {
    std::vector<CString> characters;
    for (unsigned lead = 0xB0; lead <= 0xF7; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xD7; ++trail) {
            characters.emplace_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    return characters;
}

// Sort keys for ChineseCharacters(): the characters below lead byte 0xD8 first, in code order,
// then those of lead byte 0xD8 and above in reverse code order. Characters that only the keys
// order come out reversed, so a dictionary sorted without the keys cannot be searched with them.
inline std::vector<dictgen::DictSourceEntry> ReversingSortKeys() {
    std::vector<CString> characters = ChineseCharacters();
    std::vector<CString> ordered;
    for (const CString& c : characters) {
        if (static_cast<unsigned char>(c[0]) < 0xD8) {
            ordered.push_back(c);
        }
    }
    for (auto c = characters.rbegin(); c != characters.rend(); ++c) {
        if (static_cast<unsigned char>((*c)[0]) >= 0xD8) {
            ordered.push_back(*c);
        }
    }
    std::vector<dictgen::DictSourceEntry> keys;
    for (size_t i = 0; i < ordered.size(); ++i) {
        std::string key = std::to_string(i);
        key.insert(0, 5 - key.size(), '0'); // fixed width, so that text order is number order
        keys.push_back({ordered[i], CString(key), 0});
    }
    return keys;
}

// The i-th Chinese headword: one character, then two characters once the characters run out.
inline CString ChineseWord(size_t i) {
    static const std::vector<CString> characters = ChineseCharacters();
    if (i < characters.size()) {
        return characters[i];
    }
    i -= characters.size();
    return characters[i % characters.size()] + characters[(i / characters.size()) % 50];
}

} // namespace dictionary_fixtures
