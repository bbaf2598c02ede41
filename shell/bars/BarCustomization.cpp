/*
 * Holds the toolbar layouts and the changed shortcuts over the command tables, and writes them as
 * XML text under a "CommandBars" root. Each toolbar starts from its table's default. Load builds a
 * fresh object from the defaults, lays over it what the text holds, drops buttons and shortcuts
 * whose commands the tables do not know, and then replaces *this as a whole. shortcuts_ stores
 * only differences from the tables: an empty entry hides a table shortcut, and assigning the
 * table's own keys erases the entry. The free functions give command names, menu command lists and
 * categories.
 */
#include "shell/bars/BarCustomization.h"

#include "engine/config/XML.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandTables.h"

#include <algorithm>
#include <memory>

namespace {

// Element and attribute names of the saved text.
constexpr const char* kRoot = "CommandBars";
// The order must match BarButton::Kind: Save indexes this array by kind, and the index that KindOf
// returns is cast back to a kind.
constexpr const char* kKinds[] = {"Command", "Separator", "SplitButton", "Combo", "DropDown"};

// Separators get id 0, and a split button takes its menu's commands, with 0 for each separator.
std::vector<BarButton> TableToolBar(UINT toolBarId) {
    std::vector<BarButton> buttons;
    for (const ToolBarItem& item : CommandTables::Instance().ToolBar(toolBarId)) {
        BarButton button;
        button.id = item.id;
        switch (item.kind) {
        case ToolBarItem::Button:
            button.kind = BarButton::Command;
            break;
        case ToolBarItem::Separator:
            button.kind = BarButton::Separator;
            button.id = 0;
            break;
        case ToolBarItem::SplitButton:
            button.kind = BarButton::SplitButton;
            button.menu = SplitButtonMenu(item.menuId);
            break;
        case ToolBarItem::Combo:
            button.kind = BarButton::Combo;
            break;
        }
        buttons.push_back(std::move(button));
    }
    return buttons;
}

// The combo boxes of the tables' toolbar: the only ones a saved toolbar may hold.
bool TableHasCombo(UINT toolBarId, UINT id) {
    const auto items = CommandTables::Instance().ToolBar(toolBarId);
    return std::any_of(items.begin(), items.end(), [id](const ToolBarItem& item) {
        return item.kind == ToolBarItem::Combo && item.id == id;
    });
}

// Gives -1 for a kind name not in the list, which makes ReadButton reject the button.
int KindOf(const CString& name) {
    for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind) {
        if (name == kKinds[kind]) {
            return kind;
        }
    }
    return -1;
}

// Popup and End markers are skipped, so the commands of nested submenus come out as one flat list
// in menu order.
void AppendCommands(std::span<const MenuItem> items, std::vector<UINT>& commands, bool separators) {
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Command) {
            commands.push_back(item.id);
        } else if (item.kind == MenuItem::Separator && separators) {
            commands.push_back(0);
        }
    }
}

// A button read back, or false when it cannot stand on that toolbar.
bool ReadButton(CXML& element, UINT toolBarId, BarButton& button) {
    // The kind is checked to be in range before it is cast to BarButton::Kind.
    const int kind = KindOf(element.GetAttribute("Kind"));
    if (element.GetName() != "Button" || kind < 0) {
        return false;
    }
    button.kind = static_cast<BarButton::Kind>(kind);
    // Separators and drop-downs read an id but set it to 0 in the switch below.
    button.id = static_cast<UINT>(element.GetAttributeInt("Id"));
    switch (button.kind) {
    case BarButton::Separator:
        button.id = 0;
        return true;
    case BarButton::Combo:
        return TableHasCombo(toolBarId, button.id);
    // A drop-down has no command of its own; its caption names it, and it goes on to read its item
    // list.
    case BarButton::DropDown:
        button.id = 0;
        button.caption = element.GetAttribute("Caption");
        break;
    case BarButton::Command:
    case BarButton::SplitButton:
        // A command or split button whose id the tables do not know is dropped from the toolbar.
        if (!IsKnownCommand(button.id)) {
            return false;
        }
        break;
    }
    // A command button has no menu, so any child elements are ignored.
    if (button.kind == BarButton::Command) {
        return true;
    }
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CXML* item = element.GetChild(i);
        const auto id = static_cast<UINT>(item->GetAttributeInt("Id"));
        // Unknown item ids are skipped without rejecting the button, so a split button or
        // drop-down may end with a shorter menu or an empty one.
        if (item->GetName() == "Item" && (id == 0 || IsKnownCommand(id))) {
            button.menu.push_back(id);
        }
    }
    return true;
}

} // namespace

