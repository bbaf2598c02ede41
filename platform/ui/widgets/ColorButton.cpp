/*
 * Draws a push button with a colour swatch and a drop-down arrow, and runs its colour popup. A
 * click creates a CColorPopupWnd parented to the button. The popup keeps a dictui::ColorPopupModel
 * for its hot, chosen and current colours and a dictui::PopupLayout for its geometry. It reports
 * each change back through the button's private OnPopupSel* calls, which update the swatch and
 * emit the signals. Whatever ends the popup, it reports that end at most once through EndSelection
 * and deletes itself on close.
 */
#include "platform/ui/widgets/ColorButton.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/WidgetColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>
#include <qdrawutil.h>

namespace {

constexpr int kEdge = 2; // width of a 3D edge, the margin of the popup and the button's insets
constexpr int kArrowHalfWidth = 4;
constexpr int kArrowHalfHeight = 2;

QRect ToQRect(const dictui::PopupRect& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

} // namespace

// The default colour starts as the palette's Dark colour; an automatic button shows it until
// SetDefaultColor changes it.
CColorButton::CColorButton(QWidget* parent)
    : QPushButton(parent), m_crDefault(FromQColor(palette().color(QPalette::Dark))) {
    connect(this, &QPushButton::clicked, this, &CColorButton::OnClicked);
}

void CColorButton::SetColor(COLORREF color) {
    m_crColor = color;
    update();
}

void CColorButton::SetDefaultColor(COLORREF color) {
    m_crDefault = color;
    update();
}

// QString::toInt gives 0 for a name that is not a number, so every such button reports id 0.
int CColorButton::ControlId() const {
    return objectName().toInt();
}

void CColorButton::OnClicked() {
    // Set before the popup opens, so the button paints pressed while the popup is up.
    m_bPopupActive = true;
    update();
    // The popup is a child of this button, shows itself in its constructor and deletes itself when
    // it closes, so no pointer to it is kept.
    new CColorPopupWnd(QRect(mapToGlobal(QPoint(0, 0)), size()), m_crColor, this,
                       m_strAutomaticText, m_strMoreColorsText);
    emit dropDown(m_crColor, ControlId());
}

void CColorButton::OnPopupSelChange(COLORREF color) {
    // Without tracking, the swatch keeps its colour until the selection ends; the signal goes out
    // either way.
    if (m_bTrackSelection) {
        SetColor(color);
    }
    emit selChange(color, ControlId());
}

void CColorButton::OnPopupSelEndOk(COLORREF color) {
    m_bPopupActive = false;
    // Captured before SetColor, so the final selChange, sent after closeUp and selEndOk, fires
    // only when the colour actually changed.
    const COLORREF before = m_crColor;
    SetColor(color);
    emit closeUp(color, ControlId());
    emit selEndOk(color, ControlId());
    if (color != before) {
        emit selChange(color, ControlId());
    }
}

void CColorButton::OnPopupSelEndCancel(COLORREF color) {
    m_bPopupActive = false;
    // Takes whatever the popup reports, so a swatch that tracking moved is set back as well.
    SetColor(color);
    emit closeUp(color, ControlId());
    emit selEndCancel(color, ControlId());
}

void CColorButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are dropped so the style draws only the bevel; the content is painted below.
    option.text.clear();
    option.icon = QIcon();
    if (m_bPopupActive) {
        option.state |= QStyle::State_Sunken | QStyle::State_HasFocus;
    }
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A pressed button's content moves one pixel down and to the right.
    if (option.state & QStyle::State_Sunken) {
        content.translate(1, 1);
    }
    content.adjust(kEdge, kEdge, -kEdge, -kEdge);
    const bool enabled = isEnabled();

