/*
 * Parses registrar scripts into a RegistryScript: a root key name, then a brace body of nested
 * keys and "val" values, with %name% markers replaced from a map. It then turns a script, or a
 * type library description, into calls on a RegistryEdit. ScriptReader tokenizes with Next and
 * Peek, tracking line numbers for its error messages, and ReadBody recurses into each nested body.
 * Register creates parents before children, while Unregister visits children before deciding on
 * their parent. The type library functions write and remove fixed keys under HKEY_CLASSES_ROOT,
 * and RegistryResult maps registry status to result codes.
 */
#include "platform/com/Registrar.h"

#include "platform/base/text/CodePage.h"
#include "platform/com/Guid.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace com {
namespace {

struct RootName {
    const char* shortName;
    const char* longName;
    HKEY root;
};
// Each root is accepted under either of its names, compared ignoring case.
constexpr RootName kRoots[] = {
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
};

// Equal lengths are required, and letters are then compared one by one after lowering.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A token of a script: punctuation ("{", "}", "="), a quoted text or a bare word.
struct Token {
    // End also stands for an unclosed quote, which every reader step refuses.
    enum class Kind { End, OpenBrace, CloseBrace, Equals, Quoted, Word };
    Kind kind = Kind::End;
    std::string text;
    // The line where the token starts, used in error messages.
    int line = 1;
};

class ScriptReader {
public:
    ScriptReader(std::string_view text, const RegistrarReplacements& replacements)
        : text_(text), replacements_(replacements) {}

    // Exactly one root with one body is read; keys directly under the root may not hold values,
    // because ReadBody gets no value list.
    bool Read(RegistryScript& script, std::string& error) {
        Token root = Next();
        bool known = false;
        // The names of the roots do not overlap, so at most one entry matches.
        for (const RootName& name : kRoots) {
            if (root.kind == Token::Kind::Word &&
                (SameWord(root.text, name.shortName) || SameWord(root.text, name.longName))) {
                script.root = name.root;
                known = true;
            }
        }
        if (!known) {
            return Fail(root, "a root key is expected", error);
        }
        // Next leaves its token in current_, so the error reports that token's line.
        if (Next().kind != Token::Kind::OpenBrace) {
            return Fail(current_, "'{' is expected after the root", error);
        }
        if (!ReadBody(script.keys, nullptr, error)) {
            return false;
        }
        if (Next().kind != Token::Kind::End) {
            return Fail(current_, "text after the root's body", error);
        }
        return true;
    }

private:
    static bool Fail(const Token& token, const std::string& what, std::string& error) {
        error = "line " + std::to_string(token.line) + ": " + what;
        return false;
    }

    // Reads keys and values up to the closing brace.
    bool ReadBody(std::vector<RegistryScriptKey>& keys, std::vector<RegistryScriptValue>* values,
                  std::string& error) {
        // Reads until '}'. Reaching the end of the text yields an End token, which is no name, so
        // it fails as "a key name is expected".
        for (;;) {
            Token token = Next();
            if (token.kind == Token::Kind::CloseBrace) {
                return true;
            }
            // Only a bare word "val" starts a value; a quoted 'val' is a key name.
            if (token.kind == Token::Kind::Word && SameWord(token.text, "val")) {
                if (values == nullptr) {
                    return Fail(token, "a value outside a key", error);
                }
                RegistryScriptValue value;
                Token name = Next();
                if (!IsName(name) || !Replace(name, value.name, error) ||
                    Next().kind != Token::Kind::Equals || !ReadValue(value, error)) {
                    // A message already set by Replace or ReadValue is kept; a missing '=' or a
                    // bad name sets none, so the generic one is used.
                    return error.empty() ? Fail(name, "malformed value", error) : false;
                }
                values->push_back(std::move(value));
                continue;
            }
            RegistryScriptKey key;
            if (token.kind == Token::Kind::Word) {
                // Flags are recognized only as bare words, and the following token is then the
                // name; a key named like a flag needs quotes.
                if (SameWord(token.text, "NoRemove")) {
                    key.flag = RegistryScriptKey::Flag::NoRemove;
                } else if (SameWord(token.text, "ForceRemove")) {
                    key.flag = RegistryScriptKey::Flag::ForceRemove;
                } else if (SameWord(token.text, "Delete")) {
                    key.flag = RegistryScriptKey::Flag::Delete;
                }
                if (key.flag != RegistryScriptKey::Flag::Normal) {
                    token = Next();
                }
            }
            if (!IsName(token)) {
                return Fail(token, "a key name is expected", error);
            }
            if (!Replace(token, key.name, error)) {
                return false;
            }
            // Names are checked after replacement; a backslash would break the paths that Join
            // builds with '\'.
            if (key.name.empty() || key.name.find('\\') != std::string::npos) {
                return Fail(token, "not a key name", error);
            }
            // Peek leaves a token that is neither '=' nor '{' for the next round of the loop.
            Token after = Peek();
            if (after.kind == Token::Kind::Equals) {
                Next();
                key.hasDefault = true;
                if (!ReadValue(key.defaultValue, error)) {
                    return false;
                }
                after = Peek();
            }
            // Without a body the key has no values or subkeys; inside one, "val" entries are
            // allowed.
            if (after.kind == Token::Kind::OpenBrace) {
                Next();
                if (!ReadBody(key.subkeys, &key.values, error)) {
                    return false;
                }
            }
            keys.push_back(std::move(key));
        }
    }

