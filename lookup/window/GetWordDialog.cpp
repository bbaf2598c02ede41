/*
 * Shows a captured word in a small popup beside the cursor: the captured text on a top line after
 * three icon buttons, then the headword with its bracketed phonetic, then the explanation lines.
 * The owner fills the public text fields and m_position and calls ShowPopup. ShowPopup runs
 * LayOut, which measures each text with the popup's fonts and stores the four boxes that
 * paintEvent later draws into. The buttons lead to OnLookUp, OnSpeak and OnAddToDictionary, which
 * all work on the trimmed top text through the application object. A left-button drag moves the
 * popup and updates m_position, so a later ShowPopup keeps the dragged place.
 */
#include "lookup/window/GetWordDialog.h"

#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "lookup/app/LookupApp.h"
#include "lookup/core/SpeakWord.h"
#include "lookup/skin/IconButton.h"
#include "lookup/window/LookupDialog.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/WidgetColor.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// The explanation's box and the window's edges.
constexpr int kTopTextLeft = 56;
constexpr int kTopTextTop = 4;
// The top line's box always runs from y 4 to y 18, 14 pixels high whatever its text's height, and
// the headword starts kGap below it, at y 20.
constexpr int kTopTextBottom = 18;
constexpr int kLineLeft = 2;
constexpr int kGap = 2;
constexpr int kPhoneticGap = 3;
constexpr int kMargin = 5;
// Carries no word-wrap flag, so a line is never broken and each text is as wide as its longest
// line.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop;

// The text as the popup shows it: its lines without their '\r', empty lines left out.
QString DisplayText(const CString& text) {
    // For example "a\r\n\r\nb" loses its '\r' to give "a\n\nb", splits into "a", "" and "b", drops
    // the empty line and joins back to "a\nb".
    QStringList lines = ToQString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

// The size that drawing the text takes, with the fonts that stand in for characters the font
// lacks and the spacing between lines.
QSize MeasureText(const QFontMetrics& metrics, const QString& text) {
    // A bound of 1 << 20 pixels each way is large enough that boundingRect reports the text's
    // whole extent.
    constexpr int kUnbounded = 1 << 20;
    // An empty text measures 0 × 0, so an empty headword gets a box with no height and the lines
    // below move up.
    if (text.isEmpty()) {
        return {0, 0};
    }
    return metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), kTextFlags, text).size();
}

} // namespace

CGetWordDlg::CGetWordDlg(CLookupApp& app) : m_app(app) {
    // The popup sits at the capture's place and on top of the window being read: no window
    // manager places or stacks it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    m_font = QFont(ResolveFontFamily(QStringLiteral("宋体")));
    m_font.setPointSize(10);
    m_phoneticFont = QFont(QStringLiteral("ReZuredoro"));
    m_phoneticFont.setPixelSize(16);
    m_phoneticFont.setStyleHint(QFont::SansSerif);
    // Setting the text font on the popup also makes it the default for the buttons made later as
    // its children.
    setFont(m_font);
}

bool CGetWordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The background colour is read here and not in the constructor, so m_crBackground takes
    // effect if it is set before OnInitDialog runs; auto-fill makes the window paint it.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(m_crBackground));
    setPalette(colours);
    setAutoFillBackground(true);
    // QRect with inclusive corners: each button is 14 × 14, at x 3, 20 and 37. This leaves the
    // text to start at x 56, 5 pixels after the last button.
    MakeButton(IDC_LOOK_UP, QRect(QPoint(3, 4), QPoint(16, 17)), 5050, "查找");
    MakeButton(IDC_SPEAK, QRect(QPoint(20, 4), QPoint(33, 17)), 5051, "发音");
    MakeButton(IDC_ADD_TO_DICTIONARY, QRect(QPoint(37, 4), QPoint(50, 17)), 5052, "添加词典");
    // The box is 1 pixel wide and 15 high until LayOut replaces it with the measured one.
    m_rcTopText = QRect(QPoint(kTopTextLeft, kTopTextTop), QPoint(kTopTextLeft, kTopTextBottom));
    return true;
}

