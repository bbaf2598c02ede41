/*
 * Each add-on string is one malloc block: a 32-bit unit count, then the UTF-16 units, then a zero
 * unit. Callers get a pointer past the count, so freeing and length lookup step back one uint32
 * through HeaderOf.
 */
#include "platform/webhost/abi/AddOnString.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kMaxUnits = 0x3FFFFFFF;

// The allocation starts with the count; the string's pointer is the first unit behind it.
uint32_t* HeaderOf(const AddOnChar* text) {
    return reinterpret_cast<uint32_t*>(const_cast<AddOnChar*>(text)) - 1;
}

} // namespace

extern "C" AddOnChar* AddOnAllocString(const AddOnChar* text, uint32_t length) {
    if (length > kMaxUnits || (text == nullptr && length != 0)) {
        return nullptr;
    }
    // For example, length 3 takes 4 + 4 * 2 = 12 bytes. The length is widened to size_t before
    // adding 1.
    void* block = std::malloc(sizeof(uint32_t) + (static_cast<size_t>(length) + 1) * 2);
    if (block == nullptr) {
        return nullptr;
    }
    auto* header = static_cast<uint32_t*>(block);
    *header = length;
    auto* units = reinterpret_cast<AddOnChar*>(header + 1);
    if (length != 0) {
        std::memcpy(units, text, static_cast<size_t>(length) * 2);
    }
    // The terminator is written even for length 0, so an empty string is a count of 0 followed by
    // one zero unit.
    units[length] = 0;
    return units;
}

extern "C" void AddOnFreeString(AddOnChar* text) {
    if (text != nullptr) {
        // The block must be freed from its start, which lies before the units.
        std::free(HeaderOf(text));
    }
}

extern "C" uint32_t AddOnStringLength(const AddOnChar* text) {
    return text == nullptr ? 0 : *HeaderOf(text);
}
