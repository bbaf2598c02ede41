/*
 * Holds the look-up program's two menus and one string as constant tables and files them with the
 * process-wide command tables under the ids from LookupCommandIds. It also builds the program's
 * icon from the PNG images linked into the program. RegisterLookupResources has to run before
 * anything asks the command tables for these ids.
 */
#include "lookup/app/LookupResources.h"

#include "lookup/app/LookupCommandIds.h"
#include "lookup/app/ProgramIconData.h"
#include "platform/ui/commands/CommandTables.h"

#include <QPixmap>

using namespace lookup_ids;

namespace {

// Menu 129, the top panel's main menu.
constexpr MenuItem kMainMenu[] = {
    {MenuItem::Command, ID_LAUNCH_MAIN_PROGRAM, "Quorin词典(&T)"},
    {MenuItem::Command, ID_WORD_BOOK, "生词本(&N)"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_SETTINGS, "设置(&S)"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_APP_ABOUT, "关于(&A)"},
    {MenuItem::Command, ID_HELP, "帮助(&H)"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_APP_EXIT, "退出(&E)"},
};

// Menu 131, the tray icon's menu; its first item is the default one.
constexpr MenuItem kTrayMenu[] = {
    {MenuItem::Command, ID_SHOW_HIDE, "Tambel词典(&D)"},
    {MenuItem::Command, ID_LAUNCH_MAIN_PROGRAM, "Quorin词典(&T)"},
    {MenuItem::Separator},
    {MenuItem::Popup, 0, "屏幕取词(&S)"},
    {MenuItem::Command, ID_CAPTURE_OFF, "禁止(&F)"},
    {MenuItem::Command, ID_CAPTURE_MOUSE, "鼠标(&M)"},
    {MenuItem::Command, ID_CAPTURE_CTRL, "Ctrl+鼠标(&T)"},
    {MenuItem::Command, ID_CAPTURE_SHIFT, "Shift+鼠标(&S)"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_CAPTURE_CHINESE, "中文取词(&C)"},
    {MenuItem::Command, ID_CAPTURE_ENGLISH, "英文取词(&C)"},
    {MenuItem::End},
    {MenuItem::Command, ID_SETTINGS, "设置(&S)"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_APP_EXIT, "退出(&E)"},
};

constexpr CommandString kStrings[] = {
    {IDS_ABOUT_SYSTEM_MENU, "关于 Sorvid(&A)..."},
};

} // namespace

void RegisterLookupResources() {
    // The same tables instance serves the whole process, so the menus registered here are found by
    // id from anywhere in it.
    CommandTables& tables = CommandTables::Instance();
    tables.AddStrings(kStrings);
    tables.AddMenu(IDR_MAIN_MENU, kMainMenu);
    tables.AddMenu(IDR_TRAY_MENU, kTrayMenu);
}

QIcon LoadLookupIcon(UINT id) {
    // Only the main-frame id has an icon; any other id gives a null QIcon.
    if (id != IDR_MAINFRAME) {
        return {};
    }
    QIcon icon;
    // Each size goes in as its own pixmap, so QIcon can serve the one nearest to the size asked
    // for. An image that does not decode as PNG is skipped, so the icon may hold fewer than four
    // sizes, or none.
    for (const ProgramIconImage& image : ProgramIconImages()) {
        QPixmap pixmap;
        if (pixmap.loadFromData(image.data, static_cast<uint>(image.size), "PNG")) {
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}
