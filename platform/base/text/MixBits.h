#pragma once

#include <cstdint>

// splitmix64's finaliser: spreads every bit of x over the whole word, so that neighbouring values
// land far apart in a table indexed by the low bits.
constexpr std::uint64_t MixBits(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
