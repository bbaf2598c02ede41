/*
 * Keeps a tree of registry keys and typed values in one text file, rereading the whole file for
 * every call. Each operation checks its arguments first, then goes through Inspect to read or
 * Change to write. Inspect loads the file without a lock. Change creates the parent folders, takes
 * an exclusive flock on a companion .lock file, reloads, applies the edit, and saves only when
 * something changed. Saving writes a temporary file and renames it over the registry file. Key and
 * value names compare by _mbsicmp, and failures store their message in lastError_ through Fail.
 */
#include "platform/base/process/RegistryStore.h"

#include "platform/base/files/ScopedFd.h"
#include "platform/base/process/SystemCalls.h"
#include "platform/base/text/MultibyteString.h"
#include "platform/base/text/String.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Root names in the file, in the order of their handle values (0x80000000 onwards).
constexpr std::array<const char*, 4> kRootNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                   "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
// Root handles are consecutive from here: 0x80000001 gives index 1, HKEY_CURRENT_USER.
constexpr std::uint32_t kFirstRoot = 0x80000000u;

// The file's first line: the format's name and version.
constexpr std::string_view kHeader = "QUORIN-REGISTRY 1";

// REG_DWORD data must be exactly this many bytes; Parse, SetValue and Apply each check it.
constexpr std::size_t kDwordSize = 4;

// Pairs a stored type with its spelling in the file; these four rows are the only types the store
// accepts.
struct TypeName {
    std::uint32_t type;
    const char* name;
};
constexpr std::array<TypeName, 4> kTypeNames = {{{REG_SZ, "REG_SZ"},
                                                 {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
                                                 {REG_BINARY, "REG_BINARY"},
                                                 {REG_DWORD, "REG_DWORD"}}};

// Returns nullptr for a type the store does not keep, which callers use to reject it.
const char* TypeToName(std::uint32_t type) {
    for (const TypeName& entry : kTypeNames) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return nullptr;
}

// The lower bound is tested before the subtraction, so the subtraction never wraps; 0x80000004,
// one past the last root, gives -1.
int RootIndex(HKEY root) {
    const std::uint32_t value = static_cast<std::uint32_t>(root);
    return value >= kFirstRoot && value - kFirstRoot < kRootNames.size()
               ? static_cast<int>(value - kFirstRoot)
               : -1;
}

// A key or value name: no NUL byte, and no lead byte without its trail byte at the end.
bool IsWellFormedName(std::string_view name) {
    // A lead byte is examined together with its trail byte, so a trail byte is never tested as a
    // lead. An empty name passes here; key paths reject empty names separately.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\0') {
            return false;
        }
        if (IsLeadByte(static_cast<unsigned char>(name[i]))) {
            // A lead byte at the end, or before a NUL, would leave half a character.
            if (i + 1 == name.size() || name[i + 1] == '\0') {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// Splits a key path at the '\' that are characters of their own. An empty path gives no keys; an
// empty key name or a malformed one makes the path invalid.
bool SplitKeyPath(std::string_view path, std::vector<std::string>& keys) {
    // keys is cleared first; after a failure it may still hold the names split so far.
    keys.clear();
    if (path.empty()) {
        return true;
    }
    std::size_t start = 0;
    // i runs one past the end so the last name is taken like the others: "A\B" gives A and B,
    // while "A\" and "\A" fail on their empty name.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            const std::string_view name = path.substr(start, i - start);
            if (name.empty() || !IsWellFormedName(name)) {
                return false;
            }
            keys.emplace_back(name);
            start = i + 1;
        } else if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            ++i; // the trail byte may be 0x5C
        }
    }
    return true;
}

// Case-insensitive by _mbsicmp, so "Software" and "SOFTWARE" name the same key.
bool SameName(const std::string& a, const std::string& b) {
    return _mbsicmp(a.c_str(), b.c_str()) == 0;
}

