// The look-up dialog's screen capture: the pointer poll, the capture's end and the popup's
// filling.

#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "lookup/app/LookupApp.h"
#include "lookup/capture/CaptureBinding.h"
#include "lookup/capture/PointerProbe.h"
#include "lookup/capture/PopupPlacement.h"
#include "lookup/capture/X11PointerProbe.h"
#include "lookup/capture/X11ScreenTextSource.h"
#include "lookup/core/MenuTracking.h"
#include "lookup/panels/LookupPanels.h"
#include "lookup/window/GetWordDialog.h"
#include "lookup/window/LookupDialog.h"
#include "platform/base/text/Utf8Text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Capture modes of "GetWordType".
constexpr int kModeMouse = 1;
// Ctrl and Shift modes capture only while that key is held, start on the first tick without
// waiting for the pointer to rest, and let the source use a selection (allowSelection in
// StartCapture).
constexpr int kModeCtrl = 2;
constexpr int kModeShift = 3;
// Ticks the pointer rests in mouse mode before a capture starts (after the tick that saw it).
constexpr int kStillTicks = 2;
// Captured text of this many bytes or more is dropped.
constexpr int kCaptureBuffer = 256;
// Lines of a Chinese explanation shown in the popup.
constexpr int kChineseLines = 6;

// A point in no screen falls back to the primary screen; with no screen at all the empty rectangle
// goes to the popup placement.
QRect ScreenGeometryAt(QPoint point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->geometry() : QRect();
}

// A captured text is Chinese unless it starts with an English word, whose first letter may have an
// accent ("été").
bool IsChineseText(const CString& text) {
    // An empty text or one whose first byte is below 0x80 is never Chinese; LeadingEnglishWord is
    // asked only about a high first byte.
    return !text.IsEmpty() && static_cast<unsigned char>(text[0]) >= 0x80 &&
           LeadingEnglishWord(text).IsEmpty();
}

// A Chinese explanation's pieces between ';', at most six lines and "..." after them.
CString ChineseExplanationLines(const CString& explanation) {
    CString lines;
    int count = 0;
    int start = 0;
    // Tokenize moves start past each piece and sets it negative once no piece is left, which ends
    // the loop.
    for (CString piece = explanation.Tokenize(";", start); start >= 0;
         piece = explanation.Tokenize(";", start)) {
        if (piece.IsEmpty()) {
            continue;
        }
        // For "a;b;c;d;e;f;g" the six lines a to f are joined by CRLF and the seventh piece adds
        // "...". Exactly six pieces give no "...".
        if (count == kChineseLines) {
            lines += "\r\n...";
            break;
        }
        if (count > 0) {
            lines += "\r\n";
        }
        lines += piece;
        ++count;
    }
    return lines;
}

} // namespace

// The popup takes its three colours from the options before it is created. Without an X11
// connection the probe and source stay null, yet the poll timer still starts; every tick then
// finds the pointer unknown and only hides the popup.
void CLookupDlg::StartCaptureEngine() {
    const CDictOptions& options = m_app.GetDictManager().Options();
    m_pGetWordDlg = std::make_unique<CGetWordDlg>(m_app);
    m_pGetWordDlg->m_crBackground = options.GWBackGround;
    m_pGetWordDlg->m_crWord = options.GWWord;
    m_pGetWordDlg->m_crExplanation = options.GWExplain;
    m_pGetWordDlg->Create(nullptr);

    std::unique_ptr<PointerProbe> probe;
    std::unique_ptr<ScreenTextSource> source;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        probe = std::make_unique<X11PointerProbe>(x11->connection());
        // The source gets its answer callback, a way to run a call later on this dialog through
        // PostCall, and a writer for log lines.
        source = std::make_unique<X11ScreenTextSource>(
            [this](unsigned id, bool hasText) { OnCaptureAnswer(id, hasText); },
            [this](std::function<void()> call) { PostCall(this, std::move(call)); },
            [this](const CString& line) { m_app.GetLog().Write(line); });
    } else {
        m_app.GetLog().Format("Screen capture: off, no X display (platform %s)",
                              QGuiApplication::platformName().toUtf8().constData());
    }
    SetCaptureDevices(std::move(probe), std::move(source), ScreenGeometryAt);
    SetTimer(kPollTimer, kPollPeriod);
}

void CLookupDlg::SetCaptureDevices(std::unique_ptr<PointerProbe> probe,
                                   std::unique_ptr<ScreenTextSource> source, ScreenAt screenAt) {
    // Stopped first so that a timeout left from an earlier capture cannot reach the new binding,
    // which never started it.
    KillTimer(kCaptureTimer);
    m_pPointerProbe = std::move(probe);
    // A binding is made even for a null source, so m_pCapture is never null after this; OnTimer
    // and the capture path use it unchecked.
    m_pCapture = std::make_unique<CaptureBinding>(std::move(source));
    m_screenAt = std::move(screenAt);
}