CIconButton* CGetWordDlg::MakeButton(int id, const QRect& box, unsigned image,
                                     const char* tooltip) {
    auto* button = new CIconButton(this);
    SetControlId(button, id);
    button->setGeometry(box);
    button->setFocusPolicy(Qt::NoFocus);
    // The command icon is rendered at the button's size, 14 × 14, and kept as an image.
    const QIcon icon = m_app.GetLookAndFeel().GetCommandIcon(image);
    button->SetIcon(icon.pixmap(box.size()).toImage());
    button->SetTooltipText(QString::fromUtf8(tooltip));
    button->DrawTransparent();
    // Any id other than the look-up and speak ids leads to OnAddToDictionary.
    connect(button, &QPushButton::clicked, this, [this, id] {
        switch (id) {
        case IDC_LOOK_UP:
            OnLookUp();
            break;
        case IDC_SPEAK:
            OnSpeak();
            break;
        default:
            OnAddToDictionary();
            break;
        }
    });
    return button;
}

const QFont& CGetWordDlg::PhoneticFont() const {
    // A Chinese headword's phonetic is pinyin, written as it reads in the text font: the phonetic
    // font would draw its codes ("Zhōngguó" as "œhōngguó").
    return CDictManager::IsChineseText(m_strHeadword) ? m_font : m_phoneticFont;
}

void CGetWordDlg::LayOut() {
    const QFontMetrics metrics(m_font);
    const QFontMetrics phonetic(PhoneticFont());
    const QSize top = MeasureText(metrics, DisplayText(m_strTopText));
    m_rcTopText = QRect(kTopTextLeft, kTopTextTop, top.width(), kTopTextBottom - kTopTextTop);
    // Traced: a top text 40 pixels wide makes width 56 + 40 = 96, and the headword then starts at
    // y 18 + 2 = 20.
    int width = kTopTextLeft + top.width();
    int y = kTopTextBottom;
    const QSize headword = MeasureText(metrics, DisplayText(m_strHeadword));
    m_rcHeadword = QRect(kLineLeft, y + kGap, headword.width(), headword.height());
    // With no phonetic, the box is zero-wide at the headword's right end and as tall as the
    // headword, so the explanation follows the headword and paintEvent skips the phonetic. A
    // phonetic made only of line breaks still gets a box, because its brackets have width.
    if (!m_strPhonetic.IsEmpty()) {
        const QSize size =
            MeasureText(phonetic, QLatin1Char('[') + DisplayText(m_strPhonetic) + QLatin1Char(']'));
        // A headword 30 pixels wide at x 2 puts the phonetic at x 2 + 30 + 3 = 35, on the
        // headword's top line.
        m_rcPhonetic = QRect(m_rcHeadword.x() + m_rcHeadword.width() + kPhoneticGap,
                             m_rcHeadword.y(), size.width(), size.height());
    } else {
        m_rcPhonetic = QRect(m_rcHeadword.x() + m_rcHeadword.width(), m_rcHeadword.y(), 0,
                             m_rcHeadword.height());
    }
    width = std::max(width, m_rcPhonetic.x() + m_rcPhonetic.width());
    y = m_rcPhonetic.y() + m_rcPhonetic.height();
    const QSize explanation = MeasureText(metrics, DisplayText(m_strExplanation));
    m_rcExplanation = QRect(kLineLeft, y + kGap, explanation.width(), explanation.height());
    width = std::max(width, m_rcExplanation.x() + m_rcExplanation.width());
    // A text larger than the screen is cut at the screen's edges.
    const QScreen* where = QGuiApplication::screenAt(m_position);
    const QSize room =
        (where != nullptr ? where : QGuiApplication::primaryScreen())->availableGeometry().size();
    // kMargin is added to the widest right edge and to the explanation's bottom, so a widest edge
    // of 96 gives a popup 101 wide, unless the screen's work area is smaller.
    setFixedSize(std::min(width + kMargin, room.width()),
                 std::min(m_rcExplanation.y() + m_rcExplanation.height() + kMargin, room.height()));
}