// A key with its subkeys and values.
struct RegistryNode {
    // Kept as first created; every lookup ignores case.
    std::string name;
    std::vector<RegistryNode> subkeys; // in _mbsicmp order
    std::vector<RegistryValue> values; // in the order first set

    // A linear search. At most one subkey matches, because new subkeys are only added by
    // FindOrAddSubkey after this search fails.
    RegistryNode* FindSubkey(const std::string& subkeyName) {
        for (RegistryNode& subkey : subkeys) {
            if (SameName(subkey.name, subkeyName)) {
                return &subkey;
            }
        }
        return nullptr;
    }
    // added is only ever set to true, never reset, so a single flag collects a whole path walk.
    RegistryNode& FindOrAddSubkey(const std::string& subkeyName, bool& added) {
        if (RegistryNode* found = FindSubkey(subkeyName)) {
            return *found;
        }
        added = true;
        // Inserts before the first name that sorts after the new one: adding "b" to [a, c] gives
        // [a, b, c].
        const auto place = std::find_if(subkeys.begin(), subkeys.end(), [&](const RegistryNode& k) {
            return _mbsicmp(k.name.c_str(), subkeyName.c_str()) > 0;
        });
        // The insert may reallocate subkeys, so any pointer into the vector taken earlier is no
        // longer valid.
        return *subkeys.insert(place, RegistryNode{subkeyName, {}, {}});
    }
    RegistryValue* FindValue(const std::string& valueName) {
        for (RegistryValue& value : values) {
            if (SameName(value.name, valueName)) {
                return &value;
            }
        }
        return nullptr;
    }
};

} // namespace

// The four roots; a call's key is found by walking its path from the root.
struct RegistryTree {
    // Roots keep empty names; only their index identifies them.
    std::array<RegistryNode, kRootNames.size()> roots;

    // An empty path returns the root itself; a missing key anywhere on the path gives nullptr.
    RegistryNode* Find(int root, const std::vector<std::string>& path) {
        RegistryNode* key = &roots[static_cast<std::size_t>(root)];
        for (const std::string& name : path) {
            key = key->FindSubkey(name);
            if (key == nullptr) {
                return nullptr;
            }
        }
        return key;
    }
    // Creates each missing key along the path; added becomes true if any key was created.
    RegistryNode& FindOrAdd(int root, const std::vector<std::string>& path, bool& added) {
        RegistryNode* key = &roots[static_cast<std::size_t>(root)];
        for (const std::string& name : path) {
            key = &key->FindOrAddSubkey(name, added);
        }
        return *key;
    }
};

namespace {

// ---- The text format (docs/formats/registry.md) ----

// A byte string between double quotes; bytes outside 0x20..0x7E, '"' and '%' as "%XX".
void AppendQuoted(std::string& out, std::string_view bytes) {
    // Uses upper-case hex only, the form HexDigit accepts. For example, the bytes a"% are written
    // as "a%22%25".
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '%') {
            out += ch;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    out += '"';
}

void AppendKey(std::string& out, const char* rootName, std::vector<std::string>& path,
               const RegistryNode& key) {
    // A root's line is needed only for values of the root itself.
    if (!path.empty() || !key.values.empty()) {
        // A key with no values that is not a root still gets its own line, so empty keys survive a
        // save and load.
        out += "K ";
        out += rootName;
        for (const std::string& name : path) {
            out += ' ';
            AppendQuoted(out, name);
        }
        out += '\n';
    }
    for (const RegistryValue& value : key.values) {
        out += "V ";
        // TypeToName cannot return null here, because Parse, SetValue and Apply each refuse types
        // outside kTypeNames.
        out += TypeToName(value.type);
        out += ' ';
        AppendQuoted(out, value.name);
        out += ' ';
        AppendQuoted(out, value.data);
        out += '\n';
    }
    // Depth first, after the key's own values, so every V line follows the K line of its key,
    // which is the order Parse reads.
    for (const RegistryNode& subkey : key.subkeys) {
        // path is shared across the recursion and restored after each subkey.
        path.push_back(subkey.name);
        AppendKey(out, rootName, path, subkey);
        path.pop_back();
    }
}

// The header line comes first, then each root in handle order. A key "A" under HKEY_CURRENT_USER
// with REG_DWORD "n" = 1 writes K HKEY_CURRENT_USER "A", then V REG_DWORD "n" "%01%00%00%00".
std::string Serialize(const RegistryTree& tree) {
    std::string out(kHeader);
    out += '\n';
    std::vector<std::string> path;
    for (std::size_t root = 0; root < kRootNames.size(); ++root) {
        AppendKey(out, kRootNames[root], path, tree.roots[root]);
    }
    return out;
}

// Only upper-case digits count, matching AppendQuoted, so "%0a" is rejected.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// Reads the fields of one line; every method returns false on a byte it does not expect.
class LineReader {
public:
    // line_ views the caller's text, which must outlive the reader.
    explicit LineReader(std::string_view line) : line_(line) {}