void CLookupDlg::OnTimer(unsigned id) {
    // The capture timeout fires once. It tells the binding and posts the end, the same as an
    // answer does.
    if (id == kCaptureTimer) {
        KillTimer(kCaptureTimer);
        m_pCapture->OnTimeout();
        PostCall(this, [this] { OnCaptureDone(); });
        return;
    }
    // The settings sheet replaces dictionaries and groups while it is open.
    if (id != kPollTimer || IsMenuTracking() || QApplication::activeModalWidget() != nullptr) {
        return;
    }
    const CDictOptions& options = m_app.GetDictManager().Options();
    PointerState pointer;
    const bool known = m_pPointerProbe != nullptr && m_pPointerProbe->Query(pointer);
    // want is worked out again on every tick from the mode and the held keys. A pressed mouse
    // button clears it, so a click or a drag never captures.
    bool& want = m_pCapture->m_bWant;
    want = options.GetWordType == kModeMouse ||
           (options.GetWordType == kModeCtrl && pointer.ctrl) ||
           (options.GetWordType == kModeShift && pointer.shift);
    if (pointer.leftButton || pointer.rightButton) {
        want = false;
    }
    CGetWordDlg& popup = *m_pGetWordDlg;
    // With the pointer unknown, no capture can start and any open popup goes away.
    if (!known) {
        want = false;
        popup.hide();
        return;
    }
    if (popup.isVisible()) {
        const QRect frame = popup.frameGeometry();
        const popup_placement::Box box{frame.left(), frame.top(), frame.right(), frame.bottom()};
        // While KeepsPopup holds for the pointer on the popup's side, the tick ends here, so no
        // new capture starts under an open popup.
        if (popup_placement::KeepsPopup(box, m_bPopupAbove, pointer.x, pointer.y)) {
            return;
        }
        popup.hide();
    }
    // One capture at a time. The popup's own switch also stops them.
    if (!want || m_pCapture->IsPending() || !popup.m_bCaptureEnabled) {
        return;
    }
    const QPoint position(pointer.x, pointer.y);
    // In mouse mode the tick that sees a new position sets the count to 0, and the next three
    // unchanged ticks raise it to 3, which is above kStillTicks. At 100 ms per tick the capture
    // starts about 300 ms after the pointer stopped.
    if (position == m_ptLast) {
        ++m_nStillCount;
    } else {
        m_nStillCount = 0;
        m_ptLast = position;
    }
    if (options.GetWordType != kModeMouse || m_nStillCount > kStillTicks) {
        m_nStillCount = 0;
        StartCapture(pointer);
    }
}

bool CLookupDlg::IsOwnWindow(std::uint32_t window) const {
    // Window 0 means no window. Only visible top-level widgets are compared, by their native id.
    if (window == 0) {
        return false;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->internalWinId() == window) {
            return true;
        }
    }
    return false;
}

void CLookupDlg::MakePageTextSources() {
    // The old sources are dropped before new ones are made. Without result views both stay null.
    m_pLocalPageText.reset();
    m_pOnlinePageText.reset();
    if (m_pResultViews == nullptr) {
        return;
    }
    auto answer = [this](unsigned id, bool hasText) { OnCaptureAnswer(id, hasText); };
    m_pLocalPageText = m_pResultViews->MakePageTextSource(m_pLocalView, answer);
    m_pOnlinePageText = m_pResultViews->MakePageTextSource(m_pOnlineView, answer);
}

void CLookupDlg::StartCapture(const PointerState& pointer) {
    bool& want = m_pCapture->m_bWant;
    // Of our own windows only the result pages are captured; controls, the popup, dialogs and
    // drop-down lists never are. A window manager's frame holds ours, so the frame's client is
    // compared.
    ScreenTextSource* page = nullptr;
    // Over one of our own windows, only a visible result view (or a widget inside it) gives a page
    // source. Anywhere else in our windows the capture is dropped and want is cleared. Outside our
    // windows page stays null and the screen source is used.
    if (IsOwnWindow(m_pPointerProbe->ClientWindow(pointer.window))) {
        QWidget* widget = QApplication::widgetAt(pointer.x, pointer.y);
        for (auto [view, source] : {std::pair{m_pLocalView, m_pLocalPageText.get()},
                                    std::pair{m_pOnlineView, m_pOnlinePageText.get()}}) {
            if (widget != nullptr && view->isVisible() &&
                (widget == view || view->isAncestorOf(widget))) {
                page = source;
            }
        }
        if (page == nullptr) {
            want = false;
            return;
        }
    }
    if (!want) {
        return;
    }
    CaptureRequest request;
    request.x = pointer.x;
    request.y = pointer.y;
    request.window = pointer.window;
    // Only the modifier modes let the source use a selection.
    request.allowSelection = m_app.GetDictManager().Options().GetWordType != kModeMouse;
    // The timer runs first: a source may answer at once.
    SetTimer(kCaptureTimer, CaptureBinding::kCaptureTimeout);
    // A refused start leaves no timeout running.
    if (!m_pCapture->StartCapture(request, page)) {
        KillTimer(kCaptureTimer);
    }
}

