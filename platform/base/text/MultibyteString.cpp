#include "platform/base/text/MultibyteString.h"

#include "platform/base/text/String.h"

namespace {

unsigned FoldAscii(unsigned byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// Reads the next character of text as one unit: a lead byte and its trail as lead << 8 | trail,
// a single byte as itself (folded when fold is set). A lead byte followed by NUL reads as the
// terminating 0 and text stays on the NUL.
unsigned NextUnit(const unsigned char*& text, bool fold) {
    unsigned byte = *text;
    if (byte == 0) {
        return 0;
    }
    ++text;
    if (IsLeadByte(static_cast<unsigned char>(byte))) {
        if (*text == 0) {
            return 0;
        }
        return byte << 8 | *text++;
    }
    return fold ? FoldAscii(byte) : byte;
}

int CompareUnits(const unsigned char* a, const unsigned char* b, bool fold) {
    for (;;) {
        // Equal ASCII bytes are equal units whatever the folding: step over them at once. Each
        // sits at a unit's start, so the comparison stays on character boundaries.
        while (*a == *b && *a != 0 && *a < 0x80) {
            ++a;
            ++b;
        }
        unsigned unitA = NextUnit(a, fold);
        unsigned unitB = NextUnit(b, fold);
        if (unitA != unitB) {
            return unitA < unitB ? -1 : 1;
        }
        if (unitA == 0) {
            return 0;
        }
    }
}

} // namespace

int _mbscmp(const unsigned char* a, const unsigned char* b) {
    return CompareUnits(a, b, false);
}

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
    return CompareUnits(a, b, true);
}

std::uint64_t HashNoCase(const unsigned char* text) {
    // FNV-1a over the units' bytes.
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = kOffsetBasis;
    for (unsigned unit = NextUnit(text, true); unit != 0; unit = NextUnit(text, true)) {
        if (unit > 0xFF) {
            hash = (hash ^ (unit >> 8)) * kPrime;
        }
        hash = (hash ^ (unit & 0xFF)) * kPrime;
    }
    return hash;
}

unsigned char* _mbslwr(unsigned char* text) {
    for (unsigned char* p = text; *p != 0; ++p) {
        if (IsLeadByte(*p)) {
            if (p[1] == 0) {
                break;
            }
            ++p;
        } else {
            *p = static_cast<unsigned char>(FoldAscii(*p));
        }
    }
    return text;
}