    bool AtEnd() const { return position_ == line_.size(); }
    bool Space() { return Take(' '); }
    // An unquoted word: upper-case letters, digits, '_' and '-'.
    bool Word(std::string_view& word) {
        // The word stops at the first other byte; an empty word counts as failure.
        const std::size_t start = position_;
        while (position_ < line_.size() && ((line_[position_] >= 'A' && line_[position_] <= 'Z') ||
                                            (line_[position_] >= '0' && line_[position_] <= '9') ||
                                            line_[position_] == '_' || line_[position_] == '-')) {
            ++position_;
        }
        word = line_.substr(start, position_ - start);
        return !word.empty();
    }
    // Reads from the opening quote to the closing one, decoding %XX. A raw byte outside
    // 0x20..0x7E, a bad escape, or a line that ends before the closing quote fails. A raw quote
    // always ends the field.
    bool Quoted(std::string& bytes) {
        bytes.clear();
        if (!Take('"')) {
            return false;
        }
        while (position_ < line_.size()) {
            const auto byte = static_cast<unsigned char>(line_[position_++]);
            if (byte == '"') {
                return true;
            }
            if (byte == '%') {
                // Two bytes must remain for the escape's digits.
                if (line_.size() - position_ < 2) {
                    return false;
                }
                const int high = HexDigit(line_[position_]);
                const int low = HexDigit(line_[position_ + 1]);
                if (high < 0 || low < 0) {
                    return false;
                }
                // For example, "%4A" appends the byte 0x4A.
                bytes += static_cast<char>(high * 16 + low);
                position_ += 2;
            } else if (byte >= 0x20 && byte <= 0x7E) {
                bytes += static_cast<char>(byte);
            } else {
                return false;
            }
        }
        return false;
    }

private:
    bool Take(char ch) {
        if (position_ < line_.size() && line_[position_] == ch) {
            ++position_;
            return true;
        }
        return false;
    }