    // The arrow, then an etched separator left of it.
    const int arrowRight = content.right() - kEdge / 2;
    // Worked: with content.right() = R, the arrow spans R-9 to R-1 around centre R-5, from
    // middle-2 to middle+2. The separator lines sit at R-13 and R-12, and the swatch ends at R-16.
    const int arrowCentre = arrowRight - kArrowHalfWidth;
    const int middle = content.center().y();
    const QPolygon arrow({QPoint(arrowCentre - kArrowHalfWidth, middle - kArrowHalfHeight),
                          QPoint(arrowCentre + kArrowHalfWidth, middle - kArrowHalfHeight),
                          QPoint(arrowCentre, middle + kArrowHalfHeight)});
    const QColor arrowColor =
        enabled ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::Text);
    painter.setPen(arrowColor);
    painter.setBrush(arrowColor);
    painter.drawPolygon(arrow);
    const int separator = arrowCentre - kArrowHalfWidth - 2 * kEdge;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(separator, content.top(), separator, content.bottom());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(separator + 1, content.top(), separator + 1, content.bottom());
    content.setRight(separator - kEdge - 1);

    // A disabled button shows the arrow and separator but no swatch.
    if (!enabled) {
        return;
    }
    // kAutomaticColor is never painted itself; the default colour is drawn in its place.
    const COLORREF shown = m_crColor == dictui::kAutomaticColor ? m_crDefault : m_crColor;
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(shown));
    // With a 1-pixel pen, drawRect covers one pixel more than the rectangle, so the rectangle is
    // shrunk by one to stay within content.
    painter.drawRect(content.adjusted(0, 0, -1, -1));
}

CColorPopupWnd::CColorPopupWnd(const QRect& buttonRect, COLORREF color, CColorButton* button,
                               const CString& automaticText, const CString& customText)
    : QWidget(button, Qt::Popup), m_model(color, !automaticText.IsEmpty(), !customText.IsEmpty()),
      m_strAutomaticText(ToQString(automaticText)), m_strCustomText(ToQString(customText)),
      m_pButton(button) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Mouse moves arrive without a pressed button, so the hot entry follows the pointer.
    setMouseTracking(true);
    setFont(QApplication::font("QMessageBox"));

    const QFontMetrics metrics(font());
    dictui::PopupMetrics sizes;
    sizes.margin = kEdge;
    // Text sizes come only from captions that are shown; with both captions empty, they stay as
    // PopupMetrics sets them.
    for (const QString& text : {m_strAutomaticText, m_strCustomText}) {
        if (!text.isEmpty()) {
            sizes.textWidth = std::max(sizes.textWidth, metrics.horizontalAdvance(text));
            sizes.textHeight = std::max(sizes.textHeight, metrics.height());
        }
    }
    m_layout = dictui::LayoutColorPopup(sizes, m_model.HasAutomatic(), m_model.HasCustom());

    // Uses the screen under the button's centre, or the primary screen when no screen holds that
    // point.
    const QScreen* screen = QApplication::screenAt(buttonRect.center());
    if (screen == nullptr) {
        screen = QApplication::primaryScreen();
    }
    const QRect available = screen->geometry();
    // Right and bottom are left plus width and top plus height, the form ToQRect reads back
    // through Width() and Height().
    const dictui::PopupRect screenRect{available.left(), available.top(),
                                       available.left() + available.width(),
                                       available.top() + available.height()};
    int x = 0;
    int y = 0;
    // Given the button's left, top and bottom and the popup's size, PlaceColorPopup returns the
    // corner to show the popup at.
    dictui::PlaceColorPopup(buttonRect.left(), buttonRect.top(),
                            buttonRect.top() + buttonRect.height(), m_layout.width, m_layout.height,
                            screenRect, x, y);
    setGeometry(x, y, m_layout.width, m_layout.height);
    // The lambda's context is this popup, so the connection ends when the popup is deleted. Losing
    // activation cancels, unless the custom colour dialog is running.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive && !m_bColorDialogOpen) {
                    EndSelection(false);
                }
            });
    show();
}

