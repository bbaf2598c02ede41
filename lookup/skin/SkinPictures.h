#pragma once

#include "platform/base/text/String.h"

#include <QImage>

class CImageFile;

// The pictures of a skin: bitmap files, icon files and the program's own bitmaps, each read
// distrustfully, and their mirror images for right-to-left layouts.

// Largest bitmap a skin may hold in either dimension; a larger header is refused before decoding.
constexpr int kMaxSkinBitmapSide = 4096;

// The file that a name of the skin file stands for: base (the skin's folder, ending with a
// separator) followed by the name, either separator read. False, with why, when the name would
// leave the skin folder (absolute, a ".." part) or names a module resource ("module$res"); such a
// name opens nothing.
bool ResolveSkinFile(const CString& base, const CString& name, CString& path, CString& why);

// A BMP file read opaque (RGB32). Any other format, a damaged or truncated file, or one larger
// than kMaxSkinBitmapSide gives a null image and why.
QImage LoadBitmapFile(const CString& path, CString& why);

// The 16 x 16 picture of an icon file: its 16 x 16 image, else its first image scaled. A null
// image and why when the file holds no icon.
QImage LoadIconFile(const CString& path, CString& why);

// The program's own bitmap of that number (":/tambel/bitmap/<n>.bmp"), or a null image.
QImage ProgramBitmap(unsigned number);
// The program's own icon of that number (":/tambel/icon/<n>.ico") at 16 x 16, or a null image.
QImage ProgramIcon(unsigned number);

// The bitmap of a decoded picture of 3 components (ConvertToRGB first); a null image for any
// other picture.
QImage MakeBitmap(const CImageFile& image);

// Left-to-right mirror images for right-to-left layouts; a null image gives a null image.
QImage MirrorIcon(const QImage& icon);
QImage MirrorBitmap(const QImage& bitmap);
