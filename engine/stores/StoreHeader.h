#pragma once

#include "platform/base/text/String.h"

#include <cstdint>

// The 288-byte header at the start of a user dictionary's data file (".udic") and of the phrase
// store ("rgp.sdc"). Integers little-endian; bytes that no field covers are zero. Byte layout:
// docs/formats/user-dictionary.md.
struct StoreHeader {
    static constexpr int kSize = 288;
    // Field offsets.
    static constexpr int kFormatOffset = 0;       // u32 format number
    static constexpr int kCompactMarkOffset = 4;  // u8: 1 when dead or moved records wait
    static constexpr int kNameOffset = 5;         // NUL-terminated, 64 bytes at most
    static constexpr int kDescriptionOffset = 70; // NUL-terminated, 200 bytes at most
    static constexpr int kVersionOffset = 272;    // u32: major << 16 | minor
    static constexpr int kClassOffset = 276;      // u32: 2 (user); written, not read
    static constexpr int kTypeOffset = 280;       // u32 dictionary type
    static constexpr int kValueOffset = 284;      // u16 given at creation, not interpreted
    // Longest texts of the two text fields (each field holds one more byte for the NUL).
    static constexpr int kMaxNameBytes = 64;
    static constexpr int kMaxDescriptionBytes = 200;
    // The format this code writes; a higher number is a format it cannot read.
    static constexpr std::uint32_t kFormat = 3;
    // The class of every store with this header.
    static constexpr std::int32_t kUserClass = 2;

    std::uint32_t format = kFormat;
    unsigned char compactMark = 0;
    CString name;
    CString description;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::int32_t type = 0;
    std::uint16_t value = 0;

    // Reads the fields from kSize bytes. False for a format above kFormat.
    bool Decode(const unsigned char* bytes);
    // Reads the fields from the start of an existing file (opened read-only and closed again).
    // False for a missing file, one shorter than kSize bytes or a format above kFormat.
    bool ReadFrom(const CString& path);
    // Writes the fields into kSize bytes, zero where no field is: class 2, the version as
    // major << 16 | minor, texts cut to their longest length at a character boundary.
    void Encode(unsigned char* bytes) const;
};
