/*
 * Turns message-box flag bits into a button set, a default answer, an Escape answer and an icon,
 * and gives each answer its Chinese button label. Being free of Qt, the table serves any box that
 * reads MessageBoxStyle.
 */
#include "platform/ui/services/MessageBoxStyle.h"

#include <cstddef>

MessageBoxStyle StyleOfMessageBox(unsigned flags) {
    MessageBoxStyle style;
    // Only the sets with Cancel, and OK alone, get an Escape answer; Abort/Retry/Ignore and Yes/No
    // keep 0, so Escape cannot leave them.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        style.buttons = {IDOK, IDCANCEL};
        style.escapeAnswer = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        style.buttons = {IDABORT, IDRETRY, IDIGNORE};
        break;
    case MB_YESNOCANCEL:
        style.buttons = {IDYES, IDNO, IDCANCEL};
        style.escapeAnswer = IDCANCEL;
        break;
    case MB_YESNO:
        style.buttons = {IDYES, IDNO};
        break;
    case MB_RETRYCANCEL:
        style.buttons = {IDRETRY, IDCANCEL};
        style.escapeAnswer = IDCANCEL;
        break;
    default:
        style.buttons = {IDOK};
        style.escapeAnswer = IDOK;
        break;
    }
    // MB_YESNO | MB_DEFBUTTON2 is 0x104, giving index 1 and so IDNO; MB_DEFBUTTON3 on Yes/No gives
    // index 2, past the end, so IDYES.
    const std::size_t defaultIndex = (flags & MB_DEFMASK) >> 8;
    style.defaultAnswer = style.buttons[defaultIndex < style.buttons.size() ? defaultIndex : 0];
    // Icon bits other than the four cases, such as 0x50, leave the icon None.
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        style.icon = MessageBoxIcon::Error;
        break;
    case MB_ICONQUESTION:
        style.icon = MessageBoxIcon::Question;
        break;
    case MB_ICONEXCLAMATION:
        style.icon = MessageBoxIcon::Warning;
        break;
    case MB_ICONASTERISK:
        style.icon = MessageBoxIcon::Information;
        break;
    default:
        break;
    }
    return style;
}

const char* MessageBoxButtonText(int answer) {
    switch (answer) {
    case IDOK:
        return "确定";
    case IDCANCEL:
        return "取消";
    case IDABORT:
        return "中止(&A)";
    case IDRETRY:
        return "重试(&R)";
    case IDIGNORE:
        return "忽略(&I)";
    case IDYES:
        return "是(&Y)";
    case IDNO:
        return "否(&N)";
    default:
        return "";
    }
}
