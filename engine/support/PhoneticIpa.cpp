/*
 * Turns phonetic codes into IPA through a 128-slot lookup array built once from the embedded
 * tab-separated code table, whose first field is a code and second its symbol.
 */
#include "engine/support/PhoneticIpa.h"

#include "engine/stores/PhoneticCodes.h"

#include <array>
#include <cstddef>

extern const unsigned char kPhoneticCodeTable[];
extern const std::size_t kPhoneticCodeTableSize;

namespace {

// Rows whose code is not among kEditablePhoneticCodes give no symbol, so those characters pass
// through PhoneticCodesToIpa unchanged.
bool IsFontCode(char code) {
    return code != '\0' &&
           std::string_view(kEditablePhoneticCodes).find(code) != std::string_view::npos;
}

// The symbol of each code by its first row; empty for characters that are no code.
std::array<std::string, 128> BuildSymbols() {
    std::array<std::string, 128> symbols;
    std::string_view table = PhoneticCodeTable();
    while (!table.empty()) {
        // The last line needs no newline, and remove_prefix is capped at the table's size so it
        // never steps past the end.
        const size_t end = std::min(table.find('\n'), table.size());
        std::string_view line = table.substr(0, end);
        table.remove_prefix(std::min(end + 1, table.size()));
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            continue;
        }
        const std::string_view field = line.substr(0, tab);
        // One code, written alone or escaped ("\\" is the backslash).
        if (field.size() != 1 && !(field.size() == 2 && field.front() == '\\')) {
            continue;
        }
        // For an escaped field the code is the character after the backslash, so "\\" gives a
        // backslash.
        const char code = field.back();
        line.remove_prefix(tab + 1);
        // The symbol is the second field, up to the next tab or the line's end.
        const std::string_view symbol = line.substr(0, line.find('\t'));
        auto& slot = symbols[static_cast<unsigned char>(code) & 0x7F];
        // Only the first row naming a code fills its slot; later rows for the same code are
        // ignored.
        if (IsFontCode(code) && slot.empty()) {
            slot = std::string(symbol);
        }
    }
    return symbols;
}

} // namespace

std::string_view PhoneticCodeTable() {
    return {reinterpret_cast<const char*>(kPhoneticCodeTable), kPhoneticCodeTableSize};
}

std::string PhoneticCodesToIpa(std::string_view codes) {
    // Built on the first call and reused afterwards; C++ makes this static initialization run once
    // even with concurrent callers.
    static const std::array<std::string, 128> symbols = BuildSymbols();
    std::string ipa;
    // The reserve is only a first guess; longer symbols make the string grow.
    ipa.reserve(codes.size() * 2);
    for (const char code : codes) {
        const auto byte = static_cast<unsigned char>(code);
        // Bytes of 128 and above, such as parts of multi-byte characters, are copied unchanged, as
        // are characters without a symbol.
        if (byte < 128 && !symbols[byte].empty()) {
            ipa += symbols[byte];
        } else {
            ipa += code;
        }
    }
    return ipa;
}