    std::string_view line_;
    std::size_t position_ = 0;
};

// Reads the file's text into tree; on damage returns false and says what and where.
bool Parse(std::string_view text, RegistryTree& tree, std::string& problem) {
    // Requiring a final newline also means find below always succeeds, so end is never npos.
    if (!text.empty() && text.back() != '\n') {
        problem = "the last line is incomplete";
        return false;
    }
    // The key of the most recent K line; every V line attaches to it.
    RegistryNode* current = nullptr;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const auto fail = [&](const char* what) {
            problem = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        // The first line must equal the header exactly, with nothing else on it.
        if (lineNumber == 1) {
            if (line != kHeader) {
                return fail("not a registry file of this format");
            }
            continue;
        }
        LineReader reader(line);
        std::string_view record;
        std::string_view word;
        // Every record starts with a word, one space, and a second word: a root name for K, a type
        // name for V.
        if (!reader.Word(record) || !reader.Space() || !reader.Word(word)) {
            return fail("malformed record");
        }
        if (record == "K") {
            const auto root = std::find_if(kRootNames.begin(), kRootNames.end(),
                                           [&](const char* name) { return word == name; });
            if (root == kRootNames.end()) {
                return fail("unknown root");
            }
            std::vector<std::string> path;
            // Each further field is one space and a non-empty quoted name. A K line with no names
            // selects the root itself.
            while (!reader.AtEnd()) {
                std::string name;
                if (!reader.Space() || !reader.Quoted(name) || name.empty() ||
                    !IsWellFormedName(name)) {
                    return fail("malformed key name");
                }
                path.push_back(std::move(name));
            }
            // A K line for a key that already exists selects it again instead of failing.
            bool added = false;
            current = &tree.FindOrAdd(static_cast<int>(root - kRootNames.begin()), path, added);
        } else if (record == "V") {
            const auto type =
                std::find_if(kTypeNames.begin(), kTypeNames.end(),
                             [&](const TypeName& entry) { return word == entry.name; });
            RegistryValue value;
            if (type == kTypeNames.end()) {
                return fail("unknown value type");
            }
            value.type = type->type;
            // Value names may be empty, unlike key names.
            if (!reader.Space() || !reader.Quoted(value.name) || !IsWellFormedName(value.name) ||
                !reader.Space() || !reader.Quoted(value.data) || !reader.AtEnd()) {
                return fail("malformed value");
            }
            if (value.type == REG_DWORD && value.data.size() != kDwordSize) {
                return fail("a REG_DWORD value that is not 4 bytes");
            }
            // This is checked after the fields, so a line with a syntax fault reports that fault
            // first.
            if (current == nullptr) {
                return fail("a value before any key");
            }
            // Names are compared case-insensitively; a duplicate is rejected, not merged.
            if (current->FindValue(value.name) != nullptr) {
                return fail("a value named twice in one key");
            }
            current->values.push_back(std::move(value));
        } else {
            return fail("unknown record");
        }
    }
    // Empty text never enters the loop. A file holding only the header line is a valid, empty
    // tree.
    if (lineNumber == 0) {
        problem = "the file is empty";
        return false;
    }
    return true;
}

// ---- Files ----

// Creates the missing folders above path with mode 0700.
bool MakeParentFolders(const std::string& path, std::string& error) {
    // The search starts at index 1, so a leading '/' makes no empty folder name. The last
    // component, the file itself, is never created: /a/b/registry makes /a, then /a/b.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = SystemError("cannot create folder " + folder);
            return false;
        }
    }
    return true;
}

// Loops because write may take fewer bytes than asked. EINTR retries; any other error fails,
// leaving errno for SystemError.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

RegistryStore::RegistryStore(std::string filePath) : path_(std::move(filePath)) {}

// The order is QUORIN_CONFIG_DIR, then an absolute XDG_CONFIG_HOME, then HOME, then the password
// entry's home. With only HOME=/home/u set, the result is /home/u/.config/quorin/registry.
std::string RegistryStore::DefaultPath() {
    const std::string own = EnvironmentValue("QUORIN_CONFIG_DIR");
    if (!own.empty()) {
        return own + "/registry";
    }
    const std::string xdg = EnvironmentValue("XDG_CONFIG_HOME");
    // XDG base directories ignore a relative XDG_CONFIG_HOME.
    if (!xdg.empty() && xdg.front() == '/') {
        return xdg + "/quorin/registry";
    }
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        const passwd* user = ::getpwuid(::geteuid());
        // With no home found at all, the path becomes /.config/quorin/registry.
        home = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
    }
    return home + "/.config/quorin/registry";
}

// Stores the message and passes the status through, so callers can return Fail(...) in one
// expression.
RegistryStatus RegistryStore::Fail(RegistryStatus status, std::string message) {
    lastError_ = std::move(message);
    return status;
}

