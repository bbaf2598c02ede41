/*
 * Stores one image per slot of the Bitmap enum and draws it, either at its own size or stretched;
 * a slot that holds no image is skipped when drawing.
 */
#include "lookup/skin/ImageWnd.h"

#include <QPainter>

CImageWnd::CImageWnd(QWidget* parent) : QWidget(parent) {}

void CImageWnd::SetImage(Bitmap bitmap, const QImage& image) {
    if (!image.isNull()) {
        m_images[bitmap] = image;
    }
}

void CImageWnd::DrawImage(Bitmap bitmap, QPainter& painter, int x, int y) const {
    if (!m_images[bitmap].isNull()) {
        painter.drawImage(x, y, m_images[bitmap]);
    }
}

void CImageWnd::StretchImage(Bitmap bitmap, QPainter& painter, int x, int y, int width,
                             int height) const {
    if (!m_images[bitmap].isNull()) {
        // Stretching ignores the aspect ratio: the image fills the rectangle exactly.
        painter.drawImage(QRect(x, y, width, height), m_images[bitmap]);
    }
}

QSize CImageWnd::GetImageSize(Bitmap bitmap) const {
    return m_images[bitmap].isNull() ? QSize(0, 0) : m_images[bitmap].size();
}
