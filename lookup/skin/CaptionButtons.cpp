/*
 * Tracks the hovered and held caption buttons of one window from the hit codes of its mouse events
 * and turns releases, a closing system menu and double clicks into system commands. A press sets
 * both states, moves update hover, and a release or a closing system menu clears both.
 */
#include "lookup/skin/CaptionButtons.h"

CaptionButtons::Button CaptionButtons::ButtonOfHit(int hitCode) {
    switch (hitCode) {
    case HTSYSMENU:
        return System;
    case HTMINBUTTON:
        return Minimise;
    case HTMAXBUTTON:
        return Maximise;
    case HTCLOSE:
        return Close;
    default:
        return None;
    }
}

bool CaptionButtons::MouseMove(int hitCode, bool leftButtonDown) {
    Button button = ButtonOfHit(hitCode);
    // Away from the held button nothing is hovered. The press is dropped only once the left button
    // is up, so dragging back onto the held button while it is still down lights it again.
    if (pressed_ != None && button != pressed_) {
        if (!leftButtonDown) {
            pressed_ = None;
        }
        button = None;
    }
    // Returns true only when hover changed, so repeated moves over the same button cause no
    // repaint.
    if (button == hover_) {
        return false;
    }
    hover_ = button;
    return true;
}

bool CaptionButtons::LeftButtonDown(int hitCode) {
    const Button button = ButtonOfHit(hitCode);
    if (button == None) {
        return false;
    }
    pressed_ = hover_ = button;
    return true;
}

int CaptionButtons::SystemMenuClosed(int chosenCommand, int elapsedMs, bool cursorOverSystem) {
    pressed_ = hover_ = None;
    if (chosenCommand != 0) {
        return chosenCommand;
    }
    // With no choice made, for example a menu closed 120 ms after the press with the cursor still
    // on System, the result is SC_CLOSE. At 400 ms, or with the cursor elsewhere, it is 0.
    return elapsedMs < kSystemMenuCloseMs && cursorOverSystem ? SC_CLOSE : 0;
}

int CaptionButtons::LeftButtonUp(bool maximised) {
    int command = 0;
    // A command needs the release over the held button. System gives none here because its press
    // opens the menu instead.
    if (pressed_ != None && pressed_ == hover_) {
        switch (pressed_) {
        case Minimise:
            command = SC_MINIMIZE;
            break;
        case Maximise:
            // Maximise toggles: in a maximised window it posts SC_RESTORE, otherwise SC_MAXIMIZE.
            command = maximised ? SC_RESTORE : SC_MAXIMIZE;
            break;
        case Close:
            command = SC_CLOSE;
            break;
        default:
            break;
        }
    }
    pressed_ = hover_ = None;
    return command;
}

int CaptionButtons::DoubleClick(int hitCode) {
    return hitCode == HTSYSMENU ? SC_CLOSE : 0;
}