    // "s 'text'" or "d 'number'".
    bool ReadValue(RegistryScriptValue& value, std::string& error) {
        // Both tokens are read before either is checked, so a failure may consume the token after
        // the type.
        const Token type = Next();
        const Token data = Next();
        if (type.kind != Token::Kind::Word || data.kind != Token::Kind::Quoted) {
            return Fail(type, "a value is \"s 'text'\" or \"d 'number'\"", error);
        }
        std::string text;
        if (!Replace(data, text, error)) {
            return false;
        }
        if (SameWord(type.text, "s")) {
            value.type = REG_SZ;
            value.data = std::move(text);
            // REG_SZ data carries its terminating NUL.
            value.data += '\0';
            return true;
        }
        if (SameWord(type.text, "d")) {
            char* end = nullptr;
            // Base 0 accepts decimal, "0x" hexadecimal and leading-zero octal: "0x10" and "16"
            // both give 16, while "010" gives 8. The end pointer must reach the end of the text.
            const unsigned long number = std::strtoul(text.c_str(), &end, 0);
            if (text.empty() || *end != '\0' || number > 0xFFFFFFFFul) {
                return Fail(data, "not a number", error);
            }
            const auto dword = static_cast<std::uint32_t>(number);
            value.type = REG_DWORD;
            // The four bytes are copied in host byte order.
            value.data.assign(reinterpret_cast<const char*>(&dword), sizeof dword);
            return true;
        }
        return Fail(type, "an unknown value type", error);
    }

    static bool IsName(const Token& token) {
        return token.kind == Token::Kind::Word || token.kind == Token::Kind::Quoted;
    }

