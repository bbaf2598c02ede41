#pragma once

#include "platform/ui/commands/CmdTarget.h"

// The command, control and resource numbers of the look-up program.
namespace lookup_ids {

// Resources.
inline constexpr UINT IDD_LOOKUP_DIALOG = 102;
inline constexpr UINT IDR_MAINFRAME = 128;         // the program's icon, in the window and the tray
inline constexpr UINT IDR_MAIN_MENU = 129;         // the top panel's main-menu button
inline constexpr UINT IDR_TRAY_MENU = 131;         // the tray icon's menu; also the tray icon's id
inline constexpr UINT IDS_ABOUT_SYSTEM_MENU = 101; // the system menu's about item

// Commands.
inline constexpr UINT ID_ABOUT_SYSTEM_MENU = 16; // "关于 Sorvid(&A)..." of the system menu
inline constexpr UINT ID_APP_ABOUT = 32775;
inline constexpr UINT ID_HELP = 32776;
inline constexpr UINT ID_SETTINGS = 32779;
inline constexpr UINT ID_APP_EXIT = 32780;
inline constexpr UINT ID_LAUNCH_MAIN_PROGRAM = 32794;
inline constexpr UINT ID_SHOW_HIDE = 32796;
inline constexpr UINT ID_CAPTURE_OFF = 32797;   // "GetWordType" 0
inline constexpr UINT ID_CAPTURE_MOUSE = 32798; // 1
inline constexpr UINT ID_CAPTURE_CTRL = 32799;  // 2
inline constexpr UINT ID_CAPTURE_SHIFT = 32800; // 3
inline constexpr UINT ID_CAPTURE_CHINESE = 32803;
inline constexpr UINT ID_CAPTURE_ENGLISH = 32804;
inline constexpr UINT ID_WORD_BOOK = 32806;

// Controls of the main dialog.
inline constexpr int IDC_SPLITTER = 1002;
inline constexpr int IDC_LOCAL_RESULT = 1004; // the local result view's place
inline constexpr int IDC_LEFT_PANEL = 1207;
inline constexpr int IDC_TOP_PANEL = 1208;
inline constexpr int IDC_LOCAL_TOOLBAR = 1209;
inline constexpr int IDC_ONLINE_TOOLBAR = 1210;

} // namespace lookup_ids