void CGetWordDlg::ShowPopup() {
    LayOut();
    move(m_position);
    if (!isVisible()) {
        show();
    }
    // Raising on every show puts the popup back above windows that came up since, and update
    // repaints the new texts even when the size did not change.
    raise();
    update();
}

void CGetWordDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(ToQColor(m_crWord));
    constexpr int flags = kTextFlags | Qt::TextDontClip;
    painter.setClipping(true);
    // Each text is clipped through the painter to the box LayOut measured for it.
    auto draw = [&painter](const QRect& box, const QString& text) {
        painter.setClipRect(box);
        painter.drawText(box, flags, text);
    };
    draw(m_rcTopText, DisplayText(m_strTopText));
    draw(m_rcHeadword, DisplayText(m_strHeadword));
    painter.setPen(ToQColor(m_crExplanation));
    draw(m_rcExplanation, DisplayText(m_strExplanation));
    // The phonetic is drawn last because it changes the font, and only when LayOut gave it a
    // width.
    if (m_rcPhonetic.width() > 0) {
        painter.setPen(ToQColor(m_crWord));
        painter.setFont(PhoneticFont());
        draw(m_rcPhonetic, QLatin1Char('[') + DisplayText(m_strPhonetic) + QLatin1Char(']'));
    }
}

void CGetWordDlg::mousePressEvent(QMouseEvent* event) {
    CDialog::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // The press point is kept in popup coordinates, as the offset of the grip from the popup's
        // corner.
        m_dragOrigin = event->position().toPoint();
    }
}

void CGetWordDlg::mouseMoveEvent(QMouseEvent* event) {
    CDialog::mouseMoveEvent(event);
    // Only a drag with the left button alone moves the popup. Traced: popup at (500, 300), pressed
    // at (10, 8), mouse now at (25, 12) gives (515, 304).
    if (m_bDragging && event->buttons() == Qt::LeftButton) {
        m_position = pos() + event->position().toPoint() - m_dragOrigin;
        move(m_position);
    }
}

void CGetWordDlg::mouseReleaseEvent(QMouseEvent* event) {
    CDialog::mouseReleaseEvent(event);
    // A release of any button ends the drag.
    m_bDragging = false;
}

void CGetWordDlg::OnLookUp() {
    // Trimming works on a copy, so m_strTopText keeps its spaces. The popup hides whether or not
    // the main dialog exists.
    const CString word = CString(m_strTopText).Trim();
    if (CLookupDlg* main = m_app.GetLookupDlg()) {
        main->LookUpWord(word);
        main->ShowActivated();
    }
    hide();
}

void CGetWordDlg::OnSpeak() {
    SpeakWord(m_app.GetDictManager(), CString(m_strTopText).Trim(), true);
}

void CGetWordDlg::OnAddToDictionary() {
    // The popup is hidden first, and m_bCaptureEnabled is false for the span of the look-up and
    // the add.
    hide();
    m_bCaptureEnabled = false;
    CDictManager& manager = m_app.GetDictManager();
    const CString word = CString(m_strTopText).Trim();
    CWordEntryEx entry;
    entry.m_strWord = word;
    // The direction is 1 for Chinese text and 0 otherwise.
    const std::int32_t direction = CDictManager::IsChineseText(word) ? 1 : 0;
    if (manager.LookUpWord(entry, manager.Options().DictIntelligentize != 0, nullptr, direction, 4,
                           3)) {
        m_app.AddToDictionary(word, entry.m_strExplanation, entry.m_strMatchedWord,
                              entry.m_strPhonetic);
    } else {
        // A failed look-up still opens the add with the word alone and empty explanation, matched
        // word and phonetic.
        m_app.AddToDictionary(word, CString(), CString(), CString());
    }
    m_bCaptureEnabled = true;
}