RegistryStatus RegistryStore::Load(RegistryTree& tree) {
    // The tree is reset first, so a missing file leaves four empty roots.
    tree = RegistryTree{};
    ScopedFd file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        // A file that does not exist yet is an empty store, not an error.
        if (errno == ENOENT) {
            return RegistryStatus::Ok; // nothing stored yet
        }
        return Fail(RegistryStatus::IoError, SystemError("cannot open registry " + path_));
    }
    std::string text;
    // A 64 KiB stack buffer; the text grows until read returns 0.
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(RegistryStatus::IoError, SystemError("cannot read registry " + path_));
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    std::string problem;
    // On failure the tree may be half filled; every caller stops at the status.
    if (!Parse(text, tree, problem)) {
        return Fail(RegistryStatus::Corrupt, "registry " + path_ + " is damaged: " + problem);
    }
    return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::Save(const RegistryTree& tree) {
    // The temporary file sits beside the final path, so rename stays on one filesystem and
    // replaces the file in one step.
    const std::string temporary = path_ + ".tmp";
    // O_NOFOLLOW refuses a symbolic link at the temporary path.
    ScopedFd file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    // fchmod sets 0600 even on a file that already existed, since open's mode applies only when it
    // creates the file. fsync runs before the rename, so the registry name never points at
    // unwritten data.
    if (file.get() < 0 || ::fchmod(file.get(), 0600) != 0 ||
        !WriteAll(file.get(), Serialize(tree)) || ::fsync(file.get()) != 0) {
        // The partial temporary file is removed, and the previous registry file is left untouched.
        const RegistryStatus status =
            Fail(RegistryStatus::IoError, SystemError("cannot write " + temporary));
        ::unlink(temporary.c_str());
        return status;
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        const RegistryStatus status =
            Fail(RegistryStatus::IoError, SystemError("cannot replace registry " + path_));
        ::unlink(temporary.c_str());
        return status;
    }
    // Make the rename itself durable.
    const std::size_t slash = path_.rfind('/');
    // "registry" gives ".", "/registry" gives "/", and "/a/registry" gives "/a".
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path_.substr(0, slash));
    ScopedFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure to open or sync the folder is not reported, because the new file is already in
    // place.
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
    return RegistryStatus::Ok;
}

// Takes no lock: a reader sees whichever complete file the last rename put in place.
RegistryStatus RegistryStore::Inspect(const std::function<RegistryStatus(RegistryTree&)>& look) {
    RegistryTree tree;
    const RegistryStatus loaded = Load(tree);
    return loaded != RegistryStatus::Ok ? loaded : look(tree);
}

// The exclusive lock spans load, change and save, so two processes changing the store take turns,
// and neither overwrites the other's edit with an older tree.
RegistryStatus
RegistryStore::Change(const std::function<RegistryStatus(RegistryTree&, bool& changed)>& change) {
    std::string error;
    // Folders come first, because the lock file lives beside the registry file.
    if (!MakeParentFolders(path_, error)) {
        return Fail(RegistryStatus::IoError, error);
    }
    const std::string lockPath = path_ + ".lock";
    ScopedFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
        return Fail(RegistryStatus::IoError, SystemError("cannot open " + lockPath));
    }
    int locked;
    // Blocks until other holders release the lock, retrying when a signal interrupts the wait.
    do {
        locked = ::flock(lock.get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return Fail(RegistryStatus::IoError, SystemError("cannot lock " + lockPath));
    }
    RegistryTree tree;
    const RegistryStatus loaded = Load(tree);
    if (loaded != RegistryStatus::Ok) {
        return loaded;
    }
    bool changed = false;
    const RegistryStatus status = change(tree, changed);
    // A failed change, or one that changed nothing, leaves the file as it was; CreateKey on an
    // existing key writes nothing.
    if (status != RegistryStatus::Ok || !changed) {
        return status;
    }
    return Save(tree);
}

