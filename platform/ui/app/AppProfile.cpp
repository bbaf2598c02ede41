/*
 * Reads and writes an application's settings as typed values in a registry file, each call opening
 * its own RegistryStore on the stored path. The getters check the stored type and fall back to the
 * caller's default or to false. All writers encode their value as bytes and pass it to Write,
 * which creates the section's key before setting the value. SetRegistryKey must come first, since
 * every call checks HasRegistryKey before touching the store.
 */
#include "platform/ui/app/AppProfile.h"

#include "platform/base/process/RegistryStore.h"

#include <cstdint>
#include <utility>

AppProfile::AppProfile(std::string storePath) : m_storePath(std::move(storePath)) {}

void AppProfile::SetRegistryKey(const CString& company, const CString& application) {
    // Even empty names give a non-empty key such as "Software\\\\", so after any call here
    // HasRegistryKey is true.
    m_strAppKey = "Software\\" + company + "\\" + application;
}

CString AppProfile::SectionKey(const CString& section) const {
    // The empty section is the application's key itself.
    return section.IsEmpty() ? m_strAppKey : m_strAppKey + "\\" + section;
}

CString AppProfile::GetProfileString(const CString& section, const CString& entry,
                                     const CString& defaultValue) const {
    if (!HasRegistryKey()) {
        return defaultValue;
    }
    platform::RegistryStore store(m_storePath);
    platform::RegistryValue value;
    // A failed query and any type other than the two text types both give the default.
    if (store.QueryValue(HKEY_CURRENT_USER, SectionKey(section).view(), entry.view(), value) !=
            platform::RegistryStatus::Ok ||
        (value.type != REG_SZ && value.type != REG_EXPAND_SZ)) {
        return defaultValue;
    }
    // Texts are stored with their terminating NUL.
    const size_t end = value.data.find('\0');
    return CString(value.data.substr(0, end));
}

bool AppProfile::WriteProfileString(const CString& section, const CString& entry,
                                    const CString& value) {
    std::string data = value.str();
    // The NUL is appended so that GetProfileString, which cuts at the first NUL, reads back this
    // text; a text with a NUL inside it reads back only up to that NUL.
    data.push_back('\0');
    return Write(section, entry, REG_SZ, data);
}

int AppProfile::GetProfileInt(const CString& section, const CString& entry,
                              int defaultValue) const {
    if (!HasRegistryKey()) {
        return defaultValue;
    }
    platform::RegistryStore store(m_storePath);
    platform::RegistryValue value;
    if (store.QueryValue(HKEY_CURRENT_USER, SectionKey(section).view(), entry.view(), value) !=
            platform::RegistryStatus::Ok ||
        value.type != REG_DWORD || value.data.size() != 4) {
        return defaultValue;
    }
    std::uint32_t bits = 0;
    // Little-endian: bytes 3 down to 0 are shifted in, so data 78 56 34 12 gives 0x12345678, and
    // 0xFFFFFFFF converts back to -1.
    for (int i = 3; i >= 0; --i) {
        bits = (bits << 8) | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
    }
    return static_cast<int>(bits);
}

bool AppProfile::WriteProfileInt(const CString& section, const CString& entry, int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Stored in the same little-endian order GetProfileInt reads, so -1 becomes FF FF FF FF.
    std::string data(4, '\0');
    for (size_t i = 0; i < 4; ++i) {
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    }
    return Write(section, entry, REG_DWORD, data);
}

bool AppProfile::GetProfileBinary(const CString& section, const CString& entry,
                                  std::vector<unsigned char>& data) const {
    // Emptied first, so that every false return leaves no earlier bytes behind.
    data.clear();
    if (!HasRegistryKey()) {
        return false;
    }
    platform::RegistryStore store(m_storePath);
    platform::RegistryValue value;
    if (store.QueryValue(HKEY_CURRENT_USER, SectionKey(section).view(), entry.view(), value) !=
            platform::RegistryStatus::Ok ||
        value.type != REG_BINARY) {
        return false;
    }
    data.assign(value.data.begin(), value.data.end());
    return true;
}

bool AppProfile::WriteProfileBinary(const CString& section, const CString& entry, const void* data,
                                    size_t size) {
    // The bytes are stored as given, with no terminator; a zero size writes an empty value.
    return Write(section, entry, REG_BINARY,
                 std::string_view(static_cast<const char*>(data), size));
}

bool AppProfile::DeleteProfileValue(const CString& section, const CString& entry) {
    if (!HasRegistryKey()) {
        return false;
    }
    platform::RegistryStore store(m_storePath);
    const platform::RegistryStatus status =
        store.DeleteValue(HKEY_CURRENT_USER, SectionKey(section).view(), entry.view());
    // Any status other than Ok or NotFound is reported as false.
    return status == platform::RegistryStatus::Ok || status == platform::RegistryStatus::NotFound;
}

bool AppProfile::Write(const CString& section, const CString& entry, std::uint32_t type,
                       std::string_view data) {
    if (!HasRegistryKey()) {
        return false;
    }
    platform::RegistryStore store(m_storePath);
    const CString key = SectionKey(section);
    // The section's key is created first so that a write into a new section can succeed; when
    // creation fails, && skips the write.
    return store.CreateKey(HKEY_CURRENT_USER, key.view()) == platform::RegistryStatus::Ok &&
           store.SetValue(HKEY_CURRENT_USER, key.view(), entry.view(), type, data) ==
               platform::RegistryStatus::Ok;
}