QRect CColorPopupWnd::EntryRect(int index) const {
    if (index == dictui::kAutomaticEntry) {
        return ToQRect(m_layout.automatic);
    }
    if (index == dictui::kCustomEntry) {
        return ToQRect(m_layout.custom);
    }
    return ToQRect(m_layout.Cell(index));
}

void CColorPopupWnd::ChangeSelection(int index) {
    // Only the previous and the new hot entries are repainted.
    const int previous = m_model.GetHotIndex();
    const COLORREF reported = m_model.ChangeSelection(index);
    if (previous != dictui::kNoEntry) {
        update(EntryRect(previous));
    }
    if (m_model.GetHotIndex() != dictui::kNoEntry) {
        update(EntryRect(m_model.GetHotIndex()));
    }
    // m_pButton is a QPointer: once the button is gone it is null, and nothing is reported.
    if (m_pButton != nullptr) {
        m_pButton->OnPopupSelChange(reported);
    }
}

void CColorPopupWnd::EndSelection(bool accept) {
    // close() below runs closeEvent, which calls this again; the flag turns that second call into
    // a no-op, so the button hears of the end once.
    if (m_bEnded) {
        return;
    }
    m_bEnded = true;
    if (!accept) {
        m_model.RestoreInitialColor();
    } else if (m_model.GetHotIndex() == dictui::kCustomEntry) {
        // The application-state handler reads this flag. The popup is hidden rather than closed,
        // so it stays alive to take the dialog's answer.
        m_bColorDialogOpen = true;
        hide();
        // The dialog opens on the colour the popup started with; cancelling the dialog turns the
        // whole selection into a cancel.
        COLORREF chosen = m_model.GetInitialColor();
        if (UiServices::Current().ChooseColor(m_pButton, chosen)) {
            m_model.SetCurrentColor(chosen);
        } else {
            accept = false;
            m_model.RestoreInitialColor();
        }
        m_bColorDialogOpen = false;
    }
    if (m_pButton != nullptr) {
        if (accept) {
            m_pButton->OnPopupSelEndOk(m_model.GetCurrentColor());
        } else {
            m_pButton->OnPopupSelEndCancel(m_model.GetCurrentColor());
        }
    }
    // Closes the popup, and WA_DeleteOnClose then deletes it.
    close();
}

void CColorPopupWnd::closeEvent(QCloseEvent* event) {
    // Closed from outside (a click elsewhere): that cancels.
    EndSelection(false);
    QWidget::closeEvent(event);
}

void CColorPopupWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Margins hit no entry, so the hot entry stays as it was; moving within the same entry reports
    // nothing.
    const int index = m_layout.HitTest(point.x(), point.y());
    if (index != dictui::kNoEntry && index != m_model.GetHotIndex()) {
        ChangeSelection(index);
    }
}

void CColorPopupWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A left release inside the popup accepts the current hot entry, even over a margin, and one
    // outside cancels; other buttons are ignored.
    EndSelection(rect().contains(event->position().toPoint()));
}

void CColorPopupWnd::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        EndSelection(true);
        return;
    case Qt::Key_Escape:
        EndSelection(false);
        return;
    case Qt::Key_Left:
        // KeyTarget gives the entry the arrow leads to from the hot one; ChangeSelection reports
        // it even when it equals the current hot entry.
        ChangeSelection(m_model.KeyTarget(dictui::PopupKey::Left));
        return;
    case Qt::Key_Right:
        ChangeSelection(m_model.KeyTarget(dictui::PopupKey::Right));
        return;
    case Qt::Key_Up:
        ChangeSelection(m_model.KeyTarget(dictui::PopupKey::Up));
        return;
    case Qt::Key_Down:
        ChangeSelection(m_model.KeyTarget(dictui::PopupKey::Down));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool CColorPopupWnd::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = m_layout.HitTest(help->pos().x(), help->pos().y());
        // Only hits of 0 or more, which index kPopupColors, show a colour's name; any other hit
        // hides the tooltip.
        if (index >= 0) {
            // Passing the entry's rectangle makes Qt hide the tooltip once the pointer leaves that
            // entry.
            QToolTip::showText(help->globalPos(),
                               QString::fromLatin1(dictui::kPopupColors[index].name), this,
                               EntryRect(index));
        } else {
            QToolTip::hideText();
        }
        // The tooltip event is consumed in both cases.
        return true;
    }
    return QWidget::event(event);
}

