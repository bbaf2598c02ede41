/*
 * Orders code page 936 byte strings for Chinese-keyed dictionaries. The constructor fills a
 * 65536-slot table, indexed by a character's two bytes, with positions in a list of sort-key
 * texts; FindSortKey reads that table. Compare walks both strings from the front and consults the
 * keys only when a lead byte is 0xD8 or above. The table is written only in the constructor.
 */
#include "engine/dictionaries/ChineseOrder.h"

#include "platform/base/text/MultibyteString.h"

namespace {

// Characters whose lead byte is at least this sort by their sort keys.
constexpr unsigned kSortKeyLead = 0xD8;
// With a sort-keyed character on one side, a character whose lead byte is below this sorts first.
constexpr unsigned kLowRangeLead = 0xB0;

// Lead bytes decide first and trail bytes break a tie, so (0xB0,0xA1) against (0xB0,0xA3) gives 0
// then 0xA1-0xA3 = -2.
int CompareCodes(unsigned ca, unsigned a2, unsigned cb, unsigned b2) {
    return ca != cb ? static_cast<int>(ca) - static_cast<int>(cb)
                    : static_cast<int>(a2) - static_cast<int>(b2);
}

} // namespace

CChineseOrder::CChineseOrder(
    const std::vector<std::pair<std::string_view, std::string_view>>& entries)
    : m_keySlot(0x10000, -1) {
    for (const auto& [word, key] : entries) {
        // Only a two-byte headword names one character; longer or shorter headwords get no key.
        if (word.size() != 2) {
            continue;
        }
        auto lead = static_cast<unsigned char>(word[0]);
        auto trail = static_cast<unsigned char>(word[1]);
        std::int32_t& slot = m_keySlot[static_cast<size_t>(lead << 8 | trail)];
        // A slot that is already set keeps its first key, so a later entry for the same character
        // is skipped.
        if (slot < 0) {
            slot = static_cast<std::int32_t>(m_keys.size());
            m_keys.emplace_back(key);
        }
    }
}

const CString* CChineseOrder::FindSortKey(unsigned char lead, unsigned char trail) const {
    // lead << 8 | trail is at most 0xFFFF, so any two bytes index inside the 0x10000 slots.
    std::int32_t slot = m_keySlot[static_cast<size_t>(lead << 8 | trail)];
    return slot < 0 ? nullptr : &m_keys[static_cast<size_t>(slot)];
}

int CChineseOrder::Compare(std::string_view a, std::string_view b, const CChineseOrder* order) {
    const size_t la = a.size();
    const size_t lb = b.size();
    auto at = [](std::string_view text, size_t index) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[index]));
    };
    size_t i = 0;
    while (i < la) {
        // b ran out while a still has bytes, so a sorts after.
        if (i >= lb) {
            return 1;
        }
        const unsigned ca = at(a, i);
        const unsigned cb = at(b, i);
        // An ASCII byte, or a lead byte that is the last byte of either string, has no trail byte
        // to pair with and compares alone.
        if (ca < 0x80 || i == la - 1 || i == lb - 1) {
            if (ca != cb) {
                return static_cast<int>(ca) - static_cast<int>(cb);
            }
            ++i;
            continue;
        }
        const unsigned a2 = at(a, i + 1);
        const unsigned b2 = at(b, i + 1);
        if (ca < kSortKeyLead && cb < kSortKeyLead) {
            if (ca != cb || a2 != b2) {
                return CompareCodes(ca, a2, cb, b2);
            }
            ++i; // one byte on, not two
            continue;
        }
        // At least one lead byte is 0xD8 or above here; a lead below 0xB0 on a's side makes a sort
        // first, e.g. 0xA1 against 0xD8 gives -1.
        if (ca < kLowRangeLead) {
            return -1;
        }
        if (cb < kLowRangeLead) {
            return 1;
        }
        if (ca == cb && a2 == b2) {
            ++i; // one byte on, not two
            continue;
        }
        // With no order, or a character without a key, the comparison falls through to the codes.
        const CString* keyA = order == nullptr ? nullptr
                                               : order->FindSortKey(static_cast<unsigned char>(ca),
                                                                    static_cast<unsigned char>(a2));
        const CString* keyB = order == nullptr ? nullptr
                                               : order->FindSortKey(static_cast<unsigned char>(cb),
                                                                    static_cast<unsigned char>(b2));
        if (keyA != nullptr && keyB != nullptr) {
            int byKey = _mbsicmp(keyA->GetString(), keyB->GetString());
            if (byKey != 0) {
                return byKey;
            }
        }
        return CompareCodes(ca, a2, cb, b2);
    }
    // a ran out first: -1 when b still has bytes, 0 when both end together.
    return i < lb ? -1 : 0;
}
