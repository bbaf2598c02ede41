/*
 * Finds, splits and restores words that hold Latin letters with marks, so that they survive a trip
 * through code page 936. The two lookup strings, with TwoLetters for their '*' entries, strip
 * marks, and a table built on first use records which letters of U+00C0..U+024F the code page can
 * hold. SpellingsWithMarks runs on the UTF-16 text before conversion and records each marked run
 * under the stripped code page form it becomes. WithSpellings then walks the code page text run by
 * run and puts those spellings back. Cp936WithoutMarks strips the row A8 letters directly in the
 * bytes.
 */
#include "platform/base/text/LatinLetters.h"

#include "platform/base/text/CodePage.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr char32_t kFirstLetter = 0xC0;
constexpr char32_t kLastLetter = 0x24F;
// Letters above this point, up to U+024F, still count as word letters, but LettersWithoutMarks
// gives them nothing, so they keep their marks.
constexpr char32_t kLastFolded = 0x17F;

// U+00C0..U+00FF, one letter each; '*' marks the signs and the letters written with two.
constexpr std::string_view kLatin1 =
    "AAAAAA*CEEEEIIIIDNOOOOO*OUUUUY**aaaaaa*ceeeeiiiidnooooo*ouuuuy*y";
// U+0100..U+017F, one letter each; '*' marks the ligatures.
constexpr std::string_view kExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo**RrRrRrSs"
    "SsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// Keeps the indexes character - 0xC0 and character - 0x100 in LettersWithoutMarks inside the
// strings.
static_assert(kLatin1.size() == 0x40 && kExtendedA.size() == 0x80);

// Used only for '*' entries. Any character not listed gives an empty result, which
// LettersWithoutMarks returns as "no letters".
std::string_view TwoLetters(char32_t character) {
    switch (character) {
    case 0xC6:
        return "AE";
    case 0xDE:
        return "Th";
    case 0xDF:
        return "ss";
    case 0xE6:
        return "ae";
    case 0xFE:
        return "th";
    case 0x132:
        return "IJ";
    case 0x133:
        return "ij";
    case 0x152:
        return "OE";
    case 0x153:
        return "oe";
    default:
        return {};
    }
}

// Whether code page 936 holds each letter of U+00C0..U+024F, found once.
const std::array<bool, kLastLetter - kFirstLetter + 1>& Cp936Holds() {
    // Built once, on the first call, as a function-local static. Each of the 400 characters is
    // tried with CodePointToCp936 and its bytes are thrown away. Entry c - kFirstLetter holds the
    // result for c.
    static const auto holds = [] {
        std::array<bool, kLastLetter - kFirstLetter + 1> table{};
        for (char32_t c = kFirstLetter; c <= kLastLetter; ++c) {
            std::string bytes;
            table[c - kFirstLetter] = CodePointToCp936(c, bytes);
        }
        return table;
    }();
    return holds;
}

// A combining mark, or a letter with marks that code page 936 lacks.
bool LosesMark(char16_t unit) {
    // The && stops the table from being indexed unless the unit lies in U+00C0..U+024F, so the
    // index is always 0..399.
    return IsCombiningMark(unit) ||
           (IsLatinLetterWithMarks(unit) && !Cp936Holds()[unit - kFirstLetter]);
}

} // namespace

bool IsLatinLetterWithMarks(char32_t character) {
    return character >= kFirstLetter && character <= kLastLetter && character != 0xD7 &&
           character != 0xF7;
}

bool IsCombiningMark(char32_t character) {
    return character >= 0x300 && character <= 0x36F;
}

bool IsWordLetter(char32_t character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           IsLatinLetterWithMarks(character) || IsCombiningMark(character);
}

bool IsApostropheOfWord(char32_t before, char32_t character, char32_t after) {
    return character == kTypographicApostrophe && IsWordLetter(before) && IsWordLetter(after);
}

std::string_view LettersWithoutMarks(char32_t character) {
    // For example, U+0153 lies above 0x100, so its index is 0x53 in kExtendedA. When that entry is
    // '*', TwoLetters gives "oe". U+0180 and later return empty at once.
    if (!IsLatinLetterWithMarks(character) || character > kLastFolded) {
        return {};
    }
    const std::string_view table = character < 0x100 ? kLatin1 : kExtendedA;
    const size_t index = character - (character < 0x100 ? kFirstLetter : char32_t{0x100});
    return table[index] == '*' ? TwoLetters(character) : table.substr(index, 1);
}

