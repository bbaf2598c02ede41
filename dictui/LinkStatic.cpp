/*
 * A QLabel that acts as a link. It tracks hover and visited state to choose its colour and owns a
 * separate top-level label as its tooltip. A left-button release inside the control either emits
 * linkClicked with the numeric object name or opens the URL. Aim wires up an about box link with
 * its target and a green-on-black tooltip.
 */
#include "dictui/LinkStatic.h"

#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/WidgetColor.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

// The id of the tooltip's one tool, kept as the tooltip window's object name.
constexpr const char* kToolTipName = "1001";

} // namespace

CLinkStatic::CLinkStatic(QWidget* parent)
    : QLabel(parent), m_pToolTip(new QLabel(this, Qt::ToolTip)) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    m_pToolTip->setObjectName(kToolTipName);
    m_pToolTip->setAutoFillBackground(true);
    m_pToolTip->setMargin(2);
    m_pToolTip->setPalette(QToolTip::palette());
    m_pToolTip->hide();
    UpdateTextColor();
}

void CLinkStatic::SetToolTipText(const CString& text) {
    // While tooltips are disabled the text is dropped, not kept for later, so EnableToolTip(true)
    // must come first.
    if (m_bToolTip) {
        m_pToolTip->setText(ToQString(text));
        m_pToolTip->adjustSize();
    }
}

// A tooltip window may be painted with either pair of roles: both get the colour.
void CLinkStatic::SetToolTipTextColor(COLORREF color) {
    QPalette palette = m_pToolTip->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    palette.setColor(QPalette::ToolTipText, ToQColor(color));
    m_pToolTip->setPalette(palette);
}

void CLinkStatic::SetToolTipBkColor(COLORREF color) {
    QPalette palette = m_pToolTip->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    palette.setColor(QPalette::ToolTipBase, ToQColor(color));
    m_pToolTip->setPalette(palette);
}

bool CLinkStatic::OpenURL(const CString& target) {
    if (!IsExternalTarget(target)) {
        return false;
    }
    return UiServices::Current().OpenExternal(target);
}

void CLinkStatic::UpdateTextColor() {
    QPalette palette = this->palette();
    // Visited wins over hover: a clicked link under the mouse keeps RGB(5, 34, 143) and does not
    // turn red.
    const COLORREF color = m_bVisited ? m_crVisited : m_bHover ? m_crHover : m_crLink;
    palette.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(palette);
}

void CLinkStatic::enterEvent(QEnterEvent* event) {
    m_bHover = true;
    UpdateTextColor();
    QLabel::enterEvent(event);
}

void CLinkStatic::leaveEvent(QEvent* event) {
    m_bHover = false;
    m_pToolTip->hide();
    UpdateTextColor();
    QLabel::leaveEvent(event);
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
    // A release with another button, or after dragging outside the control, is not a click and
    // goes to QLabel.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_pToolTip->hide();
    if (m_bNotifyParent) {
        // An object name that is not a number gives id 0.
        emit linkClicked(objectName().toInt());
    } else {
        OpenURL(m_strURL);
    }
    // The link is marked visited even when OpenURL opened nothing.
    m_bVisited = true;
    UpdateTextColor();
}

bool CLinkStatic::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        if (!m_pToolTip->text().isEmpty()) {
            const auto* help = static_cast<QHelpEvent*>(event);
            // Sized when shown: the fonts may have changed since the text was set.
            m_pToolTip->adjustSize();
            // The window is placed 2 pixels right of and 16 below the cursor, so it does not sit
            // under the pointer.
            m_pToolTip->move(help->globalPos() + QPoint(2, 16));
            m_pToolTip->show();
        }
        // Every tooltip event is consumed, so Qt's own tooltip for the label never appears; with
        // empty text nothing shows at all.
        return true;
    }
    return QLabel::event(event);
}

namespace dictui {

void Aim(CLinkStatic* link, const char* target) {
    constexpr COLORREF kToolTipBack = 0;        // black
    constexpr COLORREF kToolTipText = 0x00FF00; // green
    link->SetURL(target);
    // The link shows its own tooltip, not one a skin gave the control.
    link->setToolTip(QString());
    // Enabling comes before setting the text, because SetToolTipText ignores text while disabled.
    // For link text "Help" and target T, the tooltip reads "Help (T)".
    link->EnableToolTip(true);
    link->SetToolTipText(FromQString(link->text()) + " (" + target + ")");
    link->SetToolTipBkColor(kToolTipBack);
    link->SetToolTipTextColor(kToolTipText);
}

} // namespace dictui
