/*
 * Converts the fixed 288-byte store header between its byte form and the fields of StoreHeader.
 * Decode fills the fields from a buffer and rejects newer formats, ReadFrom feeds it the first
 * kSize bytes of a file, and Encode zeroes a buffer before writing each field back.
 */
#include "engine/stores/StoreHeader.h"

#include "engine/stores/LittleEndian.h"
#include "platform/base/files/RandomAccessFile.h"

#include <cstring>

namespace {

// The text of a NUL-terminated field of at most maxBytes bytes.
CString ReadField(const unsigned char* field, int maxBytes) {
    const auto* text = reinterpret_cast<const char*>(field);
    // The search stops at maxBytes, so a field with no NUL gives exactly maxBytes characters.
    const void* end = std::memchr(text, 0, static_cast<size_t>(maxBytes));
    const int length = end ? static_cast<int>(static_cast<const char*>(end) - text) : maxBytes;
    return CString(text, length);
}

void WriteField(unsigned char* field, const CString& text, int maxBytes) {
    const CString cut = text.Left(maxBytes);
    // No NUL is written here: Encode's memset has already zeroed the field, and at most maxBytes
    // are copied into its maxBytes + 1 bytes.
    std::memcpy(field, cut.GetString(), static_cast<size_t>(cut.GetLength()));
}

} // namespace

bool StoreHeader::Decode(const unsigned char* bytes) {
    format = LittleEndian::GetU32(bytes + kFormatOffset);
    // When this rejects a header, format already holds the stored number while every other field
    // keeps its old value.
    if (format > kFormat) {
        return false;
    }
    compactMark = bytes[kCompactMarkOffset];
    name = ReadField(bytes + kNameOffset, kMaxNameBytes);
    description = ReadField(bytes + kDescriptionOffset, kMaxDescriptionBytes);
    // The version splits in signed arithmetic, truncating, as the format defines it.
    const auto version = static_cast<std::int32_t>(LittleEndian::GetU32(bytes + kVersionOffset));
    // For example, a stored 0x00020003 gives major 2 and minor 3, the same value Encode writes
    // back.
    major = static_cast<std::uint16_t>(version / 65536);
    minor = static_cast<std::uint16_t>(version % 65536);
    type = static_cast<std::int32_t>(LittleEndian::GetU32(bytes + kTypeOffset));
    value = LittleEndian::GetU16(bytes + kValueOffset);
    return true;
}

bool StoreHeader::ReadFrom(const CString& path) {
    platform::RandomAccessFile file;
    unsigned char bytes[kSize];
    // Decode runs only when both the open and the read of all kSize bytes succeed, so a short read
    // never decodes the buffer.
    return file.Open(path, platform::RandomAccessFile::Mode::Read).IsOk() &&
           file.ReadAt(0, bytes, sizeof bytes).IsOk() && Decode(bytes);
}

void StoreHeader::Encode(unsigned char* bytes) const {
    // Zeroing first keeps every byte that no field covers at zero.
    std::memset(bytes, 0, kSize);
    LittleEndian::PutU32(bytes + kFormatOffset, format);
    bytes[kCompactMarkOffset] = compactMark;
    WriteField(bytes + kNameOffset, name, kMaxNameBytes);
    WriteField(bytes + kDescriptionOffset, description, kMaxDescriptionBytes);
    LittleEndian::PutU32(bytes + kVersionOffset, std::uint32_t{major} << 16 | minor);
    // The class is always kUserClass, whatever was read.
    LittleEndian::PutU32(bytes + kClassOffset, static_cast<std::uint32_t>(kUserClass));
    LittleEndian::PutU32(bytes + kTypeOffset, static_cast<std::uint32_t>(type));
    LittleEndian::PutU16(bytes + kValueOffset, value);
}