// ---- Operations ----

namespace {

// The root and key path of a call, checked.
struct KeyAddress {
    // Stays -1 unless RootIndex accepts the handle.
    int root = -1;
    std::vector<std::string> path;
};

// An empty subKey is valid and addresses the root itself.
bool ParseAddress(HKEY root, std::string_view subKey, KeyAddress& address) {
    address.root = RootIndex(root);
    return address.root >= 0 && SplitKeyPath(subKey, address.path);
}

constexpr const char* kBadAddress = "not a predefined root or not a valid key path";
constexpr const char* kBadValueName = "not a valid value name";

} // namespace

RegistryStatus RegistryStore::CreateKey(HKEY root, std::string_view subKey) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address)) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    // changed turns true only if some key on the path was created.
    return Change([&](RegistryTree& tree, bool& changed) {
        tree.FindOrAdd(address.root, address.path, changed);
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::OpenKey(HKEY root, std::string_view subKey) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address)) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    // Reads only, so there is no lock and no folder creation.
    return Inspect([&](RegistryTree& tree) {
        return tree.Find(address.root, address.path) != nullptr
                   ? RegistryStatus::Ok
                   : Fail(RegistryStatus::NotFound, "no such key");
    });
}

RegistryStatus RegistryStore::QueryValue(HKEY root, std::string_view subKey, std::string_view name,
                                         RegistryValue& value) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address)) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    if (!IsWellFormedName(name)) {
        return Fail(RegistryStatus::InvalidArgument, kBadValueName);
    }
    return Inspect([&](RegistryTree& tree) {
        RegistryNode* key = tree.Find(address.root, address.path);
        if (key == nullptr) {
            return Fail(RegistryStatus::NotFound, "no such key");
        }
        // Value names also match case-insensitively.
        const RegistryValue* found = key->FindValue(std::string(name));
        if (found == nullptr) {
            return Fail(RegistryStatus::NotFound, "no such value");
        }
        value = *found;
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::SetValue(HKEY root, std::string_view subKey, std::string_view name,
                                       std::uint32_t type, std::string_view data) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address)) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    if (!IsWellFormedName(name)) {
        return Fail(RegistryStatus::InvalidArgument, kBadValueName);
    }
    if (TypeToName(type) == nullptr) {
        return Fail(RegistryStatus::InvalidArgument, "not a value type the store keeps");
    }
    if (type == REG_DWORD && data.size() != kDwordSize) {
        return Fail(RegistryStatus::InvalidArgument, "a REG_DWORD value must be 4 bytes");
    }
    return Change([&](RegistryTree& tree, bool& changed) {
        // SetValue needs the key to exist already; Apply's SetValue creates it instead.
        RegistryNode* key = tree.Find(address.root, address.path);
        if (key == nullptr) {
            return Fail(RegistryStatus::NotFound, "no such key");
        }
        RegistryValue* value = key->FindValue(std::string(name));
        if (value == nullptr) {
            key->values.push_back(RegistryValue{std::string(name), type, std::string(data)});
        } else {
            value->type = type;
            value->data = data;
        }
        // Marked changed even when type and data are unchanged, so the file is rewritten anyway.
        changed = true;
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::DeleteValue(HKEY root, std::string_view subKey,
                                          std::string_view name) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address)) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    if (!IsWellFormedName(name)) {
        return Fail(RegistryStatus::InvalidArgument, kBadValueName);
    }
    return Change([&](RegistryTree& tree, bool& changed) {
        RegistryNode* key = tree.Find(address.root, address.path);
        // A missing key and a missing value give the same NotFound.
        const RegistryValue* value = key != nullptr ? key->FindValue(std::string(name)) : nullptr;
        if (value == nullptr) {
            return Fail(RegistryStatus::NotFound, "no such key or value");
        }
        // The element's index is recovered from its pointer into the vector's storage.
        key->values.erase(key->values.begin() + (value - key->values.data()));
        changed = true;
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::DeleteKey(HKEY root, std::string_view subKey) {
    KeyAddress address;
    // A root cannot be deleted; the path must name at least one key.
    if (!ParseAddress(root, subKey, address) || address.path.empty()) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    return Change([&](RegistryTree& tree, bool& changed) {
        // Splits off the last name and finds the parent through the rest; this consumes address,
        // which Change's single call of the lambda allows.
        const std::string name = address.path.back();
        address.path.pop_back();
        RegistryNode* parent = tree.Find(address.root, address.path);
        const RegistryNode* key = parent != nullptr ? parent->FindSubkey(name) : nullptr;
        if (key == nullptr) {
            return Fail(RegistryStatus::NotFound, "no such key");
        }
        // Only a key without subkeys is removed; its values go with it.
        if (!key->subkeys.empty()) {
            return Fail(RegistryStatus::KeyHasSubkeys, "the key has subkeys");
        }
        // No subkeys have been added since FindSubkey, so the pointer still indexes parent's
        // current storage.
        parent->subkeys.erase(parent->subkeys.begin() + (key - parent->subkeys.data()));
        changed = true;
        return RegistryStatus::Ok;
    });
}

namespace {

// Removes the key at the address from its parent when remove says so; false when it is missing.
bool RemoveKey(RegistryTree& tree, KeyAddress address,
               const std::function<bool(const RegistryNode&)>& remove) {
    // address arrives by value because its path is shortened here. The path must be non-empty, as
    // callers check beforehand.
    const std::string name = address.path.back();
    address.path.pop_back();
    RegistryNode* parent = tree.Find(address.root, address.path);
    const RegistryNode* key = parent != nullptr ? parent->FindSubkey(name) : nullptr;
    if (key == nullptr || !remove(*key)) {
        return false;
    }
    parent->subkeys.erase(parent->subkeys.begin() + (key - parent->subkeys.data()));
    return true;
}

} // namespace

RegistryStatus RegistryStore::DeleteTree(HKEY root, std::string_view subKey) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address) || address.path.empty()) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    return Change([&](RegistryTree& tree, bool& changed) {
        // The predicate always agrees, so the key is removed with every subkey and value beneath
        // it.
        changed = RemoveKey(tree, address, [](const RegistryNode&) { return true; });
        return changed ? RegistryStatus::Ok : Fail(RegistryStatus::NotFound, "no such key");
    });
}

