#pragma once

#include "platform/ui/commands/CmdTarget.h"

#include <map>
#include <span>
#include <vector>

// The programs' menus, toolbars, command strings and shortcuts as data: tables that a program's
// resource library hands over once at start, keyed by resource id. Texts are UTF-8 in the source.

// One line of a menu table: a popup opens a level that End closes.
struct MenuItem {
    enum Kind { Command, Separator, Popup, End };
    Kind kind;
    UINT id = 0;
    const char* text = nullptr; // "文本文件(&T)"; after '\t' the shortcut as the menu shows it
};

// One place on a toolbar.
struct ToolBarItem {
    enum Kind {
        Button, // the command's action
        Separator,
        SplitButton, // the command's action with a drop-down of menu table menuId
        Combo,       // an editable combo box width pixels wide; Enter notifies CBN_EXECUTE
    };
    Kind kind;
    UINT id = 0;
    UINT menuId = 0;
    int width = 0;
};

// A command's string: the status-bar prompt, then after '\n' the tool tip ("后退\n后退").
struct CommandString {
    UINT id;
    const char* text;
};

// A command's shortcut in Qt's portable form ("Ctrl+N").
struct Accelerator {
    UINT id;
    const char* keys;
};

// A command's icon: a name of the freedesktop icon theme ("document-open"), or the path of a
// resource of the program (":/icons/tambel.svg").
struct CommandIcon {
    UINT id;
    const char* name;
};

// The tables of the process. GUI thread only; the tables must outlive every use (they are
// static data).
class CommandTables {
public:
    static CommandTables& Instance();

    void AddMenu(UINT menuId, std::span<const MenuItem> items) { menus_[menuId] = items; }
    void AddToolBar(UINT toolBarId, std::span<const ToolBarItem> items) {
        toolBars_[toolBarId] = items;
    }
    void AddStrings(std::span<const CommandString> strings);
    void AddAccelerators(std::span<const Accelerator> accelerators);
    void AddIcons(std::span<const CommandIcon> icons);

    // Empty when there is no table of that id.
    std::span<const MenuItem> Menu(UINT menuId) const;
    std::span<const ToolBarItem> ToolBar(UINT toolBarId) const;
    // Null when there is none.
    const char* String(UINT id) const;
    const char* Shortcut(UINT id) const;
    const char* IconName(UINT id) const;
    // Every command's shortcut, by command id.
    const std::map<UINT, const char*>& Shortcuts() const { return shortcuts_; }
    // The text of the first menu item with that id, or null.
    const char* MenuText(UINT id) const;
    // Every menu and toolbar table, by resource id.
    const std::map<UINT, std::span<const MenuItem>>& Menus() const { return menus_; }
    const std::map<UINT, std::span<const ToolBarItem>>& ToolBars() const { return toolBars_; }

private:
    std::map<UINT, std::span<const MenuItem>> menus_;
    std::map<UINT, std::span<const ToolBarItem>> toolBars_;
    std::map<UINT, const char*> strings_;
    std::map<UINT, const char*> shortcuts_;
    std::map<UINT, const char*> icons_;
};