    // "%%" gives a single '%', "%X%" gives the map's text for X, and an unclosed '%' fails; "a%%b"
    // becomes "a%b". Replaced text is not scanned again.
    bool Replace(const Token& token, std::string& out, std::string& error) {
        out.clear();
        const std::string& text = token.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                out += text[i];
                continue;
            }
            const std::size_t end = text.find('%', i + 1);
            if (end == std::string::npos) {
                return Fail(token, "a '%' without its end", error);
            }
            const std::string name = text.substr(i + 1, end - i - 1);
            if (name.empty()) {
                out += '%';
            } else {
                const auto found = replacements_.find(name);
                if (found == replacements_.end()) {
                    return Fail(token, "no replacement for %" + name + "%", error);
                }
                out += found->second;
            }
            i = end;
        }
        return true;
    }

    Token Peek() {
        // Position and line are restored, but current_ keeps the peeked token; errors after a Peek
        // are reported from the tokens that were returned.
        const std::size_t position = position_;
        const int line = line_;
        Token token = Next();
        position_ = position;
        line_ = line;
        return token;
    }

    Token Next() {
        while (position_ < text_.size() &&
               std::isspace(static_cast<unsigned char>(text_[position_]))) {
            // Newlines are counted for error messages.
            if (text_[position_] == '\n') {
                ++line_;
            }
            ++position_;
        }
        current_ = Token{};
        current_.line = line_;
        if (position_ == text_.size()) {
            return current_;
        }
        const char ch = text_[position_];
        // Checked before '{' is treated as punctuation, so a braced name with no spaces becomes
        // one Word, braces included, while a body's '{' followed by white space stays an
        // OpenBrace.
        if (ch == '{' && IsBracedName()) {
            const std::size_t end = text_.find('}', position_);
            // find succeeds here because IsBracedName has already seen the closing brace.
            current_.text = std::string(text_.substr(position_, end + 1 - position_));
            current_.kind = Token::Kind::Word;
            position_ = end + 1;
            return current_;
        }
        if (ch == '{' || ch == '}' || ch == '=') {
            ++position_;
            current_.kind = ch == '{'   ? Token::Kind::OpenBrace
                            : ch == '}' ? Token::Kind::CloseBrace
                                        : Token::Kind::Equals;
            return current_;
        }
        if (ch == '\'') {
            ++position_;
            while (position_ < text_.size()) {
                if (text_[position_] == '\'') {
                    // A doubled quote inside a quoted text stands for one quote: 'it''s' reads as
                    // it's. Line breaks are allowed and counted.
                    if (position_ + 1 < text_.size() && text_[position_ + 1] == '\'') {
                        current_.text += '\'';
                        position_ += 2;
                        continue;
                    }
                    ++position_;
                    current_.kind = Token::Kind::Quoted;
                    return current_;
                }
                if (text_[position_] == '\n') {
                    ++line_;
                }
                current_.text += text_[position_++];
            }
            // An unclosed quote reads as the end, which every caller refuses.
            return Token{Token::Kind::End, {}, line_};
        }
        // A bare word runs up to white space, a brace, '=' or a quote.
        while (position_ < text_.size() &&
               !std::isspace(static_cast<unsigned char>(text_[position_])) &&
               text_[position_] != '{' && text_[position_] != '}' && text_[position_] != '=' &&
               text_[position_] != '\'') {
            current_.text += text_[position_++];
        }
        current_.kind = Token::Kind::Word;
        return current_;
    }

    // A name in braces ("{1421AE6F-…}"): the brace is followed by its closing brace with no white
    // space and at least one character between them; a body's brace is not.
    bool IsBracedName() const {
        std::size_t i = position_ + 1;
        while (i < text_.size() && text_[i] != '}' &&
               !std::isspace(static_cast<unsigned char>(text_[i])) && text_[i] != '{') {
            ++i;
        }
        // "{}" is no name, because at least one character must lie between the braces; it reads as
        // two brace tokens.
        return i > position_ + 1 && i < text_.size() && text_[i] == '}';
    }

    std::string_view text_;
    const RegistrarReplacements& replacements_;
    std::size_t position_ = 0;
    int line_ = 1;
    Token current_;
};

// Top-level keys have an empty path and take no leading backslash.
std::string Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "\\" + name;
}

void Register(HKEY root, const std::string& path, const RegistryScriptKey& key,
              platform::RegistryEdit& edit) {
    const std::string keyPath = Join(path, key.name);
    // Delete removes the tree and neither recreates the key nor visits its subkeys.
    if (key.flag == RegistryScriptKey::Flag::Delete) {
        edit.DeleteTree(root, keyPath);
        return;
    }
    // ForceRemove clears the old tree so the key is rebuilt only from the script; then come the
    // default value, the named values and the subkeys, in that order.
    if (key.flag == RegistryScriptKey::Flag::ForceRemove) {
        edit.DeleteTree(root, keyPath);
    }
    edit.CreateKey(root, keyPath);
    if (key.hasDefault) {
        edit.SetValue(root, keyPath, "", key.defaultValue.type, key.defaultValue.data);
    }
    for (const RegistryScriptValue& value : key.values) {
        edit.SetValue(root, keyPath, value.name, value.type, value.data);
    }
    for (const RegistryScriptKey& subkey : key.subkeys) {
        Register(root, keyPath, subkey, edit);
    }
}

void Unregister(HKEY root, const std::string& path, const RegistryScriptKey& key,
                platform::RegistryEdit& edit) {
    const std::string keyPath = Join(path, key.name);
    // ForceRemove keys go with their whole tree. NoRemove and Delete keys stay, though their
    // subkeys are still visited.
    if (key.flag == RegistryScriptKey::Flag::ForceRemove) {
        edit.DeleteTree(root, keyPath);
        return;
    }
    for (const RegistryScriptKey& subkey : key.subkeys) {
        Unregister(root, keyPath, subkey, edit);
    }
    if (key.flag == RegistryScriptKey::Flag::Normal) {
        // A Normal key is removed only if it has no subkeys left after its children are handled.
        edit.DeleteKeyIfLeaf(root, keyPath);
    }
}