RegistryStatus RegistryStore::Apply(const RegistryEdit& edit) {
    // Every address and value is checked before the file is locked.
    std::vector<KeyAddress> addresses(edit.changes_.size());
    // Validating every change first means one bad change rejects the whole edit before the file is
    // locked or touched.
    for (std::size_t i = 0; i < edit.changes_.size(); ++i) {
        const RegistryEdit::Change& change = edit.changes_[i];
        const bool deletes = change.kind == RegistryEdit::Kind::DeleteTree ||
                             change.kind == RegistryEdit::Kind::DeleteKeyIfLeaf;
        if (!ParseAddress(change.root, change.subKey, addresses[i]) ||
            (deletes && addresses[i].path.empty())) {
            return Fail(RegistryStatus::InvalidArgument, kBadAddress);
        }
        if (change.kind == RegistryEdit::Kind::SetValue &&
            (!IsWellFormedName(change.value.name) || TypeToName(change.value.type) == nullptr ||
             (change.value.type == REG_DWORD && change.value.data.size() != kDwordSize))) {
            return Fail(RegistryStatus::InvalidArgument, kBadValueName);
        }
    }
    // Changes apply in order under one lock with one save, so each sees the earlier ones:
    // DeleteTree and then CreateKey of the same path leaves an empty key.
    return Change([&](RegistryTree& tree, bool& changed) {
        for (std::size_t i = 0; i < edit.changes_.size(); ++i) {
            const RegistryEdit::Change& change = edit.changes_[i];
            switch (change.kind) {
            case RegistryEdit::Kind::CreateKey:
                // Each case only ever sets changed to true, never clears it.
                tree.FindOrAdd(addresses[i].root, addresses[i].path, changed);
                break;
            case RegistryEdit::Kind::SetValue: {
                // Unlike RegistryStore::SetValue, every missing key on the path is created.
                RegistryNode& key = tree.FindOrAdd(addresses[i].root, addresses[i].path, changed);
                RegistryValue* value = key.FindValue(change.value.name);
                // A value identical in type and data counts as no change, so an edit that repeats
                // stored values writes nothing.
                if (value == nullptr) {
                    key.values.push_back(change.value);
                    changed = true;
                } else if (value->type != change.value.type || value->data != change.value.data) {
                    value->type = change.value.type;
                    value->data = change.value.data;
                    changed = true;
                }
                break;
            }
            case RegistryEdit::Kind::DeleteTree:
                // A missing key is skipped silently here, unlike DeleteTree; the || keeps changes
                // made by earlier entries.
                changed = RemoveKey(tree, addresses[i], [](const RegistryNode&) { return true; }) ||
                          changed;
                break;
            case RegistryEdit::Kind::DeleteKeyIfLeaf:
                // A key that still has subkeys stays where it is, and that is not an error.
                changed = RemoveKey(tree, addresses[i],
                                    [](const RegistryNode& key) { return key.subkeys.empty(); }) ||
                          changed;
                break;
            }
        }
        // Returns Ok even if nothing changed; Change then skips the save.
        return RegistryStatus::Ok;
    });
}

