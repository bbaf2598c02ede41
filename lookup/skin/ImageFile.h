#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/archive/Object.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A decoded picture in memory: width x height pixels of 1 (grey), 3 (red, green, blue) or 4
// (red, green, blue, alpha) bytes, rows from the top, each padded to a multiple of 4 bytes.
class CImageFile : public CObject {
public:
    static const CRuntimeClass runtimeClass;

    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    // Loading distrusts the archive: a component count other than 1, 3 or 4, or rows that the
    // remaining bytes cannot hold, fail the archive before anything is allocated.
    void Serialize(CArchive& archive) override;

    // Frees the pixels and sets every field to 0.
    void Reset();
    // 24-bit colour: grey expanded, alpha flattened onto background. False when nothing is
    // loaded, the picture is empty or the component count is unknown.
    bool ConvertToRGB(COLORREF background);
    void ExpandGrey();
    void FlattenAlpha(COLORREF background);

    // Bytes of one padded row.
    static std::size_t RowBytes(std::uint32_t width, std::uint32_t components);

    bool m_bScanned = false; // the decoder reported the picture's size
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;
    std::uint32_t m_nComponents = 0;
    bool m_bLoaded = false; // m_pixels holds the picture
    std::vector<std::uint8_t> m_pixels;
};

// What a decoder reports of a picture.
struct ImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t components = 0;
};

// The decoder service of typed pictures. It binds no decoder: every picture reads as scanned
// but empty, so a typed picture never yields a bitmap.
class CImageServices : public CObject {
public:
    static const CRuntimeClass runtimeClass;

    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    bool DecodeBytes(CImageFile& image, std::string_view extension, std::string_view bytes,
                     bool scanOnly, bool partialOk);
    // Hands a decoded picture to image: pixels, when given, must be exactly the padded rows.
    bool TakeDecoded(CImageFile& image, const ImageInfo& info, const std::uint8_t* pixels,
                     std::size_t size, bool success);
};