void CLookupDlg::OnCaptureAnswer(unsigned id, bool hasText) {
    // Only an answer that the binding takes as the end of its capture stops the timeout and posts
    // the end.
    if (m_pCapture->OnAnswer(id, hasText)) {
        KillTimer(kCaptureTimer);
        PostCall(this, [this] { OnCaptureDone(); });
    }
}

void CLookupDlg::OnCaptureDone() {
    CString text;
    if (!m_pCapture->GetCapturedText(text, kCaptureBuffer)) {
        return;
    }
    PointerState pointer;
    // The end is dropped if the pointer moved away from the position the poll last saw, so the
    // popup never shows for a word the pointer has left.
    if (m_pPointerProbe == nullptr || !m_pPointerProbe->Query(pointer) ||
        QPoint(pointer.x, pointer.y) != m_ptLast) {
        return;
    }
    CDictManager& manager = m_app.GetDictManager();
    CString display;
    // Chinese text goes on whole, with display still empty. English text is first cut down to one
    // word by CapturedEnglishWord, which also fills display.
    if (IsChineseText(text)) {
        if (manager.Options().GetChWord == 0) {
            return;
        }
    } else {
        if (manager.Options().GetEnWord == 0) {
            return;
        }
        text = manager.CapturedEnglishWord(text, m_app.m_captureGroups, display);
    }
    // want may have been cleared since the capture started, for example by a button press seen in
    // a poll. Clearing it here gives one popup per capture.
    if (text.IsEmpty() || !m_pCapture->m_bWant) {
        return;
    }
    m_pCapture->m_bWant = false;
    FillPopup(text, display);
    CGetWordDlg& popup = *m_pGetWordDlg;
    // The popup is hidden and laid out with its new texts before it is placed, so PlacePopup gets
    // the new size. m_bPopupAbove feeds KeepsPopup in later polls.
    popup.hide();
    popup.LayOut();
    const QRect screen = m_screenAt(QPoint(pointer.x, pointer.y));
    const popup_placement::Placement placement =
        popup_placement::PlacePopup(pointer.x, pointer.y, popup.width(), popup.height(),
                                    {screen.left(), screen.top(), screen.right(), screen.bottom()});
    m_bPopupAbove = placement.above;
    popup.m_position = QPoint(placement.x, placement.y);
    popup.ShowPopup();
}

void CLookupDlg::FillPopup(CString text, CString display) {
    CDictManager& manager = m_app.GetDictManager();
    const bool useBaseForms = manager.Options().DictIntelligentize != 0;
    // This flag is never set, so each look-up runs to its end.
    const CancelFlag cancel{0};
    CWordEntryEx entry;
    entry.m_strWord = CString(text).Trim();
    bool found = false;
    if (IsChineseText(entry.m_strWord)) {
        found =
            manager.LookUpChinesePrefix(entry, useBaseForms, &cancel, m_app.m_captureGroups, 1, 4);
        // LookUpChinesePrefix may shorten m_strWord to the matched start of the text; both the top
        // text and the fallback use that word.
        text = entry.m_strWord;
        display = entry.m_strWord;
        if (found) {
            entry.m_strExplanation = ChineseExplanationLines(entry.m_strExplanation);
        }
    } else {
        found = manager.LookUpWordEx(entry, useBaseForms, &cancel, m_app.m_captureGroups, 0, 4);
        // The popup shows the phonetic beside the headword: a form's own ("sought") would not
        // fit the base form shown ("seek").
        CWordEntryEx headword;
        headword.m_strWord = entry.m_strMatchedWord;
        if (found && entry.m_strMatchedWord.CompareNoCase(entry.m_strWord) != 0 &&
            manager.LookUpWordEx(headword, false, &cancel, m_app.m_captureGroups, 0, 4)) {
            entry.m_strPhonetic = headword.m_strPhonetic;
        }
    }
    CGetWordDlg& popup = *m_pGetWordDlg;
    if (found) {
        popup.m_strTopText = display;
        popup.m_strHeadword = entry.m_strMatchedWord;
        popup.m_strPhonetic = entry.m_strPhonetic;
        popup.m_strExplanation = entry.m_strExplanation;
        // A found explanation always ends with CRLF.
        if (popup.m_strExplanation.Right(2) != "\r\n") {
            popup.m_strExplanation += "\r\n";
        }
    } else {
        // With nothing found, the word stays in the top text (with three spaces after it), and the
        // headword shows the placeholder in the CP936 encoding.
        popup.m_strTopText = text + "   ";
        popup.m_strHeadword = Cp936Text("<未识别>");
        popup.m_strPhonetic.Empty();
        popup.m_strExplanation.Empty();
    }
}
