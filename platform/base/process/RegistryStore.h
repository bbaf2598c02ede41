#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The predefined roots of the registry, with the original platform's handle values.
enum class HKEY : std::uint32_t {};
inline constexpr HKEY HKEY_CLASSES_ROOT = static_cast<HKEY>(0x80000000u);
inline constexpr HKEY HKEY_CURRENT_USER = static_cast<HKEY>(0x80000001u);
inline constexpr HKEY HKEY_LOCAL_MACHINE = static_cast<HKEY>(0x80000002u);
inline constexpr HKEY HKEY_USERS = static_cast<HKEY>(0x80000003u);

// Value types the store keeps, with the original platform's numbers (0 is no type).
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

namespace platform {

enum class RegistryStatus {
    Ok,
    NotFound,        // the key or the value does not exist
    InvalidArgument, // not a predefined root, a malformed name, an unknown type, a REG_DWORD
                     // that is not 4 bytes, or the root itself given to DeleteKey
    KeyHasSubkeys,   // DeleteKey of a key that still has subkeys
    Corrupt,         // the file is damaged: nothing was read from it or written to it
    IoError,         // the file could not be read, locked or written
};

// The keys and values of a registry file, in memory.
struct RegistryTree;

// One value of a key: its name (empty for the key's default value), type and data bytes.
struct RegistryValue {
    std::string name;
    std::uint32_t type = 0;
    std::string data;

    bool operator==(const RegistryValue&) const = default;
};

// The text of a REG_SZ or REG_EXPAND_SZ value: its data up to the first NUL (texts are stored
// with their terminating NUL, as the original platform stores them).
std::string RegistryText(const RegistryValue& value);

// A list of changes that RegistryStore::Apply makes in one step: all of them or, when one fails,
// none. Changes run in the order they were added; each names its key as the store's calls do.
class RegistryEdit {
public:
    // Creates the key and the missing keys above it.
    void CreateKey(HKEY root, std::string subKey);
    // Sets a value of a key, creating the key when it is missing.
    void SetValue(HKEY root, std::string subKey, std::string name, std::uint32_t type,
                  std::string data);
    // Deletes the key with all its subkeys and values; nothing when it is missing.
    void DeleteTree(HKEY root, std::string subKey);
    // Deletes the key with its values when it has no subkeys; nothing when it is missing.
    void DeleteKeyIfLeaf(HKEY root, std::string subKey);

    bool IsEmpty() const { return changes_.empty(); }

private:
    friend class RegistryStore;
    enum class Kind { CreateKey, SetValue, DeleteTree, DeleteKeyIfLeaf };
    struct Change {
        Kind kind;
        HKEY root;
        std::string subKey;
        RegistryValue value; // SetValue only
    };
    std::vector<Change> changes_;
};

// A per-user registry kept in one file: keys under the four predefined roots, each with subkeys
// and typed values. Names are code page 936 bytes; a key path separates its keys with '\' (a
// trail byte 0x5C of a two-byte character is no separator). Key and value names are compared as
// the original platform compares them, folding single-byte ASCII letters only, and keep the case
// they were created with.
//
// Every call reads the file afresh, so changes made by other processes show at once. Changes are
// made under an exclusive lock on "<file>.lock" by reading the file, changing it in memory and
// writing it to "<file>.tmp", which is synced and renamed over the file: readers see the old or the
// new file, never a mix, and concurrent writers lose nothing. The file and its folder are created
// with modes 0600 and 0700. Its format is in docs/formats/registry.md.
//
// One object serves one thread at a time (it keeps the message of its last failure); any number of
// objects, threads and processes may use one file together.
class RegistryStore {
public:
    explicit RegistryStore(std::string filePath);

    // The user's store: "$QUORIN_CONFIG_DIR/registry" when that is set, else
    // "$XDG_CONFIG_HOME/quorin/registry", else "$HOME/.config/quorin/registry".
    static std::string DefaultPath();

    const std::string& path() const { return path_; }
    // Why the last call that did not return Ok failed.
    const std::string& LastError() const { return lastError_; }

    // subKey "" stands for the root itself in every call but DeleteKey.

    // Creates the key and the missing keys above it; Ok also when it existed.
    [[nodiscard]] RegistryStatus CreateKey(HKEY root, std::string_view subKey);
    // Ok when the key exists.
    [[nodiscard]] RegistryStatus OpenKey(HKEY root, std::string_view subKey);
    [[nodiscard]] RegistryStatus QueryValue(HKEY root, std::string_view subKey,
                                            std::string_view name, RegistryValue& value);
    // Sets or replaces a value of an existing key (a replaced value keeps its name's case).
    [[nodiscard]] RegistryStatus SetValue(HKEY root, std::string_view subKey, std::string_view name,
                                          std::uint32_t type, std::string_view data);
    [[nodiscard]] RegistryStatus DeleteValue(HKEY root, std::string_view subKey,
                                             std::string_view name);
    // Deletes a key that has no subkeys, with its values.
    [[nodiscard]] RegistryStatus DeleteKey(HKEY root, std::string_view subKey);
    // Deletes the key with all its subkeys and values.
    [[nodiscard]] RegistryStatus DeleteTree(HKEY root, std::string_view subKey);
    // Makes all the edit's changes under one lock and one write; when one of them fails nothing
    // is written and its status is returned.
    [[nodiscard]] RegistryStatus Apply(const RegistryEdit& edit);
    // The names of the key's subkeys, in case-insensitive order.
    [[nodiscard]] RegistryStatus EnumKeys(HKEY root, std::string_view subKey,
                                          std::vector<std::string>& names);
    // The key's values, in the order they were first set.
    [[nodiscard]] RegistryStatus EnumValues(HKEY root, std::string_view subKey,
                                            std::vector<RegistryValue>& values);

private:
    // Runs look on the file's current content.
    RegistryStatus Inspect(const std::function<RegistryStatus(RegistryTree&)>& look);
    // Runs change on the file's current content under the write lock and writes the result back
    // when change returns Ok and sets changed.
    RegistryStatus
    Change(const std::function<RegistryStatus(RegistryTree&, bool& changed)>& change);
    RegistryStatus Load(RegistryTree& tree);
    RegistryStatus Save(const RegistryTree& tree);
    RegistryStatus Fail(RegistryStatus status, std::string message);

    std::string path_;
    std::string lastError_;
};

} // namespace platform
