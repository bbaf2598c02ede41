/*
 * Reads and writes 16- and 32-bit unsigned integers byte by byte, lowest byte first, whatever the
 * host's byte order.
 */
#pragma once

#include <cstdint>

// Little-endian integers in the byte buffers of the stores' files.
namespace LittleEndian {

inline std::uint16_t GetU16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t GetU32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// Example: 0x1234 becomes the byte 0x34 followed by 0x12. GetU16 reads these back as 0x1234.
inline void PutU16(unsigned char* bytes, std::uint16_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

inline void PutU32(unsigned char* bytes, std::uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

} // namespace LittleEndian
