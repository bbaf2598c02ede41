#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/widgets/ColorPopupModel.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class CColorPopupWnd;
class CDataExchange;

// A push button that shows a colour swatch and a drop-down arrow; a click opens the colour popup.
// The colour kAutomaticColor means "automatic": the swatch then shows the default colour.
//
// The parent learns of the popup through the signals, each with the colour and the button's
// control id (its object name), in this order: dropDown when the popup opened; selChange while
// the colour under the mouse or keyboard changes; then closeUp followed by selEndOk (and
// selChange when the accepted colour differs from the one before) or by selEndCancel.
class CColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit CColorButton(QWidget* parent = nullptr);

    COLORREF GetColor() const { return m_crColor; }
    void SetColor(COLORREF color);
    COLORREF GetDefaultColor() const { return m_crDefault; }
    void SetDefaultColor(COLORREF color);
    // Captions of the popup's automatic and custom entries (code page 936); an empty text leaves
    // the entry out.
    void SetAutomaticText(const CString& text) { m_strAutomaticText = text; }
    void SetMoreColorsText(const CString& text) { m_strMoreColorsText = text; }
    // When set, the swatch follows the colour under the mouse while the popup is open.
    void SetTrackSelection(bool track) { m_bTrackSelection = track; }
    bool IsPopupActive() const { return m_bPopupActive; }

signals:
    void selChange(COLORREF color, int id);
    void dropDown(COLORREF color, int id);
    void closeUp(COLORREF color, int id);
    void selEndOk(COLORREF color, int id);
    void selEndCancel(COLORREF color, int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CColorPopupWnd;

    void OnClicked();
    int ControlId() const;
    // What the popup reports.
    void OnPopupSelChange(COLORREF color);
    void OnPopupSelEndOk(COLORREF color);
    void OnPopupSelEndCancel(COLORREF color);

    COLORREF m_crColor = dictui::kAutomaticColor;
    COLORREF m_crDefault; // shown while the colour is automatic
    CString m_strAutomaticText = "Automatic";
    CString m_strMoreColorsText = "More Colors...";
    bool m_bPopupActive = false; // the popup is open: the button draws itself pressed
    bool m_bTrackSelection = false;
};

// The popup of a colour button: an automatic entry, a grid of 40 named colours and a custom entry
// that opens the colour dialog of UiServices. A click outside it, Escape and the application
// losing its activation cancel; Return, Space and a click inside accept. It deletes itself when it
// closes.
class CColorPopupWnd : public QWidget {
    Q_OBJECT

public:
    // buttonRect: the button on the screen; the popup opens below its left edge.
    CColorPopupWnd(const QRect& buttonRect, COLORREF color, CColorButton* button,
                   const CString& automaticText, const CString& customText);

    const dictui::ColorPopupModel& Model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ChangeSelection(int index);
    void EndSelection(bool accept);
    void PaintTextEntry(QPainter& painter, int index, const QString& text);
    QRect EntryRect(int index) const;

    dictui::ColorPopupModel m_model;
    dictui::PopupLayout m_layout;
    QString m_strAutomaticText;
    QString m_strCustomText;
    QPointer<CColorButton> m_pButton;
    bool m_bEnded = false;           // the selection has ended; closing reports nothing more
    bool m_bColorDialogOpen = false; // the custom entry's colour dialog is running
};

// Data exchange of a colour button: saving reads the button's colour into color, loading gives
// the button color and redraws it.
void DDX_ButtonColor(CDataExchange* exchange, int id, COLORREF& color);