BarCustomization::BarCustomization(std::span<const UINT> toolBarIds)
    : toolBarIds_(toolBarIds.begin(), toolBarIds.end()) {
    ResetToolBars();
}

std::vector<BarButton>* BarCustomization::ToolBar(UINT toolBarId) {
    const auto found = toolBars_.find(toolBarId);
    return found == toolBars_.end() ? nullptr : &found->second;
}

const std::vector<BarButton>* BarCustomization::ToolBar(UINT toolBarId) const {
    const auto found = toolBars_.find(toolBarId);
    return found == toolBars_.end() ? nullptr : &found->second;
}

void BarCustomization::ResetToolBars() {
    toolBars_.clear();
    for (UINT id : toolBarIds_) {
        // A toolbar id listed twice just rebuilds the same entry.
        toolBars_[id] = TableToolBar(id);
    }
}

std::string BarCustomization::ShortcutOf(UINT id) const {
    // A changed entry wins even when it is empty, so a removed table shortcut reads as "".
    if (const auto changed = shortcuts_.find(id); changed != shortcuts_.end()) {
        return changed->second;
    }
    const char* keys = CommandTables::Instance().Shortcut(id);
    return keys != nullptr ? keys : "";
}

// Changed shortcuts are searched first, then table shortcuts whose command has no changed entry.
// For example, when the table gives Ctrl+F to A but shortcuts_[A] is "", A no longer holds Ctrl+F.
// Empty keys never have a holder, so clearing a shortcut never conflicts.
UINT BarCustomization::HolderOf(std::string_view keys) const {
    if (keys.empty()) {
        return 0;
    }
    for (const auto& [id, changed] : shortcuts_) {
        if (changed == keys) {
            return id;
        }
    }
    for (const auto& [id, table] : CommandTables::Instance().Shortcuts()) {
        if (keys == table && !shortcuts_.contains(id)) {
            return id;
        }
    }
    return 0;
}

bool BarCustomization::AssignShortcut(UINT id, const std::string& keys, UINT& holder) {
    // On failure holder keeps the command that already uses these keys, so the caller can name it.
    holder = HolderOf(keys);
    if (holder != 0 && holder != id) {
        return false;
    }
    holder = 0;
    const char* table = CommandTables::Instance().Shortcut(id);
    // Keys equal to the table's erase the entry, so only differences are stored and saved.
    if (table != nullptr && keys == table) {
        shortcuts_.erase(id);
    } else {
        shortcuts_[id] = keys;
    }
    return true;
}

void BarCustomization::RemoveShortcut(UINT id) {
    if (CommandTables::Instance().Shortcut(id) != nullptr) {
        // A command with a table shortcut needs an explicit "" to hide it; a command without one
        // just loses its entry.
        shortcuts_[id] = "";
    } else {
        shortcuts_.erase(id);
    }
}

std::string BarCustomization::Save() const {
    CXML root(kRoot);
    CXML* saved = root.AddChild(std::make_unique<CXML>("Options"));
    saved->SetAttributeBool("ToolTips", options.toolTips);
    saved->SetAttributeBool("ShortcutsInToolTips", options.shortcutsInToolTips);
    saved->SetAttributeBool("LargeIcons", options.largeIcons);
    for (const auto& [toolBarId, buttons] : toolBars_) {
        CXML* toolBar = root.AddChild(std::make_unique<CXML>("ToolBar"));
        toolBar->SetAttributeInt("Id", static_cast<int>(toolBarId));
        for (const BarButton& button : buttons) {
            CXML* element = toolBar->AddChild(std::make_unique<CXML>("Button"));
            element->SetAttribute("Kind", kKinds[button.kind]);
            element->SetAttributeInt("Id", static_cast<int>(button.id));
            if (button.kind == BarButton::DropDown) {
                element->SetAttribute("Caption", button.caption);
            }
            for (UINT item : button.menu) {
                element->AddChild(std::make_unique<CXML>("Item"))
                    ->SetAttributeInt("Id", static_cast<int>(item));
            }
        }
    }
    for (const auto& [id, keys] : shortcuts_) {
        CXML* shortcut = root.AddChild(std::make_unique<CXML>("Shortcut"));
        shortcut->SetAttributeInt("Id", static_cast<int>(id));
        shortcut->SetAttribute("Keys", CString(keys));
    }
    CString text;
    root.Write(text, -1);
    return std::string(text.view());
}

