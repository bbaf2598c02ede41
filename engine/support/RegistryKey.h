#pragma once

#include "platform/base/process/RegistryStore.h"
#include "platform/base/text/String.h"

#include <cstdint>

// A root key and a current sub-key of the registry, through which single values of that sub-key
// are read and written. Nothing is kept open between calls: every operation reads or changes the
// user's registry store afresh. Failures show only in the results (false, the default, type 0).
class CRegistryKey {
public:
    CRegistryKey() = default;

    // Accepts only the four predefined roots; any other handle leaves the root as it was.
    bool SetRootKey(HKEY root);
    // Makes name the current sub-key when the key exists, or, with create, after creating it when
    // it is missing. An empty name makes the root itself current. On failure the current sub-key
    // stays as it was.
    bool OpenKey(const CString& name, bool create);

    // A text (REG_SZ or REG_EXPAND_SZ, unexpanded) of at most kMaxTextBytes bytes and its NUL;
    // otherwise the default.
    CString ReadString(const CString& valueName, const CString& defaultValue) const;
    // The value's type, or 0 when the key or the value does not exist.
    std::int32_t GetValueType(const CString& valueName) const;
    // A value of at most 4 bytes of any type, little-endian; otherwise the default.
    std::int32_t ReadDword(const CString& valueName, std::int32_t defaultValue) const;
    // Sets a REG_SZ value with its terminating NUL in the current sub-key, which must exist; a
    // text longer than kMaxTextBytes is refused.
    bool WriteString(const CString& valueName, const CString& text) const;
    // Sets a 4-byte REG_BINARY value (little-endian) in the current sub-key, which must exist.
    bool WriteBinaryDword(const CString& valueName, std::int32_t value) const;

    HKEY GetRootKey() const { return m_hRootKey; }
    const CString& GetSubKey() const { return m_strSubKey; }

    // The longest text read or written: a 255-byte buffer with its terminating NUL.
    static constexpr int kMaxTextBytes = 254;

private:
    HKEY m_hRootKey = HKEY_CURRENT_USER;
    CString m_strSubKey; // empty: the root itself
};
