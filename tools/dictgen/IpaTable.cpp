/*
 * Turns IPA transcriptions into the phonetic font's codes using a table of tab-separated UTF-8
 * rows. Load reads the file and passes its bytes to Parse, which goes through ParseSource, checks
 * each row, and sorts the rows so the longest spelling comes first. Convert relies on that order
 * because it takes the first row that matches at each position. Parse must have run before
 * Convert; until then no row matches and only plain characters pass.
 */
#include "tools/dictgen/IpaTable.h"

#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "tools/dictgen/SourceText.h"

#include <algorithm>

namespace dictgen {

namespace {

// The characters of the phonetic font's codes (the word book's symbols map onto these).
constexpr std::string_view kFontCodes = "BA'!<?>RTUDKFWHVYLMNOPZUSQuJPXCEK\\=g~";
// Characters that stand for themselves besides the lower-case letters.
constexpr std::string_view kPlainCharacters = " -().";

// These single bytes are copied unchanged when no row matches. A UTF-8 lead or trail byte is 0x80
// or above, so it is never plain.
bool IsPlain(char ch) {
    return (ch >= 'a' && ch <= 'z') || kPlainCharacters.find(ch) != std::string_view::npos;
}

} // namespace

bool IpaTable::IsFontCode(char code) {
    return (code >= 'a' && code <= 'z') || kFontCodes.find(code) != std::string_view::npos;
}

bool IpaTable::Load(const CString& path, std::string& error) {
    std::string bytes;
    platform::IoStatus status = platform::ReadWholeFile(path, bytes);
    if (!status.IsOk()) {
        error = platform::Cp936ToUtf8(status.Message());
        return false;
    }
    if (!Parse(bytes, error)) {
        error = platform::Cp936ToUtf8(path.view()) + ": " + error;
        return false;
    }
    return true;
}

bool IpaTable::Parse(std::string_view utf8, std::string& error) {
    m_rows.clear();
    SourceText source;
    if (!ParseSource(utf8, source, error)) {
        return false;
    }
    for (const SourceLine& line : source.lines) {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        // The description field must be present but is not kept. The code must be exactly one
        // byte, so a multibyte character in the first field fails here.
        if (line.fields.size() != 3 || line.fields[0].size() != 1 || line.fields[1].empty()) {
            error = where + "a row is \"code<TAB>IPA<TAB>description\" with a one-byte code";
            return false;
        }
        const char code = line.fields[0][0];
        if (!IsFontCode(code)) {
            error = where + "\"" + line.fields[0] + "\" is not a code of the phonetic font";
            return false;
        }
        // This only checks that the spelling is well-formed UTF-8; the split pieces are not used.
        std::vector<std::string_view> codePoints;
        if (!SplitCodePoints(line.fields[1], codePoints)) {
            error = where + "malformed UTF-8";
            return false;
        }
        // This scans the earlier rows, so a repeat reports the line of its second occurrence.
        for (const Row& row : m_rows) {
            if (row.ipa == line.fields[1]) {
                error = where + "\"" + row.ipa + "\" is listed twice";
                return false;
            }
        }
        m_rows.push_back({line.fields[1], code});
    }
    // Lengths are in bytes, and stable_sort keeps file order among spellings of equal length. If
    // one spelling is two bytes and another is its one-byte start, the two-byte row comes first,
    // so Convert prefers it.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row& a, const Row& b) { return a.ipa.size() > b.ipa.size(); });
    return true;
}

bool IpaTable::Convert(std::string_view ipa, CString& codes, std::string& error) const {
    std::string out;
    size_t i = 0;
    while (i < ipa.size()) {
        const Row* match = nullptr;
        for (const Row& row : m_rows) {
            // substr stops at the end of the input, so a spelling longer than the text that is
            // left never matches.
            if (ipa.substr(i, row.ipa.size()) == row.ipa) {
                match = &row;
                break;
            }
        }
        if (match != nullptr) {
            out += match->code;
            i += match->ipa.size();
            continue;
        }
        if (IsPlain(ipa[i])) {
            out += ipa[i];
            ++i;
            continue;
        }
        // The message names the whole offending code point rather than its first byte; if the rest
        // does not split, it names the single byte.
        std::vector<std::string_view> rest;
        SplitCodePoints(ipa.substr(i), rest);
        error = "\"" + std::string(rest.empty() ? ipa.substr(i, 1) : rest.front()) +
                "\" has no phonetic code";
        return false;
    }
    codes = CString(std::move(out));
    return true;
}

} // namespace dictgen
