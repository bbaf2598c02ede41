/*
 * Reads context-menu entries from the current user's registry and runs the pages they name without
 * evaluating any script. ReadMenuExtensions lists the subkeys of kMenuExtensionsKey and keeps
 * those whose default text value ParsePageAddress maps to a page number of the given library.
 * RunContextMenuPage reads that HTML resource and has MatchContextMenuPage check it, through a
 * PageReader, against one fixed script shape. It then creates the named object with
 * CreateObjectByProgId and calls the named method through IDispatch. Any failing step stops the
 * run and returns its result code.
 */
#include "platform/com/ContextMenu.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/String.h"

#include <cctype>

namespace com {
namespace {

// Only these four characters count as white space; other characters that isspace accepts, such as
// form feed, are not skipped.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

char Lower(char ch) {
    // The cast to unsigned char comes first because std::tolower of a negative char value, such as
    // a byte above 127, is undefined.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

// Compares byte by byte after lowering both sides, so "SUB x" starts with "sub"; an empty prefix
// always matches, and a text shorter than the prefix never does.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Only a letter may start an identifier, so "_x" and "1x" are refused at their first character.
bool IsIdentifierStart(char ch) {
    return std::isalpha(static_cast<unsigned char>(ch)) != 0;
}

bool IsIdentifierChar(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
}

// Reads a page from left to right, skipping white space between the pieces it is asked for.
class PageReader {
public:
    // The reader keeps a view and does not copy, so the page text must outlive it; reading starts
    // at position 0.
    explicit PageReader(std::string_view text) : text_(text) {}

    void SkipBlanks() {
        while (position_ < text_.size() && IsBlank(text_[position_])) {
            ++position_;
        }
    }
    // The piece, ignoring case, after any white space.
    bool Take(std::string_view piece) {
        SkipBlanks();
        // position_ never passes the end of the text, because every step advances only over
        // characters it has checked, so substr here cannot throw.
        if (!StartsWithNoCase(text_.substr(position_), piece)) {
            return false;
        }
        position_ += piece.size();
        return true;
    }
    // The piece right here, with no white space before it.
    bool TakeHere(std::string_view piece) {
        // Used wherever the form allows no space, so "OnContextMenu ()" fails where
        // "OnContextMenu()" passes.
        if (!StartsWithNoCase(text_.substr(position_), piece)) {
            return false;
        }
        position_ += piece.size();
        return true;
    }
    // A name of letters, digits and '_' that begins with a letter.
    bool Identifier(std::string& name) {
        SkipBlanks();
        // On failure position_ stays after the skipped blanks and name is set to empty; for "
        // o.Method" the name is "o" and reading stops at the '.'.
        const std::size_t start = position_;
        if (position_ < text_.size() && IsIdentifierStart(text_[position_])) {
            while (position_ < text_.size() && IsIdentifierChar(text_[position_])) {
                ++position_;
            }
        }
        name = std::string(text_.substr(start, position_ - start));
        return !name.empty();
    }
    // A statement ends at a line break (or the end of the script's text).
    bool EndOfStatement() {
        // The line break itself is not consumed; the SkipBlanks in the next Take or Identifier
        // does that, so "o.Method x" fails here.
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) {
            ++position_;
        }
        return position_ == text_.size() || text_[position_] == '\r' || text_[position_] == '\n';
    }
    // A quoted attribute value or string without quotes or line breaks inside.
    bool Quoted(std::string& value) {
        // Does not skip white space, so callers that allow space before a quote call SkipBlanks
        // first.
        if (position_ >= text_.size() || text_[position_] != '"') {
            return false;
        }
        const std::size_t end = text_.find('"', position_ + 1);
        if (end == std::string_view::npos) {
            return false;
        }
        // An empty pair of quotes gives an empty value and succeeds.
        value = std::string(text_.substr(position_ + 1, end - position_ - 1));
        position_ = end + 1;
        // The position moves past the closing quote even when the value holds a line break and
        // false is returned; every caller then gives up.
        return value.find_first_of("\r\n") == std::string::npos;
    }
    bool AtEnd() {
        SkipBlanks();
        return position_ == text_.size();
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Accepts letters, digits, '_' and '.', with no dot at either end: "Prog.Id.1" passes, ".x" and
// "x." fail, while "a..b" and "1a" pass.
bool IsProgId(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') {
        return false;
    }
    for (const char ch : text) {
        if (!IsIdentifierChar(ch) && ch != '.') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<unsigned> ParsePageAddress(std::string_view value, std::string_view libraryName) {
    constexpr std::string_view kScheme = "res://";
    if (!StartsWithNoCase(value, kScheme)) {
        return std::nullopt;
    }
    const std::size_t slash = value.rfind('/');
    if (slash == std::string_view::npos || slash < kScheme.size() + libraryName.size()) {
        return std::nullopt;
    }
    const std::string_view number = value.substr(slash + 1);
    // The library name must end exactly at that slash, so only the characters just before it are
    // compared.
    const std::size_t nameStart = slash - libraryName.size();
    if (!StartsWithNoCase(value.substr(nameStart), libraryName)) {
        return std::nullopt;
    }
    if (nameStart > kScheme.size() && value[nameStart - 1] != '\\' && value[nameStart - 1] != '/') {
        return std::nullopt;
    }
    // Five digits at most keeps the value at or below 99999, so the loop below cannot overflow;
    // leading zeros are accepted, and "007" gives 7.
    if (number.empty() || number.size() > 5) {
        return std::nullopt;
    }
    unsigned id = 0;
    for (const char ch : number) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
        id = id * 10 + static_cast<unsigned>(ch - '0');
    }
    return id;
}

std::vector<MenuExtension> ReadMenuExtensions(platform::RegistryStore& registry,
                                              std::string_view libraryName) {
    // Empty when the key cannot be enumerated. Entries whose default value is missing, is not
    // REG_SZ or names another library are skipped, and duplicate numbers are kept in EnumKeys
    // order.
    std::vector<MenuExtension> extensions;
    std::vector<std::string> names;
    if (registry.EnumKeys(HKEY_CURRENT_USER, kMenuExtensionsKey, names) !=
        platform::RegistryStatus::Ok) {
        return extensions;
    }
    for (const std::string& name : names) {
        platform::RegistryValue value;
        // The value name "" selects the key's default value.
        if (registry.QueryValue(HKEY_CURRENT_USER, std::string(kMenuExtensionsKey) + "\\" + name,
                                "", value) != platform::RegistryStatus::Ok ||
            value.type != REG_SZ) {
            continue;
        }
        if (const std::optional<unsigned> id =
                ParsePageAddress(platform::RegistryText(value), libraryName)) {
            extensions.push_back({name, *id});
        }
    }
    return extensions;
}

std::optional<PageCall> MatchContextMenuPage(std::string_view page) {
    // A single forward pass in which any mismatch returns none; nothing is backtracked.
    PageReader reader(page);
    std::string language;
    if (!reader.Take("<script") || !reader.Take("language") || !reader.Take("=")) {
        return std::nullopt;
    }
    // Quoted does not skip blanks itself, so space after '=' is skipped here.
    reader.SkipBlanks();
    // The language is compared ignoring case, so "vbscript" is accepted.
    if (!reader.Quoted(language) || CString(language.c_str()).CompareNoCase("VBScript") != 0 ||
        !reader.Take(">")) {
        return std::nullopt;
    }
    std::string variable;
    std::string used;
    PageCall call;
    // The variable used in the call is compared ignoring case with the one set, so "Set O" and
    // "o.Method" match. The method takes no arguments, because the statement must end right after
    // its name.
    if (!reader.Take("Sub") || !reader.Take("OnContextMenu") || !reader.TakeHere("()") ||
        !reader.EndOfStatement() || !reader.Take("Set") || !reader.Identifier(variable) ||
        !reader.Take("=") || !reader.Take("CreateObject") || !reader.TakeHere("(") ||
        !reader.Quoted(call.progId) || !reader.TakeHere(")") || !reader.EndOfStatement() ||
        !reader.Identifier(used) || CString(used.c_str()).CompareNoCase(variable.c_str()) != 0 ||
        !reader.TakeHere(".") || !reader.Identifier(call.method) || !reader.EndOfStatement() ||
        !reader.Take("End") || !reader.Take("Sub") || !reader.EndOfStatement()) {
        return std::nullopt;
    }
    // With "call" the parentheses are required; without it the bare name must end the statement,
    // so "OnContextMenu()" alone is refused.
    if (reader.Take("call")) {
        if (!reader.Take("OnContextMenu") || !reader.TakeHere("()")) {
            return std::nullopt;
        }
    } else if (!reader.Take("OnContextMenu")) {
        return std::nullopt;
    }
    if (!reader.EndOfStatement() || !reader.Take("</script>") || !reader.Take("<font") ||
        !reader.Take("face") || !reader.Take("=")) {
        return std::nullopt;
    }
    reader.SkipBlanks();
    // The font face is only checked for form; its text is not used.
    std::string face;
    // AtEnd allows only trailing white space. The programmatic identifier is checked last, on the
    // text read between the CreateObject quotes.
    if (!reader.Quoted(face) || !reader.Take(">") || !reader.Take("</font>") || !reader.AtEnd() ||
        !IsProgId(call.progId)) {
        return std::nullopt;
    }
    return call;
}

HRESULT RunContextMenuPage(platform::RegistryStore& registry, const std::string& libraryPath,
                           unsigned resourceId, const TraceSink& trace) {
    std::string page;
    // Any failure to read the resource is reported as E_INVALIDARG.
    if (!ReadServerResource(libraryPath, "HTML", resourceId, page, trace)) {
        return E_INVALIDARG;
    }
    const std::optional<PageCall> call = MatchContextMenuPage(page);
    if (!call) {
        // Traces are written only when a sink is set.
        if (trace) {
            trace("page " + std::to_string(resourceId) + " is not a context-menu page");
        }
        return E_INVALIDARG;
    }
    IDispatch* object = nullptr;
    HRESULT result = CreateObjectByProgId(registry, call->progId, libraryPath, IID_IDispatch,
                                          reinterpret_cast<void**>(&object), trace);
    // The creation failure is returned unchanged, and no object is released on this path.
    if (FAILED(result)) {
        return result;
    }
    // Dispatch names are UTF-16, so the method name read from the page is converted first.
    const std::u16string method = platform::Utf8ToUtf16(call->method);
    const char16_t* names[] = {method.c_str()};
    DISPID id = DISPID_UNKNOWN;
    result = object->GetIDsOfNames(names, 1, &id);
    if (SUCCEEDED(result)) {
        // An empty DISPPARAMS passes no arguments, matching the argument-free call the page form
        // allows.
        result = object->Invoke(id, DISPATCH_METHOD, DISPPARAMS{});
    } else if (trace) {
        trace("no method " + call->method + " in " + call->progId);
    }
    // The object is released on both paths once creation has succeeded; the result is Invoke's or
    // the failure of GetIDsOfNames.
    object->Release();
    return result;
}

} // namespace com
