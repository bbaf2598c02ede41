/*
 * Holds the process-wide tables of menus, toolbars, command strings, accelerators and icons, each
 * keyed by id. Instance gives the single object, a function-local static made on its first call.
 * The Add functions store the given spans and pointers, which do not own their data, and a later
 * entry for the same id replaces the earlier one. The lookups give an empty span or null for an
 * unknown id.
 */
#include "platform/ui/commands/CommandTables.h"

CommandTables& CommandTables::Instance() {
    static CommandTables tables;
    return tables;
}

void CommandTables::AddStrings(std::span<const CommandString> strings) {
    for (const CommandString& string : strings) {
        // A later string for the same id overwrites the earlier one; the accelerators and icons
        // work the same way.
        strings_[string.id] = string.text;
    }
}

void CommandTables::AddAccelerators(std::span<const Accelerator> accelerators) {
    for (const Accelerator& accelerator : accelerators) {
        shortcuts_[accelerator.id] = accelerator.keys;
    }
}

std::span<const MenuItem> CommandTables::Menu(UINT menuId) const {
    const auto found = menus_.find(menuId);
    return found == menus_.end() ? std::span<const MenuItem>() : found->second;
}

std::span<const ToolBarItem> CommandTables::ToolBar(UINT toolBarId) const {
    const auto found = toolBars_.find(toolBarId);
    return found == toolBars_.end() ? std::span<const ToolBarItem>() : found->second;
}

const char* CommandTables::String(UINT id) const {
    const auto found = strings_.find(id);
    return found == strings_.end() ? nullptr : found->second;
}

void CommandTables::AddIcons(std::span<const CommandIcon> icons) {
    for (const CommandIcon& icon : icons) {
        icons_[icon.id] = icon.name;
    }
}

const char* CommandTables::IconName(UINT id) const {
    const auto found = icons_.find(id);
    return found == icons_.end() ? nullptr : found->second;
}

const char* CommandTables::Shortcut(UINT id) const {
    const auto found = shortcuts_.find(id);
    return found == shortcuts_.end() ? nullptr : found->second;
}

// A linear scan of every menu table in ascending menu id, each in item order. The first Command
// item with this id and a text wins; items without text are passed over, so the text can come from
// a later menu.
const char* CommandTables::MenuText(UINT id) const {
    for (const auto& [menuId, items] : menus_) {
        for (const MenuItem& item : items) {
            if (item.kind == MenuItem::Command && item.id == id && item.text != nullptr) {
                return item.text;
            }
        }
    }
    return nullptr;
}
