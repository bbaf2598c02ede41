/*
 * Checks CImageFile's pixel handling. Images are filled from raw rows by
 * CImageServices::TakeDecoded, reduced to three components with ConvertToRGB, turned into a QImage
 * by MakeBitmap, and stored and read through Serialize. Rows are padded to a multiple of four
 * bytes, so a 1×1 grey image needs 4 bytes and a 2×1 RGB image needs 8. MakeBitmap gives a null
 * image for anything but three components.
 */
#include "lookup/skin/ImageFile.h"

#include "lookup/skin/SkinPictures.h"
#include "platform/base/archive/Archive.h"

#include <gtest/gtest.h>

namespace {

// Hands the bytes to TakeDecoded as given. The caller must supply whole padded rows, or the
// expectation inside fails.
CImageFile Loaded(std::uint32_t width, std::uint32_t height, std::uint32_t components,
                  std::vector<std::uint8_t> pixels) {
    CImageFile image;
    CImageServices services;
    const ImageInfo info{width, height, components};
    EXPECT_TRUE(services.TakeDecoded(image, info, pixels.data(), pixels.size(), true));
    return image;
}

TEST(ImageFileTest, AlphaFlattensOntoTheBackground) {
    CImageFile image = Loaded(1, 1, 4, {200, 100, 0, 128});
    ASSERT_TRUE(image.ConvertToRGB(RGB(255, 255, 255)));
    EXPECT_EQ(image.m_nComponents, 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(image.m_pixels.begin(), image.m_pixels.begin() + 3),
              (std::vector<std::uint8_t>{227, 177, 127}));
    EXPECT_EQ(MakeBitmap(image).pixel(0, 0), qRgb(227, 177, 127));
}

TEST(ImageFileTest, GreyExpandsToThreeEqualBytesInPaddedRows) {
    CImageFile image = Loaded(1, 1, 1, {90, 0, 0, 0});
    EXPECT_TRUE(MakeBitmap(image).isNull());
    ASSERT_TRUE(image.ConvertToRGB(0));
    // The grey byte is repeated three times, and the row keeps its single padding byte to stay
    // four bytes long.
    EXPECT_EQ(image.m_pixels, (std::vector<std::uint8_t>{90, 90, 90, 0}));
    EXPECT_EQ(MakeBitmap(image).pixel(0, 0), qRgb(90, 90, 90));
}

TEST(ImageFileTest, TypedPicturesDecodeToNothing) {
    CImageFile image;
    CImageServices services;
    // DecodeBytes with a typed extension reports success but leaves the image empty, zero-sized
    // and not loaded, so it cannot be converted either.
    EXPECT_TRUE(services.DecodeBytes(image, ".png", "\x89PNG....", false, false));
    EXPECT_EQ(image.m_nWidth, 0u);
    EXPECT_FALSE(image.m_bLoaded);
    EXPECT_FALSE(image.ConvertToRGB(0));
    EXPECT_TRUE(MakeBitmap(image).isNull());
    EXPECT_TRUE(MakeBitmap(Loaded(1, 1, 4, {1, 2, 3, 4})).isNull());
    const std::vector<std::uint8_t> wrongSize(3);
    // A 1×1×3 image needs one padded row of 4 bytes, so 3 bytes are refused; a null buffer of 0
    // bytes is refused as well.
    EXPECT_FALSE(services.TakeDecoded(image, {1, 1, 3}, wrongSize.data(), wrongSize.size(), true));
    EXPECT_FALSE(services.TakeDecoded(image, {1, 1, 3}, nullptr, 0, false));
}

TEST(ImageFileTest, ArchivesRoundTripAndDamageIsFoundBeforeAllocating) {
    CImageFile image = Loaded(2, 1, 3, {1, 2, 3, 4, 5, 6, 0, 0});
    CArchive store;
    image.Serialize(store);
    CArchive load(store.GetStoredBytes());
    CImageFile read;
    read.Serialize(load);
    EXPECT_TRUE(load.IsOk());
    EXPECT_EQ(read.m_pixels, image.m_pixels);
    EXPECT_EQ(read.m_nWidth, 2u);

    const auto archiveOf = [](std::vector<std::uint32_t> fields, size_t extraBytes) {
        CArchive archive;
        for (const std::uint32_t field : fields) {
            archive << field;
        }
        for (size_t i = 0; i < extraBytes; ++i) {
            archive << std::uint8_t{0};
        }
        return archive.GetStoredBytes();
    };
    struct Case {
        const char* what;
        std::string bytes;
        CArchive::Error error;
        bool loaded;
    };
    // The header fields are width, height and components, followed by the row bytes. A zero width
    // ends the read with no error and no image, and two components is a bad value. A height the
    // remaining bytes cannot hold is rejected by length before anything is allocated. Two rows of
    // 2×3 bytes, each padded to 8, need 16 bytes, so 12 is too short. A header missing fields is
    // truncated.
    const Case cases[] = {
        {"empty image", archiveOf({0}, 0), CArchive::Error::None, false},
        {"two components", archiveOf({1, 1, 2}, 4), CArchive::Error::BadValue, false},
        {"impossible height", archiveOf({1000, 0x7FFFFFFF, 4}, 16), CArchive::Error::BadLength,
         false},
        {"rows cut short", archiveOf({2, 2, 3}, 12), CArchive::Error::BadLength, false},
        {"header cut short", archiveOf({2}, 2), CArchive::Error::Truncated, false},
        {"exact rows", archiveOf({2, 2, 3}, 16), CArchive::Error::None, true},
    };
    for (const Case& c : cases) {
        CArchive archive(c.bytes);
        CImageFile damaged;
        damaged.Serialize(archive);
        EXPECT_EQ(archive.GetError(), c.error) << c.what;
        EXPECT_EQ(damaged.m_bLoaded, c.loaded) << c.what;
    }
}

} // namespace
