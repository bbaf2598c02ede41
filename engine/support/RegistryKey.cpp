/*
 * Reads and writes single values through a platform::RegistryStore built at its default path for
 * every call. Each call is addressed by the root handle and the current sub-key that CRegistryKey
 * keeps. Numbers are stored as four little-endian bytes and texts with a trailing NUL, which the
 * readers strip or reassemble.
 */
#include "engine/support/RegistryKey.h"

#include <string>

namespace {

// Bytes of a number value.
constexpr std::size_t kDwordBytes = 4;

platform::RegistryStore UserStore() {
    return platform::RegistryStore(platform::RegistryStore::DefaultPath());
}

} // namespace

bool CRegistryKey::SetRootKey(HKEY root) {
    if (root != HKEY_CLASSES_ROOT && root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE &&
        root != HKEY_USERS) {
        return false;
    }
    m_hRootKey = root;
    return true;
}

bool CRegistryKey::OpenKey(const CString& name, bool create) {
    // The empty name resets to the root without asking the store, so it always succeeds.
    if (name.IsEmpty()) {
        m_strSubKey.Empty();
        return true;
    }
    platform::RegistryStore store = UserStore();
    const platform::RegistryStatus status =
        create ? store.CreateKey(m_hRootKey, name.view()) : store.OpenKey(m_hRootKey, name.view());
    if (status != platform::RegistryStatus::Ok) {
        return false;
    }
    // Only the name is kept; every later call passes it to a fresh store again.
    m_strSubKey = name;
    return true;
}

CString CRegistryKey::ReadString(const CString& valueName, const CString& defaultValue) const {
    platform::RegistryValue value;
    // The size limit is kMaxTextBytes plus the NUL, 255 bytes; a 256-byte text falls back to the
    // default.
    if (UserStore().QueryValue(m_hRootKey, m_strSubKey.view(), valueName.view(), value) !=
            platform::RegistryStatus::Ok ||
        (value.type != REG_SZ && value.type != REG_EXPAND_SZ) ||
        value.data.size() > static_cast<std::size_t>(kMaxTextBytes) + 1) {
        return defaultValue;
    }
    // Cuts at the first NUL, so a value read with or without its terminator yields the same text.
    return CString(value.data.substr(0, value.data.find('\0')));
}

std::int32_t CRegistryKey::GetValueType(const CString& valueName) const {
    platform::RegistryValue value;
    if (UserStore().QueryValue(m_hRootKey, m_strSubKey.view(), valueName.view(), value) !=
        platform::RegistryStatus::Ok) {
        return 0;
    }
    return static_cast<std::int32_t>(value.type);
}

std::int32_t CRegistryKey::ReadDword(const CString& valueName, std::int32_t defaultValue) const {
    platform::RegistryValue value;
    // Values of 0 to 4 bytes of any type are accepted: bytes 01 02 give 0x0201, which is 513, and
    // no bytes give 0.
    if (UserStore().QueryValue(m_hRootKey, m_strSubKey.view(), valueName.view(), value) !=
            platform::RegistryStatus::Ok ||
        value.data.size() > kDwordBytes) {
        return defaultValue;
    }
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(value.data[i])) << (8 * i);
    }
    // The unsigned bits are taken as signed, so FF FF FF FF reads back as -1 on two's-complement
    // targets.
    return static_cast<std::int32_t>(number);
}

bool CRegistryKey::WriteString(const CString& valueName, const CString& text) const {
    // GetLength is checked before the NUL is added, so 254 bytes is the longest text accepted.
    if (text.GetLength() > kMaxTextBytes) {
        return false;
    }
    std::string data = text.str();
    // The terminating NUL is stored with the value; ReadString strips it again.
    data += '\0';
    return UserStore().SetValue(m_hRootKey, m_strSubKey.view(), valueName.view(), REG_SZ, data) ==
           platform::RegistryStatus::Ok;
}

bool CRegistryKey::WriteBinaryDword(const CString& valueName, std::int32_t value) const {
    const auto number = static_cast<std::uint32_t>(value);
    // Always four bytes, least significant first: -1 becomes FF FF FF FF, which ReadDword reads
    // back as -1.
    std::string data(kDwordBytes, '\0');
    for (std::size_t i = 0; i < kDwordBytes; ++i) {
        data[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    }
    return UserStore().SetValue(m_hRootKey, m_strSubKey.view(), valueName.view(), REG_BINARY,
                                data) == platform::RegistryStatus::Ok;
}
