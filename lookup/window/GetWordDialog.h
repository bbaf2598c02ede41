#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <QFont>
#include <QPoint>
#include <QRect>

class CIconButton;
class CLookupApp;

// The capture popup: the captured word, the dictionary's headword with its phonetic and the
// explanation, beside the cursor, with the buttons 1010 "查找", 1011 "发音" and 1012 "添加词典".
// A frameless window on top of the others that the window manager neither places nor stacks and
// that never takes the activation, also when it is clicked or dragged. It sizes itself to its texts
// each time it is shown and can be dragged.
class CGetWordDlg : public CDialog {
    Q_OBJECT

public:
    static constexpr int IDC_LOOK_UP = 1010;
    static constexpr int IDC_SPEAK = 1011;
    static constexpr int IDC_ADD_TO_DICTIONARY = 1012;

    explicit CGetWordDlg(CLookupApp& app);

    // Sizes the popup to its texts and places the boxes.
    void LayOut();
    // The font of the phonetic: the phonetic font, the text font for a Chinese headword's pinyin.
    const QFont& PhoneticFont() const;
    // Lays the popup out, moves it to the stored position and shows it (without the activation).
    void ShowPopup();

    // The boxes of the last layout, in client coordinates (inclusive of left and top, right and
    // bottom exclusive, as the layout gives them).
    QRect TopTextBox() const { return m_rcTopText; }
    QRect HeadwordBox() const { return m_rcHeadword; }
    QRect PhoneticBox() const { return m_rcPhonetic; }
    QRect ExplanationBox() const { return m_rcExplanation; }

    void OnLookUp();
    void OnSpeak();
    void OnAddToDictionary();

    CString m_strTopText;
    CString m_strExplanation; // lines separated by "\r\n"
    CString m_strHeadword;
    CString m_strPhonetic;
    QPoint m_position; // the stored position, screen pixels
    bool m_bCaptureEnabled = true;
    COLORREF m_crBackground = 0xFDEBE4;
    COLORREF m_crWord = 0x808000;
    COLORREF m_crExplanation = 0xFB7A4F;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CIconButton* MakeButton(int id, const QRect& box, unsigned image, const char* tooltip);

    CLookupApp& m_app;
    QFont m_font;
    QFont m_phoneticFont;
    QRect m_rcTopText;
    QRect m_rcHeadword;
    QRect m_rcPhonetic;
    QRect m_rcExplanation;
    QPoint m_dragOrigin;
    bool m_bDragging = false;
};