bool BarCustomization::Load(std::string_view text) {
    // loaded starts from the defaults for the same toolbar ids. A text that does not parse
    // therefore resets every toolbar, shortcut and option and gives false.
    BarCustomization loaded(toolBarIds_);
    CXML root;
    if (!root.ParseDocument(text, kRoot)) {
        *this = std::move(loaded);
        return false;
    }
    for (int i = 0; i < root.GetChildCount(); ++i) {
        CXML& element = *root.GetChild(i);
        if (element.GetName() == "Options") {
            loaded.options.toolTips = element.GetAttributeBool("ToolTips");
            loaded.options.shortcutsInToolTips = element.GetAttributeBool("ShortcutsInToolTips");
            loaded.options.largeIcons = element.GetAttributeBool("LargeIcons");
        } else if (element.GetName() == "ToolBar") {
            const auto toolBarId = static_cast<UINT>(element.GetAttributeInt("Id"));
            // Toolbar ids not given to the constructor are skipped.
            std::vector<BarButton>* buttons = loaded.ToolBar(toolBarId);
            if (buttons == nullptr) {
                continue;
            }
            // A saved toolbar replaces its default completely; toolbars the text does not mention
            // keep their defaults.
            buttons->clear();
            for (int j = 0; j < element.GetChildCount(); ++j) {
                BarButton button;
                if (ReadButton(*element.GetChild(j), toolBarId, button)) {
                    buttons->push_back(std::move(button));
                }
            }
        } else if (element.GetName() == "Shortcut") {
            const auto id = static_cast<UINT>(element.GetAttributeInt("Id"));
            // Shortcuts of unknown commands are dropped; the keys are not checked against other
            // commands.
            if (IsKnownCommand(id)) {
                loaded.shortcuts_[id] = std::string(element.GetAttribute("Keys").view());
            }
        }
    }
    *this = std::move(loaded);
    return true;
}

bool IsKnownCommand(UINT id) {
    const CommandTables& tables = CommandTables::Instance();
    // Id 0 is never a command, since 0 marks separators in button menus.
    return id != 0 && (tables.MenuText(id) != nullptr || tables.String(id) != nullptr);
}

CString WithoutMnemonic(const char* utf8) {
    std::string text(utf8);
    // The text after a tab, the shortcut shown in the menu, is cut off; without a tab the whole
    // text stays.
    text = text.substr(0, text.find('\t'));
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '&' at the very end has no next character, so it is kept as it is.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i; // "&T" shows as "T", "&&" as "&"
        }
        shown += text[i];
    }
    return Cp936Text(shown.c_str());
}

CString CommandName(UINT id) {
    const CommandTables& tables = CommandTables::Instance();
    // Menu text is preferred over the string table.
    if (const char* menuText = tables.MenuText(id)) {
        return WithoutMnemonic(menuText);
    }
    if (const char* strings = tables.String(id)) {
        // A string entry may hold two parts split by the first newline, and only the part after it
        // is used. For example, "Prompt\nTip" gives "Tip".
        const std::string_view both(strings);
        const size_t newline = both.find('\n');
        return Cp936Text(
            std::string(newline == std::string_view::npos ? both : both.substr(newline + 1))
                .c_str());
    }
    return CString();
}

std::vector<UINT> MenuCommands(UINT menuId) {
    std::vector<UINT> commands;
    AppendCommands(CommandTables::Instance().Menu(menuId), commands, false);
    return commands;
}

std::vector<CommandCategory> MenuCategories(UINT menuId) {
    std::vector<CommandCategory> categories;
    // depth counts open popups. Only a top-level popup starts a category, and commands at any
    // depth below it go to the latest category. Commands outside every popup are dropped.
    int depth = 0;
    for (const MenuItem& item : CommandTables::Instance().Menu(menuId)) {
        if (item.kind == MenuItem::Popup) {
            // The post-increment compares the depth from before this popup, so only popups at
            // depth 0 start a category.
            if (depth++ == 0) {
                categories.push_back({WithoutMnemonic(item.text), {}});
            }
        } else if (item.kind == MenuItem::End) {
            --depth;
        } else if (item.kind == MenuItem::Command && !categories.empty() && depth > 0) {
            categories.back().commands.push_back(item.id);
        }
    }
    return categories;
}

bool HasButtonOf(const std::vector<BarButton>& buttons, UINT id) {
    return std::any_of(buttons.begin(), buttons.end(), [id](const BarButton& button) {
        // Separators and drop-downs are excluded because their id is 0 and names no command.
        return button.kind != BarButton::Separator && button.kind != BarButton::DropDown &&
               button.id == id;
    });
}

std::vector<UINT> SplitButtonMenu(UINT menuId) {
    std::vector<UINT> commands;
    // Separators come through as 0, the same form ReadButton keeps for a split button's menu.
    AppendCommands(CommandTables::Instance().Menu(menuId), commands, true);
    return commands;
}
