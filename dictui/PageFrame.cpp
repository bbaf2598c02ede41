/*
 * Keeps caption and message state and derives two areas from the frame window's client rectangle.
 * When the band is shown it is a strip of m_nCaptionHeight at the top, and the message area starts
 * below it. Setters store their value and repaint only their own area. PaintFrame draws the band
 * and then the message. CPageFrameDefault supplies the window, its paintEvent calls PaintFrame,
 * and it replaces the base PaintCaption, which draws nothing.
 */
#include "dictui/PageFrame.h"

#include <QPainter>

namespace {

constexpr int kIconLeft =
    3; // the icon's distance from the band's left edge, and the text's from it
constexpr int kTextIndent = 2;

} // namespace

QRect CPageFrame::ClientRect() {
    QWidget* window = GetFrameWindow();
    // Before the window exists this rectangle is empty, so every derived area is empty too.
    return window != nullptr ? window->rect() : QRect();
}

void CPageFrame::Repaint(const QRect& area) {
    if (QWidget* window = GetFrameWindow()) {
        window->update(area);
    }
}

void CPageFrame::ShowCaptionBand(bool show) {
    m_bShowCaption = show;
    Repaint(GetCaptionRect());
}

void CPageFrame::SetCaptionBandHeight(int height) {
    m_nCaptionHeight = height;
    Repaint(GetCaptionRect());
}

void CPageFrame::SetCaptionText(const QString& text, const QIcon& icon) {
    m_strCaption = text;
    m_icon = icon;
    Repaint(GetCaptionRect());
}

void CPageFrame::SetMessageText(const QString& text) {
    m_strMessage = text;
    Repaint(GetMessageRect());
}

void CPageFrame::SetMessageFormat(int format) {
    m_nMessageFormat = format;
    Repaint(GetMessageRect());
}

QRect CPageFrame::GetCaptionRect() {
    const QRect client = ClientRect();
    // A hidden band gets height 0, so repainting it updates nothing.
    return QRect(client.left(), client.top(), client.width(),
                 m_bShowCaption ? m_nCaptionHeight : 0);
}

QRect CPageFrame::GetMessageRect() {
    QRect rect = ClientRect();
    if (m_bShowCaption) {
        // The one added pixel leaves a gap row: with a band of 20 at top 0, the message starts at
        // 21.
        rect.setTop(rect.top() + m_nCaptionHeight + 1);
    }
    return rect;
}

void CPageFrame::PaintFrame(QPainter& painter) {
    if (m_bShowCaption) {
        PaintCaption(painter, GetCaptionRect(), m_strCaption, m_icon);
    }
    PaintMessage(painter, GetMessageRect(), m_strMessage, m_nMessageFormat);
}

void CPageFrame::PaintMessage(QPainter& painter, const QRect& rect, const QString& text,
                              int format) {
    painter.save();
    // Without a window the text is drawn in black.
    painter.setPen(GetFrameWindow() != nullptr
                       ? GetFrameWindow()->palette().color(QPalette::WindowText)
                       : QColor(Qt::black));
    painter.drawText(rect, format, text);
    painter.restore();
}

void CPageFrame::PaintCaption(QPainter&, const QRect&, const QString&, const QIcon&) {}

bool CPageFrameDefault::CreateFrameWindow(QWidget* parent, int id) {
    setParent(parent);
    setObjectName(QString::number(id));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // Set before show so GetFrameWindow returns this from here on and the areas stop being empty.
    m_bCreated = true;
    show();
    return true;
}

void CPageFrameDefault::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFrame(painter);
}

void CPageFrameDefault::PaintCaption(QPainter& painter, const QRect& rect, const QString& text,
                                     const QIcon& icon) {
    painter.save();
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, palette().color(QPalette::Inactive, QPalette::Highlight));
    // The gradient ends in the background role, which is Button as set at creation.
    gradient.setColorAt(1, palette().color(backgroundRole()));
    painter.fillRect(rect, gradient);
    QRect textRect = rect;
    if (!icon.isNull()) {
        // The icon is at most 16 pixels square and centred. For a band of height 20 it sits 2
        // pixels down, and the text starts at left + 16 + 3 + 2 = 21.
        const int side = std::min(16, rect.height());
        icon.paint(&painter, QRect(rect.left() + kIconLeft, rect.top() + (rect.height() - side) / 2,
                                   side, side));
        textRect.setLeft(textRect.left() + side + kIconLeft);
    }
    textRect.setLeft(textRect.left() + kTextIndent);
    painter.setPen(palette().color(QPalette::Inactive, QPalette::HighlightedText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter.restore();
}