std::string RegistryText(const RegistryValue& value) {
    // Cuts at the first NUL: data "abc\0\0" gives "abc", and data without a NUL is returned whole.
    return value.data.substr(0, value.data.find('\0'));
}

void RegistryEdit::CreateKey(HKEY root, std::string subKey) {
    // Only recorded here; RegistryStore::Apply checks it and applies it.
    changes_.push_back({Kind::CreateKey, root, std::move(subKey), {}});
}

void RegistryEdit::SetValue(HKEY root, std::string subKey, std::string name, std::uint32_t type,
                            std::string data) {
    changes_.push_back(
        {Kind::SetValue, root, std::move(subKey), {std::move(name), type, std::move(data)}});
}

void RegistryEdit::DeleteTree(HKEY root, std::string subKey) {
    changes_.push_back({Kind::DeleteTree, root, std::move(subKey), {}});
}

void RegistryEdit::DeleteKeyIfLeaf(HKEY root, std::string subKey) {
    changes_.push_back({Kind::DeleteKeyIfLeaf, root, std::move(subKey), {}});
}

RegistryStatus RegistryStore::EnumKeys(HKEY root, std::string_view subKey,
                                       std::vector<std::string>& names) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address)) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    return Inspect([&](RegistryTree& tree) {
        const RegistryNode* key = tree.Find(address.root, address.path);
        if (key == nullptr) {
            return Fail(RegistryStatus::NotFound, "no such key");
        }
        names.clear();
        // Names come out in the stored _mbsicmp order, not the order of creation.
        for (const RegistryNode& subkey : key->subkeys) {
            names.push_back(subkey.name);
        }
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::EnumValues(HKEY root, std::string_view subKey,
                                         std::vector<RegistryValue>& values) {
    KeyAddress address;
    if (!ParseAddress(root, subKey, address)) {
        return Fail(RegistryStatus::InvalidArgument, kBadAddress);
    }
    return Inspect([&](RegistryTree& tree) {
        const RegistryNode* key = tree.Find(address.root, address.path);
        if (key == nullptr) {
            return Fail(RegistryStatus::NotFound, "no such key");
        }
        // A copy of the values, in the order each was first set.
        values = key->values;
        return RegistryStatus::Ok;
    });
}

} // namespace platform
