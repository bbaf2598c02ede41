/*
 * Builds the program's menus, toolbars, command strings, accelerators and toolbar icons, and
 * registers each of them once with CommandTables. A menu is a flat list of MenuItem values, in
 * which a Popup opens a submenu and the next matching End closes it. Cmd fills in an item's text
 * by looking up its id in kMenuTexts. The Append helpers build the File, Edit, Analysis, Read,
 * Browse and common menus, and MainMenu and DocumentMenu put them together in a fixed order for
 * each document kind. The built vectors are handed to Keep so that the references given to the
 * tables stay valid for the whole process.
 */
#include "shell/app/ShellResources.h"

#include "platform/ui/commands/CommandTables.h"
#include "seams/CommandIds.h"

#include <initializer_list>
#include <list>
#include <vector>

using namespace program_ids;

namespace {

using Items = std::vector<MenuItem>;

// Menu texts of the commands that the menus list by id.
struct MenuText {
    UINT id;
    const char* text;
};
// Each id appears here once. An id that is missing gets a null text from TextOf.
constexpr MenuText kMenuTexts[] = {
    {ID_NEW_TEXT, "文本文件(&T)"},
    {ID_NEW_WEB_BROWSE, "网页浏览(&H)"},
    {ID_NEW_WEB_EDIT, "网页编辑(&E)"},
    {ID_OPEN_TEXT, "文本文件(&T)"},
    {ID_OPEN_WEB_BROWSE, "网页浏览(&H)"},
    {ID_OPEN_WEB_EDIT, "网页编辑(&E)"},
    {ID_FILE_CLOSE, "关闭(&C)"},
    {ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
    {ID_FILE_SAVE_AS, "另存为(&A)..."},
    {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "打印预览(&V)"},
    {ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
    {ID_FILE_MRU_FILE1, "最近的文件 1"},
    {ID_FILE_MRU_FILE1 + 1, "最近的文件 2"},
    {ID_FILE_MRU_FILE1 + 2, "最近的文件 3"},
    {ID_FILE_MRU_FILE1 + 3, "最近的文件 4"},
    {ID_APP_EXIT, "退出(&X)"},
    {ID_VIEW_COLLECT, "英文收集窗口"},
    {ID_VIEW_FOLDERS, "文件夹窗口"},
    {ID_VIEW_FAVORITES, "收藏夹窗口"},
    {ID_OPEN_FAVORITES, "打开收藏夹"},
    {ID_MINI_BROWSER, "Mini浏览器(&M)"},
    {ID_CUSTOMIZE, "自定义(&C)..."},
    {ID_LOOKUP_PROGRAM, "Tambel词典(&M)"},
    {ID_BROWSE_DICTIONARY, "浏览词典文件(&D)"},
    {ID_BROWSE_COLLECTION, "浏览英文收集(&L)"},
    {ID_HISTORY_SETTINGS, "历史词频设置(&S)..."},
    {ID_MULTI_FILE_STATISTICS, "多文件统计历史词频"},
    {ID_OPTIONS, "选项(&O)"},
    {ID_HELP_TOPICS, "帮助主题(&C)\tF1"},
    {ID_DOWNLOAD_DICTIONARIES, "下载更多词典(&D)"},
    {ID_CHECK_UPDATES, "检查更新(&U)"},
    {ID_APP_ABOUT, "关于 Quorin词典(&A)..."},
    {ID_ANALYSE, "分析生词"},
    {ID_ANALYSE_SELECTION, "分析选择"},
    {ID_STOP_ANALYSIS, "停止分析"},
    {ID_REMARK_ALL, "标注全文(&R)"},
    {ID_REMARK_SELECTION, "标注选择(&K)"},
    {ID_DELETE_REMARKS, "删除标注"},
    {ID_ADD_TO_DICTIONARY, "添加到词典"},
    {ID_ADD_TO_HISTORY, "统计历史词频"},
    {ID_EXPORT_ALL, "导出所有组"},
    {ID_EXPORT_SELECTED, "导出所有选择"},
    {ID_READ_ALL, "朗读全文"},
    {ID_READ_SELECTION, "朗读选择"},
    {ID_READ_CURRENT, "朗读当前"},
    {ID_READ_PAUSE_RESUME, "播放/暂停"},
    {ID_READ_STOP, "停止"},
    {ID_GO_BACK, "后退"},
    {ID_GO_FORWARD, "前进"},
    {ID_STOP_LOADING, "停止"},
    {ID_REFRESH, "刷新"},
    {ID_ADD_FAVORITE, "添加收藏夹"},
    {ID_ZOOM_FIRST, "最大(&G)"},
    {ID_ZOOM_FIRST + 1, "较大(&L)"},
    {ID_ZOOM_FIRST + 2, "中等(&M)"},
    {ID_ZOOM_FIRST + 3, "较小(&S)"},
    {ID_ZOOM_LAST, "最小(&A)"},
    {ID_EDIT_UNDO, "撤消(&U)"},
    {ID_EDIT_CUT, "剪切(&T)"},
    {ID_EDIT_COPY, "复制(&C)"},
    {ID_EDIT_PASTE, "粘贴(&P)"},
    {ID_EDIT_SELECT_ALL, "全选(&A)"},
    {ID_EDIT_FIND, "查找(&F)..."},
    {ID_EDIT_REPLACE, "替换(&L)...\tCtrl+H"},
    {ID_REMARK_CURRENT_WORD, "标注当前单词(&W)"},
    {ID_FIND_IN_WORD_LIST, "查找单词列表(&D)"},
    {ID_TOGGLE_BROWSE_MODE, "浏览网页(&B)"},
};

// A linear search that returns the first matching entry, or null when the id is not in the table.
const char* TextOf(UINT id) {
    for (const MenuText& entry : kMenuTexts) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return nullptr;
}

MenuItem Cmd(UINT id) {
    return {MenuItem::Command, id, TextOf(id)};
}
MenuItem Sep() {
    return {MenuItem::Separator, 0, nullptr};
}
// The items that follow, up to the End that matches, form this submenu. Popups nest, so every
// Popup needs its own End.
MenuItem Popup(const char* text) {
    return {MenuItem::Popup, 0, text};
}
MenuItem End() {
    return {MenuItem::End, 0, nullptr};
}

// The items are copied onto the end of the list in the order given.
void Append(Items& items, std::initializer_list<MenuItem> more) {
    items.insert(items.end(), more);
}

// The New and Open submenus, which the split buttons of toolbar 128 drop down too.
void AppendNewOpen(Items& items) {
    // These are two sibling submenus, each closed by its own End. When called from AppendFileMenu,
    // both sit inside the File popup.
    Append(items, {Popup("新建(&N)"), Cmd(ID_NEW_TEXT), Cmd(ID_NEW_WEB_BROWSE),
                   Cmd(ID_NEW_WEB_EDIT), End(), Popup("打开(&O)"), Cmd(ID_OPEN_TEXT),
                   Cmd(ID_OPEN_WEB_BROWSE), Cmd(ID_OPEN_WEB_EDIT), End()});
}

// File: New, Open, the document's own commands when there is a document, print, recent files,
// exit.
void AppendFileMenu(Items& items, bool document) {
    // The File popup stays open across AppendNewOpen and the branch below, and it is closed only
    // by the last End of this function.
    Append(items, {Popup("文件(&F)")});
    AppendNewOpen(items);
    // Only a document menu carries Close, Save, Save As, Print and Print Preview. The main menu
    // puts just a separator between Open and Print Setup.
    if (document) {
        Append(items, {Cmd(ID_FILE_CLOSE), Sep(), Cmd(ID_FILE_SAVE), Cmd(ID_FILE_SAVE_AS), Sep(),
                       Cmd(ID_FILE_PRINT), Cmd(ID_FILE_PRINT_PREVIEW)});
    } else {
        Append(items, {Sep()});
    }
    Append(items, {Cmd(ID_FILE_PRINT_SETUP), Sep()});
    // Adds four recent-file entries, ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE1 + 3, which match the
    // four recent-file texts in kMenuTexts.
    for (UINT id = ID_FILE_MRU_FILE1; id < ID_FILE_MRU_FILE1 + 4; ++id) {
        items.push_back(Cmd(id));
    }
    Append(items, {Sep(), Cmd(ID_APP_EXIT), End()});
}

void AppendAnalysisMenus(Items& items) {
    // Appends two top-level menus in turn, Analysis and then Read, each closed by its own End.
    Append(items,
           {Popup("分析(&A)"), Cmd(ID_ANALYSE), Cmd(ID_ANALYSE_SELECTION), Cmd(ID_STOP_ANALYSIS),
            Sep(), Cmd(ID_REMARK_ALL), Cmd(ID_REMARK_SELECTION), Cmd(ID_DELETE_REMARKS), Sep(),
            Cmd(ID_ADD_TO_DICTIONARY), Cmd(ID_ADD_TO_HISTORY), Sep(), Cmd(ID_EXPORT_ALL),
            Cmd(ID_EXPORT_SELECTED), Sep(), Cmd(ID_AUTO_FIND_SOURCE), End()});
    Append(items,
           {Popup("朗读(&R)"), Cmd(ID_READ_ALL), Cmd(ID_READ_SELECTION), Cmd(ID_READ_CURRENT),
            Sep(), Cmd(ID_READ_PAUSE_RESUME), Cmd(ID_READ_STOP), End()});
}

// Edit: the page's editing commands, find and replace, and the current word's commands.
void AppendWebEditMenu(Items& items) {
    Append(items, {Popup("编辑(&E)"), Cmd(ID_EDIT_UNDO), Sep(), Cmd(ID_EDIT_CUT), Cmd(ID_EDIT_COPY),
                   Cmd(ID_EDIT_PASTE), Sep(), Cmd(ID_EDIT_SELECT_ALL), Sep(), Cmd(ID_EDIT_FIND),
                   Cmd(ID_EDIT_REPLACE), Sep(), Cmd(ID_REMARK_CURRENT_WORD),
                   Cmd(ID_FIND_IN_WORD_LIST), Sep(), Cmd(ID_TOGGLE_BROWSE_MODE), End()});
}

void AppendBrowseMenu(Items& items) {
    // The Browse popup ends with the font-size popup opened inside it. The loop then fills that
    // popup with the zoom commands, and the two Ends close first the font-size popup and then
    // Browse.
    Append(items, {Popup("浏览(&B)"), Cmd(ID_GO_BACK), Cmd(ID_GO_FORWARD), Cmd(ID_STOP_LOADING),
                   Cmd(ID_REFRESH), Sep(), Cmd(ID_ADD_FAVORITE), Cmd(ID_OPEN_FAVORITES),
                   Popup("字体大小(&Z)")});
    // The bound is inclusive, so ID_ZOOM_LAST is listed too.
    for (UINT id = ID_ZOOM_FIRST; id <= ID_ZOOM_LAST; ++id) {
        items.push_back(Cmd(id));
    }
    Append(items, {End(), End()});
}

// View, Tools and Help, the same in every menu.
void AppendCommonMenus(Items& items) {
    Append(items,
           {Popup("查看(&V)"), Cmd(ID_VIEW_COLLECT), Cmd(ID_VIEW_FOLDERS), Cmd(ID_VIEW_FAVORITES),
            Sep(), Cmd(ID_MINI_BROWSER), Sep(), Cmd(ID_CUSTOMIZE), End()});
    Append(items, {Popup("工具(&T)"), Cmd(ID_BROWSE_DICTIONARY), Cmd(ID_BROWSE_COLLECTION),
                   Cmd(ID_HISTORY_SETTINGS), Cmd(ID_MULTI_FILE_STATISTICS), Sep(),
                   Cmd(ID_LOOKUP_PROGRAM), Sep(), Cmd(ID_OPTIONS), End()});
    Append(items, {Popup("帮助(&H)"), Cmd(ID_HELP_TOPICS), Cmd(ID_DOWNLOAD_DICTIONARIES),
                   Cmd(ID_CHECK_UPDATES), Sep(), Cmd(ID_APP_ABOUT), End()});
}

// The menu used with no document open: File without the document's commands, followed by View,
// Tools and Help.
Items MainMenu() {
    Items items;
    AppendFileMenu(items, false);
    AppendCommonMenus(items);
    return items;
}

// The order is File, then Edit (browse), then Analysis and Read (analysis), then Browse (browse),
// then the common menus. With (true, true) that gives File, Edit, Analysis, Read, Browse, View,
// Tools, Help. With (false, false) it gives File, View, Tools, Help.
Items DocumentMenu(bool analysis, bool browse) {
    Items items;
    AppendFileMenu(items, true);
    if (browse) {
        AppendWebEditMenu(items);
    }
    if (analysis) {
        AppendAnalysisMenus(items);
    }
    if (browse) {
        AppendBrowseMenu(items);
    }
    AppendCommonMenus(items);
    return items;
}

// The tables live as long as the process; a list keeps each vector in place.
const Items& Keep(Items items) {
    // std::list never moves its elements when it grows, so each reference returned earlier stays
    // valid. A vector of vectors could reallocate and leave those references dangling.
    static std::list<Items> kept;
    kept.push_back(std::move(items));
    return kept.back();
}

// The tab menu is flat, with no Popup or End, and it gives its texts here directly instead of
// through kMenuTexts.
constexpr MenuItem kTabMenu[] = {
    {MenuItem::Command, ID_FILE_SAVE_AS, "另存为(&A)..."},
    {MenuItem::Command, ID_CLOSE_FRAME, "关闭(&C)\tCtrl+W"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_AUTO_FIND_SOURCE, "自动查找原文(&A)"},
    {MenuItem::Separator},
};

// Each split button names its command id twice. The drop-down menus registered under the same ids,
// ID_NEW_SPLIT and ID_OPEN_SPLIT, list the same commands as the New and Open submenus.
constexpr ToolBarItem kStandardBar[] = {
    {ToolBarItem::SplitButton, ID_NEW_SPLIT, ID_NEW_SPLIT},
    {ToolBarItem::SplitButton, ID_OPEN_SPLIT, ID_OPEN_SPLIT},
    {ToolBarItem::Button, ID_FILE_SAVE},
    {ToolBarItem::Separator},
    {ToolBarItem::Button, ID_FILE_PRINT},
    {ToolBarItem::Separator},
    {ToolBarItem::Button, ID_ANALYSE},
    {ToolBarItem::Button, ID_STOP_ANALYSIS},
    {ToolBarItem::Button, ID_REMARK_ALL},
    {ToolBarItem::Button, ID_DELETE_REMARKS},
    {ToolBarItem::Button, ID_ADD_TO_DICTIONARY},
};
// The four capture-mode buttons, ID_CAPTURE_FIRST to ID_CAPTURE_LAST, have no entry in kIcons and
// show their texts instead.
constexpr ToolBarItem kWordBar[] = {
    {ToolBarItem::Button, ID_LOOKUP_PROGRAM},    {ToolBarItem::Separator},
    {ToolBarItem::Button, ID_CAPTURE_FIRST},     {ToolBarItem::Button, ID_CAPTURE_FIRST + 1},
    {ToolBarItem::Button, ID_CAPTURE_FIRST + 2}, {ToolBarItem::Button, ID_CAPTURE_LAST},
};
constexpr ToolBarItem kBrowserBar[] = {
    {ToolBarItem::Button, ID_GO_BACK},
    {ToolBarItem::Button, ID_GO_FORWARD},
    {ToolBarItem::Button, ID_STOP_LOADING},
    {ToolBarItem::Button, ID_REFRESH},
    {ToolBarItem::SplitButton, ID_FONT_SIZE, ID_FONT_SIZE},
    {ToolBarItem::Button, ID_OPEN_FAVORITES},
    {ToolBarItem::Combo, ID_ADDRESS_BAR, 0, 400},
};

// The toolbar buttons' images: names of the freedesktop icon theme, the look-up program's own icon.
// The capture modes have none that fits and keep their texts.
constexpr CommandIcon kIcons[] = {
    {ID_NEW_SPLIT, "document-new"},
    {ID_OPEN_SPLIT, "document-open"},
    {ID_FILE_SAVE, "document-save"},
    {ID_FILE_PRINT, "document-print"},
    {ID_ANALYSE, "edit-find"},
    {ID_STOP_ANALYSIS, "process-stop"},
    {ID_REMARK_ALL, "insert-text"},
    {ID_DELETE_REMARKS, "edit-delete"},
    {ID_ADD_TO_DICTIONARY, "list-add"},
    {ID_LOOKUP_PROGRAM, ":/icons/tambel.svg"},
    {ID_GO_BACK, "go-previous"},
    {ID_GO_FORWARD, "go-next"},
    {ID_STOP_LOADING, "process-stop"},
    {ID_REFRESH, "view-refresh"},
    {ID_FONT_SIZE, "preferences-desktop-font"},
    {ID_OPEN_FAVORITES, "starred"},
};

// Status-bar prompt, then after '\n' the tool tip. Strings 128 and 131 to 134 are the frame's
// title, the line-and-column format and the Open dialogs' filters.
constexpr CommandString kStrings[] = {
    {IDR_MAINFRAME, "Quorin词典"},
    {IDS_LINE_COLUMN_FORMAT, "   行 %0d, 列 %d"},
    {IDS_WEB_FILTER,
     "网页文件(*.htm;*.html;*.mht;*.mhtml)|*.htm;*.html;*.mht;*.mhtml|所有文件(*.*)|*.*||"},
    {IDS_TEXT_FILTER, "文本文件(*.rtf;*.txt;*.srt;*.ssa;*.smi)|*.rtf;*.txt;*.srt;*.ssa;*.smi|"
                      "所有文件(*.*)|*.*||"},
    {ID_INDICATOR_LINE_COLUMN, "   行 , 列                 "},
    {ID_NEW_SPLIT, "新建文档\n新建"},
    {ID_NEW_TEXT, "新建文本文件\n文本文件"},
    {ID_NEW_WEB_BROWSE, "新建网页浏览\n网页浏览"},
    {ID_NEW_WEB_EDIT, "新建网页编辑\n网页编辑"},
    {ID_OPEN_SPLIT, "打开文档\n打开"},
    {ID_OPEN_TEXT, "打开文本文件\n文本文件"},
    {ID_OPEN_WEB_BROWSE, "打开网页浏览\n网页浏览"},
    {ID_OPEN_WEB_EDIT, "打开网页编辑\n网页编辑"},
    {ID_ADDRESS_BAR, "输入网页地址，按回车键\n地址栏"},
    {ID_FILE_CLOSE, "关闭活动文档\n关闭"},
    {ID_FILE_SAVE, "保存活动文档\n保存"},
    {ID_FILE_SAVE_AS, "用新名称保存活动文档\n另存为"},
    {ID_FILE_PRINT, "打印活动文档\n打印"},
    {ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
    {ID_FILE_PRINT_SETUP, "更改打印机选项\n打印设置"},
    {ID_APP_EXIT, "退出程序\n退出"},
    {ID_VIEW_COLLECT, "显示或隐藏英文收集窗口\n英文收集窗口"},
    {ID_VIEW_FOLDERS, "显示或隐藏文件夹窗口\n文件夹窗口"},
    {ID_VIEW_FAVORITES, "显示或隐藏收藏夹窗口\n收藏夹窗口"},
    {ID_OPEN_FAVORITES, "打开收藏夹\n打开收藏夹"},
    {ID_MINI_BROWSER, "打开Mini浏览器\nMini浏览器"},
    {ID_CUSTOMIZE, "自定义工具栏、快捷键和屏幕提示\n自定义"},
    {ID_SHOW_HIDE, "显示/隐藏Quorin词典\n显示/隐藏Quorin词典"},
    {ID_LOOKUP_PROGRAM, "启动Tambel词典\nTambel词典"},
    {ID_CAPTURE_FIRST, "关闭屏幕取词\n关闭取词"},
    {ID_CAPTURE_FIRST + 1, "鼠标悬停取词\n鼠标取词"},
    {ID_CAPTURE_FIRST + 2, "按住Ctrl键取词\nCtrl取词"},
    {ID_CAPTURE_LAST, "按住Shift键取词\nShift取词"},
    {ID_ANALYSE, "分析全文的生词\n分析生词"},
    {ID_ANALYSE_SELECTION, "分析选择文本的生词\n分析选择"},
    {ID_STOP_ANALYSIS, "停止分析生词\n停止分析"},
    {ID_ADD_TO_HISTORY, "把文档统计到历史词频\n统计历史词频"},
    {ID_EXPORT_ALL, "导出所有组的单词\n导出所有组"},
    {ID_EXPORT_SELECTED, "导出所有选择的单词\n导出所有选择"},
    {ID_REMARK_ALL, "标注全文\n标注全文"},
    {ID_REMARK_SELECTION, "标注选择的文本\n标注选择"},
    {ID_DELETE_REMARKS, "删除标注\n删除标注"},
    {ID_ADD_TO_DICTIONARY, "把单词添加到词典\n添加到词典"},
    {ID_AUTO_FIND_SOURCE, "在原文中自动查找选择的单词\n自动查找原文"},
    {ID_GO_BACK, "后退\n后退"},
    {ID_GO_FORWARD, "前进\n前进"},
    {ID_STOP_LOADING, "停止\n停止"},
    {ID_REFRESH, "刷新\n刷新"},
    {ID_ADD_FAVORITE, "添加收藏夹\n添加收藏夹"},
    {ID_FONT_SIZE, "设置网页字体大小，请选择下拉菜单\n字体大小"},
    {ID_READ_ALL, "朗读全文\n朗读全文"},
    {ID_READ_SELECTION, "朗读选择\n朗读选择"},
    {ID_READ_CURRENT, "朗读当前\n朗读当前"},
    {ID_READ_PAUSE_RESUME, "播放/暂停\n播放/暂停"},
    {ID_READ_RESUME, "播放\n播放"},
    {ID_READ_PAUSE, "暂停\n暂停"},
    {ID_READ_STOP, "停止朗读\n停止"},
    {ID_CLOSE_FRAME, "关闭\n关闭"},
    {ID_BROWSE_DICTIONARY, "浏览或编辑用户词典\n浏览词典文件"},
    {ID_BROWSE_COLLECTION, "浏览英文收集\n浏览英文收集"},
    {ID_HISTORY_SETTINGS, "历史词频设置\n历史词频设置"},
    {ID_MULTI_FILE_STATISTICS, "多文件统计历史词频\n多文件统计历史词频"},
    {ID_OPTIONS, "选项\n选项"},
    {ID_HELP_TOPICS, "帮助主题\n帮助主题"},
    {ID_DOWNLOAD_DICTIONARIES, "下载更多词典\n下载更多词典"},
    {ID_CHECK_UPDATES, "检查更新\n检查更新"},
    {ID_APP_ABOUT, "关于 Quorin词典\n关于"},
};

// Every shortcut shown after a tab in a menu text (Ctrl+S, Ctrl+P, F1, Ctrl+H, and Ctrl+W on the
// tab menu) has its key here. Ctrl+N and Ctrl+F are bound here without appearing in any menu text.
constexpr Accelerator kAccelerators[] = {
    {ID_NEW_SPLIT, "Ctrl+N"},    {ID_OPEN_SPLIT, "Ctrl+O"}, {ID_CLOSE_FRAME, "Ctrl+W"},
    {ID_FILE_SAVE, "Ctrl+S"},    {ID_FILE_PRINT, "Ctrl+P"}, {ID_HELP_TOPICS, "F1"},
    {ID_EDIT_REPLACE, "Ctrl+H"}, {ID_EDIT_FIND, "Ctrl+F"},
};

} // namespace

void RegisterShellResources() {
    // The guard makes a second call return at once, so the tables never get a second set of the
    // same entries.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    CommandTables& tables = CommandTables::Instance();
    // One menu for each resource id: the text documents get the analysis menus, the web pages get
    // the analysis and browse menus, and the statistics documents get neither.
    tables.AddMenu(IDR_MAINFRAME, Keep(MainMenu()));
    tables.AddMenu(IDR_TEXTTYPE, Keep(DocumentMenu(true, false)));
    tables.AddMenu(IDR_WEBTYPE, Keep(DocumentMenu(true, true)));
    tables.AddMenu(IDR_STATTYPE, Keep(DocumentMenu(false, false)));
    // kTabMenu is a constexpr array with static storage, so it needs no Keep.
    tables.AddMenu(IDR_TABMENU, kTabMenu);
    // The split buttons' drop-downs are flat lists of the same commands that the New and Open
    // submenus and the font-size popup hold, without Popup or End.
    tables.AddMenu(ID_NEW_SPLIT,
                   Keep({Cmd(ID_NEW_TEXT), Cmd(ID_NEW_WEB_BROWSE), Cmd(ID_NEW_WEB_EDIT)}));
    tables.AddMenu(ID_OPEN_SPLIT,
                   Keep({Cmd(ID_OPEN_TEXT), Cmd(ID_OPEN_WEB_BROWSE), Cmd(ID_OPEN_WEB_EDIT)}));
    tables.AddMenu(ID_FONT_SIZE,
                   Keep({Cmd(ID_ZOOM_FIRST), Cmd(ID_ZOOM_FIRST + 1), Cmd(ID_ZOOM_FIRST + 2),
                         Cmd(ID_ZOOM_FIRST + 3), Cmd(ID_ZOOM_LAST)}));
    tables.AddToolBar(IDR_MAINFRAME, kStandardBar);
    tables.AddToolBar(IDR_TOOLBAR_WORD, kWordBar);
    tables.AddToolBar(IDR_TOOLBAR_BROWSER, kBrowserBar);
    tables.AddStrings(kStrings);
    tables.AddAccelerators(kAccelerators);
    tables.AddIcons(kIcons);
}