std::u16string WithoutMarksCp936Lacks(std::u16string_view text) {
    std::u16string out;
    // This only reserves room. The output can grow longer, since one letter may become two.
    out.reserve(text.size());
    for (const char16_t unit : text) {
        // Combining marks always go, even after a letter the code page holds.
        if (IsCombiningMark(unit)) {
            continue;
        }
        if (IsLatinLetterWithMarks(unit) && !Cp936Holds()[unit - kFirstLetter]) {
            // An empty result, as for U+0180..U+024F, leaves the unit as it is for the code page
            // conversion to deal with.
            if (const std::string_view letters = LettersWithoutMarks(unit); !letters.empty()) {
                out.append(letters.begin(), letters.end());
                continue;
            }
        }
        out.push_back(unit);
    }
    return out;
}

bool LosesMarksInCp936(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), LosesMark);
}

WordSpellings SpellingsWithMarks(std::u16string_view text) {
    // Text with nothing to lose returns an empty map without cutting it into runs.
    if (!LosesMarksInCp936(text)) {
        return {};
    }
    // Every run of the text, under the letters it becomes: its spelling when it lost a mark, else
    // empty.
    WordSpellings firstMet;
    for (size_t i = 0; i < text.size();) {
        if (!IsWordLetter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsWordLetter(text[end])) {
            ++end;
        }
        const std::u16string_view run = text.substr(i, end - i);
        firstMet.try_emplace(Utf16ToCp936(WithoutMarksCp936Lacks(run)),
                             LosesMarksInCp936(run) ? std::u16string(run) : std::u16string());
        i = end;
    }
    std::erase_if(firstMet, [](const auto& entry) { return entry.second.empty(); });
    return firstMet;
}

std::u16string WithSpellings(std::string_view cp936, const WordSpellings& spellings) {
    // Gives 1 for an ASCII letter, 2 for a row A8 letter (lead 0xA8, trail 0xA1..0xC0) and 0
    // otherwise. Cp936WithoutMarks uses the same test.
    const auto letterBytes = [cp936](size_t i) -> size_t {
        const auto byte = static_cast<unsigned char>(cp936[i]);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            return 1;
        }
        return byte == 0xA8 && i + 1 < cp936.size() &&
                       static_cast<unsigned char>(cp936[i + 1]) >= 0xA1 &&
                       static_cast<unsigned char>(cp936[i + 1]) <= 0xC0
                   ? 2
                   : 0;
    };
    std::u16string out;
    size_t i = 0;
    while (i < cp936.size()) {
        size_t end = i;
        while (end < cp936.size() && letterBytes(end) > 0) {
            end += letterBytes(end);
        }
        if (end > i) {
            const std::string run(cp936.substr(i, end - i));
            const auto found = spellings.find(run);
            // The lookup matches exact bytes. A run that only differs in case from a key decodes
            // as it is.
            out += found != spellings.end() ? found->second : Cp936ToUtf16(run);
            i = end;
            continue;
        }
        // The other characters up to the next letter, whole: a lead byte takes its trail byte.
        while (end < cp936.size() && letterBytes(end) == 0) {
            const auto next = static_cast<unsigned char>(cp936[end]);
            // Taking the trail byte together with its lead keeps a trail byte in the ASCII letter
            // range from starting a false letter run.
            end += next >= 0x81 && next <= 0xFE && end + 1 < cp936.size() ? 2 : 1;
        }
        out += Cp936ToUtf16(cp936.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string Cp936WithoutMarks(std::string_view cp936) {
    std::string out;
    for (size_t i = 0; i < cp936.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp936[i]);
        // ASCII bytes, and a lead byte left alone at the end, are copied as they are.
        if (byte < 0x81 || byte > 0xFE || i + 1 >= cp936.size()) {
            out += cp936[i];
            continue;
        }
        const std::string_view pair = cp936.substr(i, 2);
        ++i;
        if (byte == 0xA8 && static_cast<unsigned char>(pair[1]) >= 0xA1 &&
            static_cast<unsigned char>(pair[1]) <= 0xC0) {
            const std::u16string decoded = Cp936ToUtf16(pair);
            if (decoded.size() == 1) {
                if (const std::string_view letters = LettersWithoutMarks(decoded[0]);
                    !letters.empty()) {
                    out += letters;
                    continue;
                }
            }
        }
        out += pair;
    }
    return out;
}

} // namespace platform
