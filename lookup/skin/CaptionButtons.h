#pragma once

// Where a point of a window lies, as the window's frame answers it.
enum HitCode {
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTSYSMENU = 3,
    HTMINBUTTON = 8,
    HTMAXBUTTON = 9,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
    HTBORDER = 18,
    HTCLOSE = 20,
};

// Commands of a window's system menu and caption buttons.
enum SystemCommand {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

// The caption buttons of one window: which one the mouse is over and which one is held, fed
// with the hit code of each mouse event, giving the command to post. Each window keeps its own,
// so that windows sharing a skin never share a pressed button.
class CaptionButtons {
public:
    enum Button { None = 0, System = 1, Minimise = 2, Maximise = 3, Close = 4 };

    // A system menu that closes without a choice this soon after the press, with the cursor
    // still over the System button, closes the window.
    static constexpr int kSystemMenuCloseMs = 300;

    static Button ButtonOfHit(int hitCode);

    Button Hover() const { return hover_; }
    Button Pressed() const { return pressed_; }

    // A mouse move: true when the caption needs repainting.
    bool MouseMove(int hitCode, bool leftButtonDown);
    // A left press: true when it was on a button (the press is then handled). A press on the
    // System button is followed by the system menu and SystemMenuClosed.
    bool LeftButtonDown(int hitCode);
    // The end of the system menu opened by a press on System: the command to post, or 0.
    int SystemMenuClosed(int chosenCommand, int elapsedMs, bool cursorOverSystem);
    // A left release: the command to post, or 0 when the release is not on the held button.
    int LeftButtonUp(bool maximised);
    // A double click: SC_CLOSE on the System button, else 0 (not handled).
    static int DoubleClick(int hitCode);

private:
    Button hover_ = None;
    Button pressed_ = None;
};
