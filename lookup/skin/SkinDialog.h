#pragma once

#include "lookup/skin/CaptionButtons.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <functional>

#include <QPoint>
#include <QRect>

class CSkinManager;
class CWindowSkin;
class QFontMetrics;
class QMenu;

// Where a window of that rectangle lands when moved near the edges of a work area: an edge within
// distance − 1 pixels snaps onto it (left, then top, then right, then bottom).
QPoint SnapToWorkArea(const QRect& window, const QRect& workArea, int distance = 6);

// A tooltip no wider than maxWidth pixels in that font: a longer one becomes rich text laid out
// at that width (escaped, its line breaks kept); a shorter one stays as it is.
QString WrapToolTip(const QString& tip, const QFontMetrics& metrics, int maxWidth = 200);

// The base of the look-up program's dialogs that wear a window skin. Once ApplySkin finds a skin
// the dialog is a frameless window that draws its own frame through the skin and answers the
// frame's mouse input itself (caption drag with snapping, resizing borders, caption buttons and
// the system menu). Its controls live on Client(), inset by the frame. Without a skin it keeps the
// system's frame; either way the client keeps its size and its background is "dialog.back".
class CSkinDialog : public CDialog {
    Q_OBJECT

public:
    // Runs a popup menu at a screen point; returns the chosen action's command (its data), 0 for
    // none.
    using MenuRunner = std::function<int(QMenu& menu, const QPoint& at)>;
    // Milliseconds from any fixed start.
    using Clock = std::function<qint64()>;

    explicit CSkinDialog(CSkinManager& skins, QWidget* parent = nullptr);
    ~CSkinDialog() override;

    // The widget the dialog's controls are children of.
    QWidget* Client() const { return m_client; }

    // Finds the window skin of skinName (or of the class chain when empty), translates the
    // dialog's texts when asked, sets the command icon iconId, and lays the frame around the
    // client, whose size stays. True when a skin was applied or the texts were translated.
    bool ApplySkin(const CString& skinName = CString(), unsigned iconId = 0, bool translate = true);
    // After the skin manager's load: the window skin of the name ApplySkin was given, found
    // again, around the client as it is. Nothing before the first ApplySkin.
    void ReapplySkin();
    const CWindowSkin* Skin() const { return m_skin; }

    // Whether the frame resizes (the dialog's resizable flag).
    void SetResizable(bool resizable) { m_resizable = resizable; }
    bool IsResizable() const { return m_resizable; }
    // Whether the window system maximises and restores the window (a window manager, a
    // compositor); otherwise the dialog covers its screen's work area itself and goes back.
    void SetSystemMaximises(bool systemMaximises) { m_systemMaximises = systemMaximises; }
    // Where the window goes back to from its maximised state; its geometry when it is not. Set
    // by a maximise command, or before showing a window maximised.
    QRect RestoredGeometry() const;
    void SetRestoredGeometry(const QRect& geometry) { m_normalGeometry = geometry; }

    // The system menu (restore, move, size, minimise, maximise, close); derived dialogs may add
    // items, whose data is their command.
    QMenu* SystemMenu() const { return m_systemMenu; }
    // Opens the system menu at a screen point and posts its command.
    void OpenSystemMenu(const QPoint& at);

    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    const CaptionButtons& Buttons() const { return m_buttons; }

protected:
    // A command of the caption buttons or the system menu, always delivered queued. Minimise,
    // maximise and restore change the window's state; SC_CLOSE runs OnClose; SC_MOVE and SC_SIZE
    // move or size the window by keyboard and mouse until Enter or a click (Escape goes back).
    virtual void OnSysCommand(int command);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Drag { None, Move, Resize };

    int HitAt(const QPoint& point) const;
    void PostSysCommand(int command);
    void UpdateSystemMenu();
    void LayOutClient();
    void FillStatics();
    void StartResize(int hitCode, const QPoint& global);
    // The window during a drag with the cursor at global.
    void TrackTo(const QPoint& global);
    void StartKeyboardTracking(int command);
    void EndKeyboardTracking(bool keep);
    void OnTrackingKey(int key);
    void ApplyShape();
    const CWindowSkin* FindSkin(const CString& skinName) const;
    // Frameless with a skin, decorated without, the client keeping that size.
    void FitFrame(const QSize& clientSize);
    // Covers the work area of the screen, the place of a maximised window without a window
    // manager.
    void FillWorkArea();

    class ToolTipWrapper;

    CSkinManager& m_skins;
    QWidget* m_client;
    const CWindowSkin* m_skin = nullptr; // owned by the skin manager
    bool m_skinApplied = false;
    CString m_skinName; // as ApplySkin was given it
    bool m_resizable = false;
    bool m_systemMaximises = false;
    CaptionButtons m_buttons;
    QMenu* m_systemMenu;
    MenuRunner m_menuRunner;
    Clock m_clock;
    Drag m_drag = Drag::None;
    int m_resizeHit = 0;
    QPoint m_dragStart;              // global position where the drag began
    QRect m_dragGeometry;            // the window's geometry then
    QRect m_normalGeometry;          // where a maximised window goes back to
    bool m_keyboardTracking = false; // SC_MOVE or SC_SIZE: the drag runs without a button
    QRect m_trackedFrom;             // the geometry that Escape goes back to
    Qt::Edges m_trackedEdges;        // the edges the arrow keys of SC_SIZE chose
};
