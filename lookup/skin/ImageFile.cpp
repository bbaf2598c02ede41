/*
 * Holds decoded pixels as padded rows, converts them to three-byte colour, reads and writes them
 * through an archive, and receives them from a decoder through CImageServices. Reset is the common
 * starting point: loading in Serialize and both service methods call it first, so a failure leaves
 * an empty picture; m_bLoaded then tells whether m_pixels matches the size fields.
 */
#include "lookup/skin/ImageFile.h"

#include "platform/base/archive/Archive.h"

#include <cstring>

const CRuntimeClass CImageFile::runtimeClass("CImageFile", 1, CRuntimeClass::Create<CImageFile>,
                                             &CObject::runtimeClass);
const CRuntimeClass CImageServices::runtimeClass("CImageServices", 1,
                                                 CRuntimeClass::Create<CImageServices>,
                                                 &CObject::runtimeClass);

std::size_t CImageFile::RowBytes(std::uint32_t width, std::uint32_t components) {
    // Rounds width times components up to a multiple of 4, computed in size_t: 5 pixels of 3 bytes
    // take 15 bytes, padded to 16.
    return (static_cast<std::size_t>(width) * components + 3) / 4 * 4;
}

void CImageFile::Reset() {
    m_bScanned = false;
    m_nWidth = m_nHeight = m_nComponents = 0;
    m_bLoaded = false;
    m_pixels.clear();
}

bool CImageFile::ConvertToRGB(COLORREF background) {
    if (!m_bLoaded || m_nWidth == 0 || m_nHeight == 0) {
        return false;
    }
    switch (m_nComponents) {
    case 3:
        return true;
    case 1:
        ExpandGrey();
        return true;
    case 4:
        FlattenAlpha(background);
        return true;
    default:
        return false;
    }
}

void CImageFile::ExpandGrey() {
    const std::size_t from = RowBytes(m_nWidth, 1);
    const std::size_t to = RowBytes(m_nWidth, 3);
    // Builds a new buffer of three-byte padded rows; the padding bytes stay 0.
    std::vector<std::uint8_t> rgb(to * m_nHeight, 0);
    for (std::uint32_t y = 0; y < m_nHeight; ++y) {
        for (std::uint32_t x = 0; x < m_nWidth; ++x) {
            const std::uint8_t grey = m_pixels[y * from + x];
            std::memset(&rgb[y * to + x * 3], grey, 3);
        }
    }
    m_pixels = std::move(rgb);
    m_nComponents = 3;
}

void CImageFile::FlattenAlpha(COLORREF background) {
    // COLORREF keeps red in the low byte, so back holds red, green and blue, the order of the
    // pixel bytes.
    const std::uint8_t back[3] = {static_cast<std::uint8_t>(background & 0xFF),
                                  static_cast<std::uint8_t>(background >> 8 & 0xFF),
                                  static_cast<std::uint8_t>(background >> 16 & 0xFF)};
    const std::size_t from = RowBytes(m_nWidth, 4);
    const std::size_t to = RowBytes(m_nWidth, 3);
    std::vector<std::uint8_t> rgb(to * m_nHeight, 0);
    for (std::uint32_t y = 0; y < m_nHeight; ++y) {
        for (std::uint32_t x = 0; x < m_nWidth; ++x) {
            const std::uint8_t* pixel = &m_pixels[y * from + x * 4];
            const unsigned alpha = pixel[3];
            for (int c = 0; c < 3; ++c) {
                rgb[y * to + x * 3 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>((pixel[c] * alpha + back[c] * (255 - alpha)) / 255);
            }
        }
    }
    m_pixels = std::move(rgb);
    m_nComponents = 3;
}

void CImageFile::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        if (!m_bLoaded) {
            // An unloaded picture is written as a width of 0 alone, which loading reads back as an
            // empty picture.
            archive << std::uint32_t{0};
            return;
        }
        archive << m_nWidth << m_nHeight << m_nComponents;
        for (const std::uint8_t byte : m_pixels) {
            archive << byte;
        }
        return;
    }
    Reset();
    std::uint32_t width = 0;
    archive >> width;
    if (width == 0 || !archive.IsOk()) {
        return;
    }
    std::uint32_t height = 0;
    std::uint32_t components = 0;
    archive >> height >> components;
    if (!archive.IsOk()) {
        return;
    }
    if (components != 1 && components != 3 && components != 4) {
        archive.SetError(CArchive::Error::BadValue);
        return;
    }
    const std::size_t rowBytes = RowBytes(width, components);
    // Dividing the remaining bytes by height, rather than multiplying rowBytes by height, checks
    // that the rows fit without forming a product that could overflow.
    if (height != 0 && rowBytes > archive.GetRemaining() / height) {
        archive.SetError(CArchive::Error::BadLength);
        return;
    }
    std::vector<std::uint8_t> pixels(rowBytes * height);
    for (std::uint8_t& byte : pixels) {
        archive >> byte;
    }
    if (!archive.IsOk()) {
        return;
    }
    // The fields are set only after every byte has been read, so a short archive leaves the
    // picture reset.
    m_nWidth = width;
    m_nHeight = height;
    m_nComponents = components;
    m_pixels = std::move(pixels);
    m_bLoaded = true;
}

bool CImageServices::DecodeBytes(CImageFile& image, std::string_view /*extension*/,
                                 std::string_view /*bytes*/, bool /*scanOnly*/,
                                 bool /*partialOk*/) {
    // No decoder is bound: the picture reads as done, and stays empty.
    image.Reset();
    return true;
}

bool CImageServices::TakeDecoded(CImageFile& image, const ImageInfo& info,
                                 const std::uint8_t* pixels, std::size_t size, bool success) {
    image.Reset();
    if (!success) {
        return false;
    }
    // The size is recorded even without pixels, so a scan-only result reads as scanned but not
    // loaded.
    image.m_bScanned = true;
    image.m_nWidth = info.width;
    image.m_nHeight = info.height;
    image.m_nComponents = info.components;
    if (!pixels) {
        return true;
    }
    // Pixels must match the padded rows exactly: 5 x 2 pixels of 3 bytes need 16 x 2 = 32 bytes;
    // otherwise false, with the size fields still set and m_bLoaded false.
    if (size != CImageFile::RowBytes(info.width, info.components) * info.height) {
        return false;
    }
    image.m_pixels.assign(pixels, pixels + size);
    image.m_bLoaded = true;
    return true;
}