std::string VersionText(const TypeLibraryInfo& library) {
    char text[16];
    // Major and minor versions joined by a dot, such as "1.0".
    std::snprintf(text, sizeof text, "%u.%u", library.majorVersion, library.minorVersion);
    return text;
}

std::string TypeLibraryKey(const TypeLibraryInfo& library) {
    return "TypeLib\\" + FormatGuid(library.libid);
}

} // namespace

bool ParseRegistryScript(std::string_view text, const RegistrarReplacements& replacements,
                         RegistryScript& script, std::string& error) {
    // Starts from an empty script and error; on failure the script may hold the part read before
    // the error.
    script = RegistryScript{};
    error.clear();
    ScriptReader reader(text, replacements);
    return reader.Read(script, error);
}

void AddRegistration(const RegistryScript& script, platform::RegistryEdit& edit) {
    // Keys are handled in script order.
    for (const RegistryScriptKey& key : script.keys) {
        Register(script.root, {}, key, edit);
    }
}

void AddUnregistration(const RegistryScript& script, platform::RegistryEdit& edit) {
    for (const RegistryScriptKey& key : script.keys) {
        Unregister(script.root, {}, key, edit);
    }
}

namespace {

// A text value's data: the text and its terminating NUL.
std::string Text(std::string text) {
    text += '\0';
    return text;
}

} // namespace

void AddTypeLibraryRegistration(const TypeLibraryInfo& library, const std::string& modulePath,
                                const std::string& helpFolder, platform::RegistryEdit& edit) {
    const std::string version = TypeLibraryKey(library) + "\\" + VersionText(library);
    // The version key's default value is the help string converted to code page 936; its "0\linux"
    // subkey holds the module path.
    edit.SetValue(HKEY_CLASSES_ROOT, version, "", REG_SZ,
                  Text(platform::Utf8ToCp936(library.helpString)));
    edit.SetValue(HKEY_CLASSES_ROOT, version + "\\0\\linux", "", REG_SZ, Text(modulePath));
    edit.SetValue(HKEY_CLASSES_ROOT, version + "\\FLAGS", "", REG_SZ, Text("0"));
    edit.SetValue(HKEY_CLASSES_ROOT, version + "\\HELPDIR", "", REG_SZ, Text(helpFolder));
    for (const InterfaceInfo& info : library.interfaces) {
        const std::string key = "Interface\\" + FormatGuid(info.iid);
        // Each interface key is deleted before it is written, so no subkeys from an earlier
        // registration remain.
        edit.DeleteTree(HKEY_CLASSES_ROOT, key);
        edit.SetValue(HKEY_CLASSES_ROOT, key, "", REG_SZ, Text(info.name));
        edit.SetValue(HKEY_CLASSES_ROOT, key + "\\TypeLib", "", REG_SZ,
                      Text(FormatGuid(library.libid)));
        edit.SetValue(HKEY_CLASSES_ROOT, key + "\\TypeLib", "Version", REG_SZ,
                      Text(VersionText(library)));
    }
}

// Interface keys go first, then this version's tree; the library key itself is removed only if no
// other subkeys remain.
void AddTypeLibraryUnregistration(const TypeLibraryInfo& library, platform::RegistryEdit& edit) {
    for (const InterfaceInfo& info : library.interfaces) {
        edit.DeleteTree(HKEY_CLASSES_ROOT, "Interface\\" + FormatGuid(info.iid));
    }
    edit.DeleteTree(HKEY_CLASSES_ROOT, TypeLibraryKey(library) + "\\" + VersionText(library));
    edit.DeleteKeyIfLeaf(HKEY_CLASSES_ROOT, TypeLibraryKey(library));
}

HRESULT RegistryResult(platform::RegistryStatus status) {
    switch (status) {
    case platform::RegistryStatus::Ok:
        return S_OK;
    case platform::RegistryStatus::NotFound:
        return REGDB_E_CLASSNOTREG;
    case platform::RegistryStatus::InvalidArgument:
    case platform::RegistryStatus::KeyHasSubkeys:
        return E_INVALIDARG;
    case platform::RegistryStatus::Corrupt:
        return REGDB_E_BADDB;
    case platform::RegistryStatus::IoError:
        return E_ACCESSDENIED;
    }
    // Any status outside the cases above gives E_FAIL.
    return E_FAIL;
}

} // namespace com
