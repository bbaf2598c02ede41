#pragma once

#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextHelpers.h"

#include <string>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

// A skin folder written by the test: skin.xml and small pictures, and a skin manager over a
// look-and-feel of its own.
class SkinFiles {
public:
    SkinFiles() { manager.SetSkinPath(Path("skin.xml")); }

    CString Path(const std::string& name) const { return CString(folder / name); }

    // skin.xml from UTF-8 text (stored in code page 936).
    void WriteSkin(const std::string& utf8) {
        ASSERT_TRUE(
            platform::WriteWholeFile(Path("skin.xml"), Cp936Text(utf8.c_str()).view()).IsOk());
    }

    static std::string Encode(const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes.toStdString();
    }

    void WriteBytes(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::WriteWholeFile(Path(name), bytes).IsOk());
    }

    void WriteBitmap(const std::string& name, const QImage& image) {
        WriteBytes(name, Encode(image.convertToFormat(QImage::Format_RGB32), "BMP"));
    }

    // An image whose pixel (x, y) is a colour of its own, so that a pixel tells where it came
    // from.
    static QImage Distinct(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, (x + 7 * y) % 256));
            }
        }
        return image;
    }

    TemporaryFolder folder;
    CLookAndFeel look;
    CSkinManager manager{look, nullptr};
};

class SkinFixture : public ::testing::Test, public SkinFiles {};
