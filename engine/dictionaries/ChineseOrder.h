#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// The key order of Chinese-keyed dictionaries, with the sort keys of the characters whose lead
// byte is 0xD8 or above taken from the sort-key dictionary "scp.sdc". Built once and then only
// read, so any number of threads may compare at the same time.
class CChineseOrder {
public:
    // Keys from the entries (headword, explanation) of a sort-key dictionary: an entry whose
    // headword is one two-byte character gives that character its explanation as sort key; other
    // entries are ignored, and of two entries for one character the first counts.
    explicit CChineseOrder(
        const std::vector<std::pair<std::string_view, std::string_view>>& entries);

    // The sort key of a two-byte character, or null when it has none.
    const CString* FindSortKey(unsigned char lead, unsigned char trail) const;
    int GetKeyCount() const { return static_cast<int>(m_keys.size()); }

    // <0, 0 or >0 as a sorts before, equal to or after b. Bytes are taken unsigned. Single bytes
    // and characters whose lead byte is below 0xD8 compare by code; when a lead byte is 0xD8 or
    // above, a character with a lead byte below 0xB0 sorts first, and otherwise the sort keys
    // decide (case-insensitive multibyte order), then the codes. After two equal two-byte
    // characters the comparison moves on by one byte only, taking the trail byte as if it
    // started a character: stored dictionaries are sorted in exactly this order. Without sort
    // keys (order null) every character compares by code.
    static int Compare(std::string_view a, std::string_view b, const CChineseOrder* order);

private:
    std::vector<CString> m_keys;         // the sort keys, in the order their characters came
    std::vector<std::int32_t> m_keySlot; // by (lead << 8 | trail): index into m_keys, or -1
};
