/*
 * Turns skin and program picture files into QImages. Bitmaps pass header checks before Qt's BMP
 * decoder reads them and come out opaque 32-bit; icons yield one 16 x 16 ARGB image.
 * ResolveSkinFile maps a skin-relative name to a path under the skin folder, refusing names that
 * leave it. The Load functions read whole files from disk, and the Program functions read the
 * application's Qt resources. Helpers mirror images for right-to-left layouts and turn decoded
 * three-component image files into bitmaps.
 */
#include "lookup/skin/SkinPictures.h"

#include "lookup/skin/ImageFile.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

namespace {

// BMP layout: a 14-byte file header ("BM", size, reserved, offset of the pixels), then the info
// header, whose first 4 bytes give its own size. A 12-byte core header holds 16-bit width and
// height; every later header 32-bit ones (height negative for top-down rows).
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
// The info header's compression values whose rows are stored as they are.
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;

// Reads size bytes from offset at, least significant first; bytes 28 00 00 00 give 40. The caller
// must have checked that the bytes exist.
uint32_t ReadLittleEndian(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

bool CheckBitmapHeader(const std::string& bytes, CString& why) {
    // The smallest readable header is the 14-byte file header plus a 12-byte core header, 26
    // bytes.
    if (bytes.size() < kFileHeaderBytes + kCoreHeaderBytes || bytes.compare(0, 2, "BM") != 0) {
        why = Cp936Text("不是BMP文件");
        return false;
    }
    const uint32_t headerSize = ReadLittleEndian(bytes, kFileHeaderBytes, 4);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;
    if (headerSize == kCoreHeaderBytes) {
        width = ReadLittleEndian(bytes, kFileHeaderBytes + 4, 2);
        height = ReadLittleEndian(bytes, kFileHeaderBytes + 6, 2);
        bitsPerPixel = ReadLittleEndian(bytes, kFileHeaderBytes + 10, 2);
    } else if (bytes.size() >= kFileHeaderBytes + 20 && headerSize >= 20) {
        width = static_cast<int32_t>(ReadLittleEndian(bytes, kFileHeaderBytes + 4, 4));
        height = static_cast<int32_t>(ReadLittleEndian(bytes, kFileHeaderBytes + 8, 4));
        // A negative height only marks top-down rows; its size is the magnitude.
        height = height < 0 ? -height : height;
        bitsPerPixel = ReadLittleEndian(bytes, kFileHeaderBytes + 14, 2);
        compression = ReadLittleEndian(bytes, kFileHeaderBytes + 16, 4);
    } else {
        why = Cp936Text("BMP文件头已损坏");
        return false;
    }
    // Sizes are checked before decoding, so no header can ask for more than kMaxSkinBitmapSide on
    // either side.
    if (width <= 0 || height <= 0 || width > kMaxSkinBitmapSide || height > kMaxSkinBitmapSide) {
        why = Cp936Text("BMP图像的大小不可用：") + CString(std::to_string(width)) + " x " +
              CString(std::to_string(height));
        return false;
    }
    // Uncompressed rows (plain or with bit fields) must all be in the file; the decoder would
    // make up the missing ones.
    if (compression == kUncompressed || compression == kBitFields) {
        // Rows are padded to 4 bytes: width 17 at 24 bits is 408 bits, (408 + 31) / 32 * 4 = 52
        // bytes a row. The 64-bit arithmetic keeps large sizes from wrapping.
        const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
        // The pixel offset is bytes 10 to 13, inside the 26 bytes already checked.
        const uint64_t pixelsAt = ReadLittleEndian(bytes, 10, 4);
        if (pixelsAt + rowBytes * static_cast<uint64_t>(height) > bytes.size()) {
            why = Cp936Text("BMP文件不完整");
            return false;
        }
    }
    return true;
}

QImage DecodeBitmap(const std::string& bytes, CString& why) {
    if (!CheckBitmapHeader(bytes, why)) {
        return {};
    }
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // The format is fixed to BMP rather than guessed from the content.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull()) {
        why = Cp936Text("BMP文件已损坏 (") + CString(reader.errorString().toStdString()) + ")";
        return {};
    }
    // The skin's bitmaps are opaque: an alpha channel that a 32-bit BMP carries is dropped.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage ReadIcon(QIODevice& device, CString& why) {
    QImageReader reader(&device, "ico");
    reader.setDecideFormatFromContent(false);
    QImage first;
    const int count = reader.imageCount();
    // The loop ends early when jumpToImage fails; images that do not decode are skipped.
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        QImage image = reader.read();
        if (image.isNull()) {
            continue;
        }
        // An exact 16 x 16 image is taken at once. Otherwise the first image that decoded is
        // scaled to 16 x 16 without keeping its aspect ratio.
        if (image.size() == QSize(16, 16)) {
            return image.convertToFormat(QImage::Format_ARGB32);
        }
        if (first.isNull()) {
            first = image;
        }
    }
    if (first.isNull()) {
        why = Cp936Text("图标文件中没有图像");
        return {};
    }
    return first.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

bool ResolveSkinFile(const CString& base, const CString& name, CString& path, CString& why) {
    const CString relative = platform::NormalizeSeparators(name);
    // '$' names, absolute paths and any '..' part are refused. Example: "img/../x.bmp" is refused,
    // while "img/x.bmp" under base "skins/blue/" gives "skins/blue/img/x.bmp".
    if (relative.Find('$') >= 0) {
        why = Cp936Text("不能使用程序模块中的资源：") + name;
        return false;
    }
    if (platform::IsAbsolutePath(relative)) {
        why = Cp936Text("文件不在皮肤文件夹中：") + name;
        return false;
    }
    int start = 0;
    // Tokenize sets start to -1 once the text is used up, which ends the loop.
    for (CString part = relative.Tokenize("/", start); start >= 0;
         part = relative.Tokenize("/", start)) {
        if (part == "..") {
            why = Cp936Text("文件不在皮肤文件夹中：") + name;
            return false;
        }
    }
    // The base must already end with '/', as BaseOf returns it.
    path = platform::NormalizeSeparators(base) + relative;
    return true;
}

QImage LoadBitmapFile(const CString& path, CString& why) {
    std::string bytes;
    if (const platform::IoStatus status = platform::ReadWholeFile(path, bytes); !status.IsOk()) {
        // The reason names the file, then gives the platform's text for the read failure.
        why = path + Cp936Text("：") + platform::FailureReasonText(status);
        return {};
    }
    return DecodeBitmap(bytes, why);
}

QImage LoadIconFile(const CString& path, CString& why) {
    std::string bytes;
    if (const platform::IoStatus status = platform::ReadWholeFile(path, bytes); !status.IsOk()) {
        why = path + Cp936Text("：") + platform::FailureReasonText(status);
        return {};
    }
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ReadIcon(buffer, why);
}

QImage ProgramBitmap(unsigned number) {
    // A missing resource gives a null image, and decode errors are dropped.
    QFile file(QStringLiteral(":/tambel/bitmap/%1.bmp").arg(number));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    CString why;
    return DecodeBitmap(std::string(data.constData(), static_cast<size_t>(data.size())), why);
}

QImage ProgramIcon(unsigned number) {
    QFile file(QStringLiteral(":/tambel/icon/%1.ico").arg(number));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    CString why;
    return ReadIcon(file, why);
}

// Flips left to right for right-to-left layouts; a null image stays null.
QImage MirrorIcon(const QImage& icon) {
    return icon.isNull() ? QImage() : icon.mirrored(true, false);
}

QImage MirrorBitmap(const QImage& bitmap) {
    return bitmap.isNull() ? QImage() : bitmap.mirrored(true, false);
}

QImage MakeBitmap(const CImageFile& image) {
    // Only loaded three-component images with both sides non-zero convert; anything else gives a
    // null image.
    if (!image.m_bLoaded || image.m_nComponents != 3 || image.m_nWidth == 0 ||
        image.m_nHeight == 0) {
        return {};
    }
    const size_t rowBytes = CImageFile::RowBytes(image.m_nWidth, 3);
    // The QImage wraps the pixel buffer without copying; converting to RGB32 makes an image with
    // its own pixels, so the result outlives image.
    return QImage(image.m_pixels.data(), static_cast<int>(image.m_nWidth),
                  static_cast<int>(image.m_nHeight), static_cast<qsizetype>(rowBytes),
                  QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}
