#pragma once

#include <array>

#include <QImage>
#include <QWidget>

class QPainter;

// The base of the look-up window's skinned panels: a child window holding three bitmaps (left
// end, middle, right end) with the drawing operations the panels paint with.
class CImageWnd : public QWidget {
    Q_OBJECT

public:
    enum Bitmap { LeftEnd, Middle, RightEnd, BitmapCount };

    explicit CImageWnd(QWidget* parent = nullptr);

    // Takes the bitmap for that slot; a null image changes nothing.
    void SetImage(Bitmap bitmap, const QImage& image);
    // The whole bitmap at (x, y) at its own size.
    void DrawImage(Bitmap bitmap, QPainter& painter, int x, int y) const;
    // The whole bitmap stretched to the rectangle.
    void StretchImage(Bitmap bitmap, QPainter& painter, int x, int y, int width, int height) const;
    // The bitmap's size; 0 x 0 when the slot holds none.
    QSize GetImageSize(Bitmap bitmap) const;

private:
    std::array<QImage, BitmapCount> m_images;
};
