#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the user customised of the main window's command bars, Qt-free: the buttons of each
// toolbar with the commands their drop-downs hold, the shortcut keys that differ from the tables,
// and the bars' options. It starts as the tables say, is saved as text in the profile, and what
// cannot be read back (an unknown command or toolbar, damaged text) falls back to the tables.

// One place on a toolbar.
struct BarButton {
    enum Kind {
        Command, // the command's button
        Separator,
        SplitButton, // the command's button with a drop-down of menu
        Combo,       // the tables' combo box of the command
        DropDown,    // a button named caption that only drops down menu
    };
    Kind kind = Command;
    UINT id = 0;            // Command, SplitButton, Combo
    CString caption;        // DropDown
    std::vector<UINT> menu; // SplitButton, DropDown: the drop-down's commands, 0 for a separator

    bool operator==(const BarButton&) const = default;
};

struct BarOptions {
    bool toolTips = true;             // tooltips on toolbar buttons
    bool shortcutsInToolTips = false; // the shortcut key after the tooltip
    bool largeIcons = false;

    bool operator==(const BarOptions&) const = default;
};

// A list of commands under a name, as the customise sheet offers them.
struct CommandCategory {
    CString name;
    std::vector<UINT> commands;
};

class BarCustomization {
public:
    // The toolbars of those tables as they are, no shortcut changed, the default options.
    explicit BarCustomization(std::span<const UINT> toolBarIds = {});

    // The buttons of a toolbar; null for a toolbar it does not know.
    std::vector<BarButton>* ToolBar(UINT toolBarId);
    const std::vector<BarButton>* ToolBar(UINT toolBarId) const;
    const std::vector<UINT>& ToolBarIds() const { return toolBarIds_; }

    // The shortcut of a command in Qt's portable form ("Ctrl+N"), "" for none.
    std::string ShortcutOf(UINT id) const;
    // The command that has keys as its shortcut, or 0.
    UINT HolderOf(std::string_view keys) const;
    // Gives the command keys as its shortcut. When another command has them, nothing changes,
    // holder names that command and the answer is false.
    bool AssignShortcut(UINT id, const std::string& keys, UINT& holder);
    void RemoveShortcut(UINT id);
    // The commands whose shortcut differs from the tables', with their keys ("" none).
    const std::map<UINT, std::string>& ChangedShortcuts() const { return shortcuts_; }

    // Back to the tables: the toolbars, or the shortcuts.
    void ResetToolBars();
    void ResetShortcuts() { shortcuts_.clear(); }

    BarOptions options;

    // The customisation as text, and read back: false (and the tables' state) when the text is
    // damaged. Buttons of commands the tables do not know are left out.
    std::string Save() const;
    bool Load(std::string_view text);

    bool operator==(const BarCustomization&) const = default;

private:
    std::vector<UINT> toolBarIds_;
    std::map<UINT, std::vector<BarButton>> toolBars_;
    std::map<UINT, std::string> shortcuts_;
};

// True for a command the tables know (a menu text or a command string).
bool IsKnownCommand(UINT id);
// The command's name as lists show it: the menu text without "&" and the shortcut after a tab,
// else its tooltip.
CString CommandName(UINT id);
// A menu text (UTF-8) without "&" and what follows a tab.
CString WithoutMnemonic(const char* utf8);

// The commands of a menu table in order, submenus included, without separators.
std::vector<UINT> MenuCommands(UINT menuId);
// The top-level popups of a menu table, each with its commands.
std::vector<CommandCategory> MenuCategories(UINT menuId);
// Whether one of the buttons is the command's own (a command, split button or combo box of it).
// A command shows once on a bar: its one action cannot stand in two places of the same bar.
bool HasButtonOf(const std::vector<BarButton>& buttons, UINT id);

// The drop-down of a split button as the tables give it: its menu's commands, 0 for a separator.
std::vector<UINT> SplitButtonMenu(UINT menuId);
