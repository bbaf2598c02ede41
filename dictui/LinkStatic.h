#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"

#include <QLabel>

// A static text that behaves as a hyperlink: underlined, in the link colour (the hover colour
// under the mouse, the visited colour once clicked), with a pointing-hand cursor and an optional
// tooltip. A click opens its target through UiServices, or, with the notify-parent flag, emits
// linkClicked with the control id (its object name) instead.
class CLinkStatic : public QLabel {
    Q_OBJECT

public:
    explicit CLinkStatic(QWidget* parent = nullptr);

    void SetURL(const CString& target) { m_strURL = target; }
    const CString& GetURL() const { return m_strURL; }
    void SetNotifyParent(bool notify) { m_bNotifyParent = notify; }
    // The tooltip text may be set only after EnableToolTip(true).
    void EnableToolTip(bool enable) { m_bToolTip = enable; }
    void SetToolTipText(const CString& text);
    // Colours of this control's tooltip only.
    void SetToolTipTextColor(COLORREF color);
    void SetToolTipBkColor(COLORREF color);
    bool IsVisited() const { return m_bVisited; }

    // Hands an http, https or mailto address to the desktop. Anything else, an empty text
    // included, opens nothing and gives false; so does a target the desktop refused.
    static bool OpenURL(const CString& target);

signals:
    void linkClicked(int id);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateTextColor();

    bool m_bNotifyParent = false;
    bool m_bToolTip = false;
    bool m_bHover = false;   // the mouse is over the control
    bool m_bVisited = false; // the link has been clicked
    QLabel* m_pToolTip;      // the control's own tooltip window (object name "1001")
    CString m_strURL;
    COLORREF m_crHover = RGB(255, 0, 0);
    COLORREF m_crLink = RGB(0, 0, 255);
    COLORREF m_crVisited = RGB(5, 34, 143);
};

namespace dictui {

// Points an about box's link at target, with a tooltip of the link's text followed by the target
// in parentheses, green on black, in place of any tooltip the control had.
void Aim(CLinkStatic* link, const char* target);

} // namespace dictui
