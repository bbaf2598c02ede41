#pragma once

#include <vector>

// Message box flags and answers with the original platform's values, and what a set of flags
// offers. Qt-free, so that the real box and the scripted one agree.

inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;

inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0xF0;

inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class MessageBoxIcon { None, Error, Question, Warning, Information };

// What a box with the given flags shows and how it may be left.
struct MessageBoxStyle {
    std::vector<int> buttons; // answers in the order the buttons stand
    int defaultAnswer = IDOK;
    int escapeAnswer = 0; // what Escape and the close box answer; 0: they do nothing
    MessageBoxIcon icon = MessageBoxIcon::None;
};

// Unknown button sets show OK alone; a default button past the last one falls back to the first.
MessageBoxStyle StyleOfMessageBox(unsigned flags);

// The Chinese button text of an answer.
const char* MessageBoxButtonText(int answer);