void CColorPopupWnd::PaintTextEntry(QPainter& painter, int index, const QString& text) {
    const QRect rect = EntryRect(index);
    const bool hot = m_model.GetHotIndex() == index;
    const bool chosen = m_model.GetChosenIndex() == index;
    painter.fillRect(rect, palette().color(QPalette::Button));
    QRect inner = rect;
    // The custom entry gets an etched line across its top, Dark over Light, and its text area
    // starts below that line.
    if (index == dictui::kCustomEntry) {
        const int y = rect.top();
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(rect.left() + 2 * kEdge, y, rect.right() - 2 * kEdge, y);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(rect.left() + 2 * kEdge, y + 1, rect.right() - 2 * kEdge, y + 1);
        inner.setTop(y + 2);
    } else {
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(Qt::NoBrush);
        // The automatic entry gets a Dark frame inset by 2*kEdge, filled with Midlight when it is
        // the chosen colour but not hot.
        painter.drawRect(rect.adjusted(2 * kEdge, 2 * kEdge, -2 * kEdge - 1, -2 * kEdge - 1));
        if (chosen && !hot) {
            painter.fillRect(
                rect.adjusted(2 * kEdge + 1, 2 * kEdge + 1, -2 * kEdge - 1, -2 * kEdge - 1),
                palette().color(QPalette::Midlight));
        }
    }
    // A hot entry draws a raised panel and a chosen one a sunken panel; when an entry is both, hot
    // wins.
    if (hot) {
        qDrawShadePanel(&painter, inner, palette(), false, 1);
    } else if (chosen) {
        qDrawShadePanel(&painter, inner, palette(), true, 1);
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(inner, Qt::AlignCenter, text);
}

void CColorPopupWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paint order matters: background, automatic entry, colour grid, custom entry, and last the
    // raised outer frame over everything.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (m_model.HasAutomatic()) {
        PaintTextEntry(painter, dictui::kAutomaticEntry, m_strAutomaticText);
    }
    for (int i = 0; i < dictui::kPopupColorCount; ++i) {
        const QRect cell = EntryRect(i);
        const bool hot = m_model.GetHotIndex() == i;
        const bool chosen = m_model.GetChosenIndex() == i;
        // A cell that is chosen but not hot gets a Light background in addition to its sunken
        // panel.
        painter.fillRect(cell,
                         palette().color(chosen && !hot ? QPalette::Light : QPalette::Button));
        if (hot) {
            qDrawShadePanel(&painter, cell, palette(), false, 1);
        } else if (chosen) {
            qDrawShadePanel(&painter, cell, palette(), true, 1);
        }
        // The swatch is inset kEdge+1 on each side so the cell's panel edge stays visible.
        const QRect swatch = cell.adjusted(kEdge + 1, kEdge + 1, -kEdge - 1, -kEdge - 1);
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(ToQColor(dictui::kPopupColors[i].color));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    if (m_model.HasCustom()) {
        PaintTextEntry(painter, dictui::kCustomEntry, m_strCustomText);
    }
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
}

void DDX_ButtonColor(CDataExchange* exchange, int id, COLORREF& color) {
    // qobject_cast yields null when the control is missing or is not a colour button; Usable then
    // decides whether to go on.
    auto* button = qobject_cast<CColorButton*>(exchange->PrepareCtrl(id));
    if (!exchange->Usable(button)) {
        return;
    }
    if (exchange->m_bSaveAndValidate) {
        color = button->GetColor();
    } else {
        button->SetColor(color);
        // repaint draws at once, rather than waiting for the event loop as update would.
        button->repaint();
    }
}
