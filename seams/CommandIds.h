/*
 * Defines the numeric identifiers as inline constexpr UINT values, grouped by where they are used:
 * resources, panes, the status bar, application, main-frame and child-frame commands, view
 * commands, the word list's bar and the folder tree. Several groups reserve a contiguous block
 * bounded by a FIRST and a LAST constant, and within such a block the position of a number carries
 * a meaning (an option value, a zoom level, a page). A handler can test a command against the
 * bounds and derive that meaning from the offset. Keeping each block contiguous and in order is
 * what makes that arithmetic hold.
 */
#pragma once

#include "platform/ui/commands/CmdTarget.h"

// The command and resource numbers of the main program: its menus, toolbars, panes and the
// commands its views take. Every table, handler map and enabling rule uses these names; the
// framework's own commands (file, edit, print) are in platform/ui/commands/CmdTarget.h.
namespace program_ids {

// Resources: the main frame and the three document templates.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_TEXTTYPE = 129;
inline constexpr UINT IDR_STATTYPE = 130;
inline constexpr UINT IDR_WEBTYPE = 133;
inline constexpr UINT IDR_TABMENU = 131;
inline constexpr UINT IDR_TOOLBAR_WORD = 182;
inline constexpr UINT IDR_TOOLBAR_BROWSER = 185;
inline constexpr UINT IDR_FORMAT_TEXT = 256;
inline constexpr UINT IDR_FORMAT_WEB = 255;
inline constexpr UINT IDS_LINE_COLUMN_FORMAT = 131; // string 131 "   行 %0d, 列 %d"
inline constexpr UINT IDS_WEB_FILTER = 132;
inline constexpr UINT IDS_TEXT_FILTER = 134;

// Panes.
inline constexpr UINT ID_PANE_ONLINE = 170;
inline constexpr UINT ID_PANE_COLLECT = 177;
inline constexpr UINT ID_PANE_FOLDERS = 179;
inline constexpr UINT ID_PANE_FAVORITES = 180;
// Twenty add-on panes numbered upward from 280 would take 280 to 299, which stays clear of the
// other pane numbers here (170 to 180).
inline constexpr UINT ID_PANE_ADDON_FIRST = 280;
inline constexpr int kMaxAddOnPanes = 20;

// Status bar.
inline constexpr UINT ID_INDICATOR_LINE_COLUMN = 32852;
// The lock keys' indicators, the framework's numbers.
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703;

// Application commands.
inline constexpr UINT ID_NEW_SPLIT = 32894;
inline constexpr UINT ID_NEW_TEXT = 32895;
inline constexpr UINT ID_NEW_WEB_BROWSE = 32896;
inline constexpr UINT ID_NEW_WEB_EDIT = 32967;
inline constexpr UINT ID_OPEN_SPLIT = 32897;
inline constexpr UINT ID_OPEN_TEXT = 33037;
inline constexpr UINT ID_OPEN_WEB_BROWSE = 33030;
inline constexpr UINT ID_OPEN_WEB_EDIT = 33031;
inline constexpr UINT ID_ADDRESS_BAR = 32930;
inline constexpr UINT ID_BROWSE_DICTIONARY = 32814;
inline constexpr UINT ID_BROWSE_COLLECTION = 32886;
inline constexpr UINT ID_HISTORY_SETTINGS = 32976;
inline constexpr UINT ID_MULTI_FILE_STATISTICS = 32962;
inline constexpr UINT ID_OPTIONS = 32840;            // on the option page
inline constexpr UINT ID_OPTIONS_FIRST_PAGE = 32791; // on the first page
inline constexpr UINT ID_DICT_MANAGEMENT = 32792;    // on the dictionary page
inline constexpr UINT ID_GROUP_MANAGEMENT = 32793;   // on the group page
inline constexpr UINT ID_HELP_TOPICS = 32868;
inline constexpr UINT ID_DOWNLOAD_DICTIONARIES = 33051;
inline constexpr UINT ID_FORUM = 33042;
// Written in decimal, 57664 and 57665 are 0xE140 and 0xE141. That puts them in the same
// hexadecimal block as the lock-key indicators, not in the 32xxx and 33xxx span of the other
// application commands.
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_CHECK_UPDATES = 32981;

// Main frame commands.
inline constexpr UINT ID_VIEW_COLLECT = 32889;
inline constexpr UINT ID_VIEW_FOLDERS = 32949;
inline constexpr UINT ID_VIEW_FAVORITES = 32950;
inline constexpr UINT ID_OPEN_FAVORITES = 32924;
inline constexpr UINT ID_MINI_BROWSER = 33073;
inline constexpr UINT ID_SHOW_HIDE = 32986;
inline constexpr UINT ID_LOOKUP_PROGRAM = 33076;
// The position in the block gives the option value: 32998 is value 0 and 33001 is value 3, so
// command 33000 stands for value 2 (33000 - 32998).
inline constexpr UINT ID_CAPTURE_FIRST = 32998; // 32998-33001: option "GetWordType" 0-3
inline constexpr UINT ID_CAPTURE_LAST = 33001;
inline constexpr UINT ID_CUSTOMIZE = 35001;

// Child frame commands.
inline constexpr UINT ID_ANALYSE = 32796;
inline constexpr UINT ID_ANALYSE_SELECTION = 33069;
inline constexpr UINT ID_STOP_ANALYSIS = 32795;
inline constexpr UINT ID_ADD_TO_HISTORY = 32860;
inline constexpr UINT ID_EXPORT_ALL = 32810;
inline constexpr UINT ID_EXPORT_SELECTED = 33014;
inline constexpr UINT ID_REMARK_ALL = 32977;
inline constexpr UINT ID_REMARK_SELECTION = 33044;
inline constexpr UINT ID_DELETE_REMARKS = 33059;
inline constexpr UINT ID_ADD_TO_DICTIONARY = 32970;
inline constexpr UINT ID_AUTO_FIND_SOURCE = 33009;
// Twenty numbers, one per word-list page: 2020 is the first page and 2025 the sixth (2025 - 2020 =
// 5, counted from 0).
inline constexpr UINT ID_TAB_PAGE_FIRST = 2020; // 2020-2039: word-list pages
inline constexpr UINT ID_TAB_PAGE_LAST = 2039;
inline constexpr UINT ID_GO_BACK = 32920;
inline constexpr UINT ID_GO_FORWARD = 32921;
inline constexpr UINT ID_STOP_LOADING = 32922;
inline constexpr UINT ID_REFRESH = 32923;
inline constexpr UINT ID_ADD_FAVORITE = 32925;
inline constexpr UINT ID_FONT_SIZE = 32926;
// The level falls as the number rises: 32937 is level 4, the largest, and 32941 is level 0, so the
// level is 32941 minus the command (32939 gives 2).
inline constexpr UINT ID_ZOOM_FIRST = 32937; // 32937-32941: zoom 4 down to 0
inline constexpr UINT ID_ZOOM_LAST = 32941;
inline constexpr UINT ID_READ_ALL = 33061;
inline constexpr UINT ID_READ_SELECTION = 33063;
inline constexpr UINT ID_READ_CURRENT = 33071;
inline constexpr UINT ID_READ_PAUSE_RESUME = 33064;
inline constexpr UINT ID_READ_RESUME = 33065;
inline constexpr UINT ID_READ_PAUSE = 33066;
inline constexpr UINT ID_READ_STOP = 33067;
// 32797 sits right after ID_ANALYSE (32796) and ID_STOP_ANALYSIS (32795). It is still a separate
// command, not part of a range.
inline constexpr UINT ID_CLOSE_FRAME = 32797;
inline constexpr UINT ID_FONT_NAME_BOX = 32652;
inline constexpr UINT ID_FONT_SIZE_BOX = 32653;

// Commands the views take.
inline constexpr UINT ID_REMARK_CURRENT_WORD = 32965;
inline constexpr UINT ID_FIND_IN_WORD_LIST = 32854;
inline constexpr UINT ID_COLOR_REMARK = 32951;
inline constexpr UINT ID_TOGGLE_BROWSE_MODE = 32651;
// The named format commands take only 32600 to 32615, with 32607 and 32613 left out.
// ID_TOGGLE_BROWSE_MODE (32651), the font boxes (32652, 32653) and ID_FONT_COLOR (32654) lie just
// past ID_FORMAT_LAST, so a test against this range does not include them.
inline constexpr UINT ID_FORMAT_FIRST = 32600; // 32600-32650: the edit view's format commands
inline constexpr UINT ID_FORMAT_LAST = 32650;
inline constexpr UINT ID_FORMAT_UNDERLINE = 32600;
inline constexpr UINT ID_FORMAT_ITALIC = 32601;
inline constexpr UINT ID_FORMAT_BOLD = 32602;
inline constexpr UINT ID_ALIGN_LEFT = 32603;
inline constexpr UINT ID_ALIGN_CENTER = 32604;
inline constexpr UINT ID_ALIGN_RIGHT = 32605;
inline constexpr UINT ID_INSERT_LINK = 32606;
inline constexpr UINT ID_NUMBERED_LIST = 32608;
inline constexpr UINT ID_INDENT = 32609;
inline constexpr UINT ID_OUTDENT = 32610;
inline constexpr UINT ID_BULLETED_LIST = 32611;
inline constexpr UINT ID_INSERT_IMAGE = 32612;
inline constexpr UINT ID_SUBSCRIPT = 32614;
inline constexpr UINT ID_SUPERSCRIPT = 32615;
inline constexpr UINT ID_FONT_COLOR = 32654;
// The word list's own bar and context menu.
inline constexpr UINT ID_PAGE_SIZE_BOX = 32773;
// The four paging commands are consecutive in the order first, previous, next, last. The page-size
// box (32773) comes before them and the bar's status text (32778) after them.
inline constexpr UINT ID_FIRST_PAGE = 32774;
inline constexpr UINT ID_PREVIOUS_PAGE = 32775;
inline constexpr UINT ID_NEXT_PAGE = 32776;
inline constexpr UINT ID_LAST_PAGE = 32777;
inline constexpr UINT ID_WORD_PROPERTIES = 32872;
inline constexpr UINT ID_FIND_SOURCE = 32853;
inline constexpr UINT ID_CHECK_WORDS = 32869;
inline constexpr UINT ID_UNCHECK_WORDS = 32871;
inline constexpr UINT ID_CHECK_ALL_WORDS = 32876;
inline constexpr UINT ID_REMARK_CHECKED = 32874;
inline constexpr UINT ID_ADD_CHECKED = 32815;
inline constexpr UINT ID_EXPORT_CHECKED = 32809;
inline constexpr UINT ID_SELECT_ALL_WORDS = 32818;
inline constexpr UINT ID_WORD_LIST_STATUS = 32778; // the bar's status text

// The folder tree's commands (menu 186).
inline constexpr UINT ID_FOLDER_OPEN = 2007;
inline constexpr UINT ID_FOLDER_UP = 2009;
inline constexpr UINT ID_FOLDER_EXECUTE = 2010;
inline constexpr UINT ID_FOLDER_DELETE = 2011;
inline constexpr UINT ID_FOLDER_RENAME = 2012;
inline constexpr UINT ID_FOLDER_PROPERTIES = 2013;
inline constexpr UINT ID_FOLDER_REFRESH = 2014;
inline constexpr UINT ID_FOLDER_BACK = 2015;
inline constexpr UINT ID_FOLDER_FORWARD = 2016;
inline constexpr UINT ID_FOLDER_NEW_FOLDER = 32958;
inline constexpr UINT ID_FOLDER_OPEN_TEXT = 33040;
inline constexpr UINT ID_FOLDER_BROWSE = 33039;
inline constexpr UINT ID_FOLDER_EDIT = 32947;

} // namespace program_ids
