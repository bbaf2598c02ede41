#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <vector>

// An application's settings in the registry store: values in sections under
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>; the empty section is the
// application's key itself. Nothing is cached; every call
// reads or changes the store afresh. Until a company key is set there is no profile: reads give
// the defaults and writes fail.
class AppProfile {
public:
    // storePath: the registry file (RegistryStore::DefaultPath() for the user's own).
    explicit AppProfile(std::string storePath);

    void SetRegistryKey(const CString& company, const CString& application);
    bool HasRegistryKey() const { return !m_strAppKey.IsEmpty(); }
    // "Software\<company>\<application>", empty before SetRegistryKey.
    const CString& GetAppRegistryKey() const { return m_strAppKey; }

    // A text value; the default when it is missing or not a text.
    CString GetProfileString(const CString& section, const CString& entry,
                             const CString& defaultValue = CString()) const;
    bool WriteProfileString(const CString& section, const CString& entry, const CString& value);
    // A 32-bit value; the default when it is missing or not a 32-bit value.
    int GetProfileInt(const CString& section, const CString& entry, int defaultValue) const;
    bool WriteProfileInt(const CString& section, const CString& entry, int value);
    // Bytes; false (data emptied) when the value is missing or not binary.
    bool GetProfileBinary(const CString& section, const CString& entry,
                          std::vector<unsigned char>& data) const;
    bool WriteProfileBinary(const CString& section, const CString& entry, const void* data,
                            size_t size);
    // Removes a value; true also when it did not exist.
    bool DeleteProfileValue(const CString& section, const CString& entry);

private:
    CString SectionKey(const CString& section) const;
    bool Write(const CString& section, const CString& entry, std::uint32_t type,
               std::string_view data);

    std::string m_storePath;
    CString m_strAppKey;
};
