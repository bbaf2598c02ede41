#pragma once

#include "platform/ui/dialogs/PropertySheet.h"
#include "shell/bars/BarCustomization.h"

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;

// A toolbar as the sheet names it.
struct CustomizeToolBar {
    UINT id;
    CString caption;
};

// "命令": commands by category (the menus of menu 129, "所有命令", "内置菜单", "新菜单") added to
// or removed from a toolbar or one of its drop-down buttons; "重置" gives the toolbars back as the
// tables have them.
class CCustomizeCommandsPage : public CPropertyPage {
public:
    CCustomizeCommandsPage(BarCustomization& custom, std::vector<CustomizeToolBar> toolBars);

    void OnAdd();
    void OnRemove();
    void OnReset();

    QListWidget* m_pCategories;
    QListWidget* m_pCommands;
    QLineEdit* m_pMenuName; // the name of a new drop-down menu
    QWidget* m_pMenuNameRow;
    QComboBox* m_pToolBar;
    QComboBox* m_pTarget; // the toolbar itself, or one of its drop-down buttons
    QListWidget* m_pButtons;
    QPushButton* m_pAdd;
    QPushButton* m_pRemove;

protected:
    bool OnInitDialog() override;

private:
    enum class CategoryKind { Commands, BuiltInMenus, NewMenu };
    struct Category {
        CString name;
        CategoryKind kind = CategoryKind::Commands;
        std::vector<UINT> commands;
    };

    void ShowCommands();
    void FillTargets();
    void ShowButtons();
    void UpdateButtons();
    std::vector<BarButton>* ToolBarButtons();
    // The drop-down that the target names, or null for the toolbar itself.
    BarButton* TargetDropDown();

    BarCustomization& m_custom;
    std::vector<CustomizeToolBar> m_toolBars;
    std::vector<Category> m_categories;
    std::vector<CommandCategory> m_builtInMenus;
};

// "键盘": the shortcut of a command, by category; a key that another command has is named there
// and not taken.
class CCustomizeKeyboardPage : public CPropertyPage {
public:
    explicit CCustomizeKeyboardPage(BarCustomization& custom);

    void OnAssign();
    void OnRemove();
    void OnReset();
    // The command chosen in the list, or 0.
    UINT SelectedCommand() const;

    QComboBox* m_pCategories;
    QListWidget* m_pCommands;
    QLabel* m_pCurrent;
    QKeySequenceEdit* m_pKeys;
    QLabel* m_pHolder; // names the command that has the keys typed
    QPushButton* m_pAssign;
    QPushButton* m_pRemove;

protected:
    bool OnInitDialog() override;

private:
    void ShowCommands();
    void ShowShortcut();
    void ShowHolder();

    BarCustomization& m_custom;
    std::vector<CommandCategory> m_categories;
};

// "选项": tooltips, shortcut keys in tooltips, large icons.
class CCustomizeOptionsPage : public CPropertyPage {
public:
    explicit CCustomizeOptionsPage(BarCustomization& custom);

    QCheckBox* m_pToolTips;
    QCheckBox* m_pShortcutsInToolTips;
    QCheckBox* m_pLargeIcons;

protected:
    bool OnInitDialog() override;

private:
    BarCustomization& m_custom;
};

// The customise sheet "自定义" over a copy of the customisation; after OK the copy holds the
// changes.
class CCustomizeSheet : public CPropertySheet {
public:
    CCustomizeSheet(const BarCustomization& custom, std::vector<CustomizeToolBar> toolBars,
                    QWidget* parent = nullptr);

    BarCustomization m_custom;
    CCustomizeCommandsPage m_commands;
    CCustomizeKeyboardPage m_keyboard;
    CCustomizeOptionsPage m_options;
};
