#include "lookup/skin/ImageWnd.h"

#include <QPainter>

CImageWnd::CImageWnd(QWidget* parent) : QWidget(parent) {}

void CImageWnd::SetImage(Bitmap bitmap, const QImage& image) {
    if (!image.isNull()) {
        images_[bitmap] = image;
    }
}

void CImageWnd::DrawImage(Bitmap bitmap, QPainter& painter, int x, int y) const {
    if (!images_[bitmap].isNull()) {
        painter.drawImage(x, y, images_[bitmap]);
    }
}

void CImageWnd::StretchImage(Bitmap bitmap, QPainter& painter, int x, int y, int width,
                             int height) const {
    if (!images_[bitmap].isNull()) {
        painter.drawImage(QRect(x, y, width, height), images_[bitmap]);
    }
}

QSize CImageWnd::GetImageSize(Bitmap bitmap) const {
    return images_[bitmap].isNull() ? QSize(0, 0) : images_[bitmap].size();
}
