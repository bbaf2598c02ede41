/*
 * Reads the tool's UTF-8 source text into lines of tab-separated, unescaped fields, keeping '@'
 * directives apart from data lines. It also converts UTF-8 text to code page 936. LoadSource reads
 * a file whole and passes it to ParseSource. SplitCodePoints serves both ToCp936 and IpaTable's
 * checks. Failures are reported through error, with the line number where one applies.
 */
#include "tools/dictgen/SourceText.h"

#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Decoder.h"

#include <cstdio>

namespace dictgen {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string LineMessage(int number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

// \n becomes a newline and \t a tab. A backslash before any other character yields that character,
// so a double backslash gives one backslash. A backslash as the last character of a field fails.
bool Unescape(std::string_view field, std::string& out) {
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) {
            return false;
        }
        out += field[i] == 'n' ? '\n' : field[i] == 't' ? '\t' : field[i];
    }
    return true;
}

} // namespace

bool SplitCodePoints(std::string_view utf8, std::vector<std::string_view>& codePoints,
                     std::vector<char32_t>* values) {
    codePoints.clear();
    if (values != nullptr) {
        values->clear();
    }
    // On malformed input the function returns false and leaves the pieces read so far in the
    // outputs.
    for (size_t i = 0; i < utf8.size();) {
        const platform::Utf8Step step = platform::ReadUtf8(utf8, i);
        if (!step.wellFormed) {
            return false;
        }
        // Each piece is a view into utf8 and stays valid only while the caller's buffer does.
        codePoints.push_back(utf8.substr(i, step.length));
        if (values != nullptr) {
            values->push_back(step.codePoint);
        }
        i += step.length;
    }
    return true;
}

bool ToCp936(std::string_view utf8, CString& text, std::string& error) {
    std::vector<std::string_view> pieces;
    std::vector<char32_t> values;
    if (!SplitCodePoints(utf8, pieces, &values)) {
        error = "malformed UTF-8";
        return false;
    }
    std::string bytes;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 0) {
            error = "a zero character";
            return false;
        }
        if (!platform::CodePointToCp936(values[i], bytes)) {
            char code[16];
            // %04X pads to at least four hex digits, so 0x41 prints as U+0041 and longer values
            // print in full.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(values[i]));
            error = "\"" + std::string(pieces[i]) + "\" (" + code + ") is not in code page 936";
            return false;
        }
    }
    text = CString(std::move(bytes));
    return true;
}

bool ParseSource(std::string_view utf8, SourceText& source, std::string& error) {
    source = {};
    if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        utf8.remove_prefix(kByteOrderMark.size());
    }
    // The counter includes every physical line, blank and comment lines too, so messages give the
    // line an editor shows.
    int number = 0;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        std::string_view line = utf8.substr(start, end - start);
        // After the last line without a newline, start goes past the size and the loop ends. A
        // file that ends in a newline yields no extra empty line.
        start = end + 1;
        ++number;
        // This strips the CR of a CRLF ending. A line holding only a CR then counts as empty and
        // is skipped.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const bool directive = line.front() == '@';
        if (directive) {
            line.remove_prefix(1);
        }
        SourceLine parsed;
        parsed.number = number;
        size_t fieldStart = 0;
        while (true) {
            // Splitting on real tabs happens before unescaping, so an escaped \t ends up inside a
            // field instead of separating fields. A line "a<TAB>" gives two fields, "a" and "".
            size_t tab = line.find('\t', fieldStart);
            std::string_view raw =
                line.substr(fieldStart, tab == std::string_view::npos ? std::string_view::npos
                                                                      : tab - fieldStart);
            std::string field;
            if (!Unescape(raw, field)) {
                error = LineMessage(number, "a backslash ends a field");
                return false;
            }
            parsed.fields.push_back(std::move(field));
            if (tab == std::string_view::npos) {
                break;
            }
            fieldStart = tab + 1;
        }
        // Only directives have a fixed field count; data lines are checked by the code that reads
        // them.
        if (directive && parsed.fields.size() != 2) {
            error = LineMessage(number, "a directive is \"@key<TAB>value\"");
            return false;
        }
        (directive ? source.directives : source.lines).push_back(std::move(parsed));
    }
    return true;
}

bool LoadSource(const CString& path, SourceText& source, std::string& error) {
    std::string bytes;
    platform::IoStatus status = platform::ReadWholeFile(path, bytes);
    if (!status.IsOk()) {
        error = platform::Cp936ToUtf8(status.Message());
        return false;
    }
    if (!ParseSource(bytes, source, error)) {
        error = platform::Cp936ToUtf8(path.view()) + ": " + error;
        return false;
    }
    return true;
}

} // namespace dictgen
