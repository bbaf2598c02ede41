/*
 * Builds the three customise pages (commands, keyboard, options), which all edit the single
 * BarCustomization m_custom held by the sheet. The caller reads the result from the sheet after
 * OK. The commands page lists a category's commands or menus on the left. On the right it shows
 * the chosen toolbar's buttons, or the chosen drop-down's commands; Add and Remove edit that
 * vector in place and then refill the lists. The keyboard page assigns and removes shortcuts
 * through AssignShortcut, which refuses keys another command holds. Pages fill their lists in
 * OnInitDialog, and the constructors only build widgets and wire signals.
 */
#include "shell/bars/CustomizeSheet.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "seams/CommandIds.h"

#include <algorithm>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace program_ids;

namespace {

// The menus whose commands the sheet offers "所有命令" from.
constexpr UINT kCommandMenus[] = {IDR_TEXTTYPE, IDR_WEBTYPE, IDR_MAINFRAME, IDR_STATTYPE,
                                  IDR_TABMENU};

// Without autoDefault, a focused button does not become the dialog's default button, so Enter
// still reaches the sheet. The object name lets the button be found with findChild.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every command of the menus and toolbars, by name.
std::vector<UINT> AllCommands(const BarCustomization& custom) {
    // The set drops duplicate ids across menus and toolbars and orders them by id. The stable sort
    // by name then keeps commands of equal name in ascending id order.
    std::set<UINT> ids;
    for (UINT menu : kCommandMenus) {
        for (UINT id : MenuCommands(menu)) {
            ids.insert(id);
        }
    }
    for (UINT toolBar : custom.ToolBarIds()) {
        for (const ToolBarItem& item : CommandTables::Instance().ToolBar(toolBar)) {
            // Only plain and split buttons of the tables' toolbars add commands; other item kinds
            // are skipped.
            if (item.kind == ToolBarItem::Button || item.kind == ToolBarItem::SplitButton) {
                ids.insert(item.id);
            }
        }
    }
    std::vector<UINT> commands(ids.begin(), ids.end());
    std::erase_if(commands, [](UINT id) { return !IsKnownCommand(id); });
    std::stable_sort(commands.begin(), commands.end(),
                     [](UINT a, UINT b) { return CommandName(a) < CommandName(b); });
    return commands;
}

QString ButtonText(const BarButton& button) {
    switch (button.kind) {
    case BarButton::Separator:
        return QString::fromUtf8("———— 分隔线 ————");
    case BarButton::DropDown:
        // The trailing arrow marks a button that opens a drop-down.
        return ToQString(button.caption) + QString::fromUtf8(" ▾");
    case BarButton::SplitButton:
        return ToQString(CommandName(button.id)) + QString::fromUtf8(" ▾");
    case BarButton::Command:
    case BarButton::Combo:
        break;
    }
    return ToQString(CommandName(button.id));
}

void AddCommandItems(QListWidget& list, const std::vector<UINT>& commands) {
    for (UINT id : commands) {
        auto* item = new QListWidgetItem(
            id == 0 ? QString::fromUtf8("———— 分隔线 ————") : ToQString(CommandName(id)), &list);
        // The id is stored in the item, with 0 for a separator. OnAdd, UpdateButtons and
        // SelectedCommand read it back from here.
        item->setData(Qt::UserRole, id);
        // The status prompt tells apart commands of one name ("文本文件" under New and Open).
        if (const char* strings = CommandTables::Instance().String(id)) {
            // Only the string's first line is used, so "Makes a file\nNew" shows "Makes a file".
            item->setToolTip(QString::fromUtf8(strings).section(u'\n', 0, 0));
        }
    }
}

} // namespace

// --- 命令 ---

CCustomizeCommandsPage::CCustomizeCommandsPage(BarCustomization& custom,
                                               std::vector<CustomizeToolBar> toolBars)
    : CPropertyPage(Cp936Text("命令")), m_custom(custom), m_toolBars(std::move(toolBars)) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("类别:"), this), 0, 0);
    layout->addWidget(new QLabel(QString::fromUtf8("命令:"), this), 0, 1);
    m_pCategories = Named(new QListWidget(this), "categories");
    m_pCommands = Named(new QListWidget(this), "commands");
    // Categories fill column 0. Commands sit above the name row in column 1. The Add, Remove and
    // Reset buttons are in column 2, and the toolbar, target and button list in column 3.
    layout->addWidget(m_pCategories, 1, 0, 3, 1);
    layout->addWidget(m_pCommands, 1, 1, 2, 1);
    // The name of a new menu, shown with its category only.
    m_pMenuNameRow = new QWidget(this);
    auto* nameRow = new QHBoxLayout(m_pMenuNameRow);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(new QLabel(QString::fromUtf8("名称:"), m_pMenuNameRow));
    m_pMenuName = Named(new QLineEdit(QString::fromUtf8("新菜单"), m_pMenuNameRow), "menuName");
    nameRow->addWidget(m_pMenuName);
    layout->addWidget(m_pMenuNameRow, 3, 1);

    auto* target = new QVBoxLayout;
    target->addWidget(new QLabel(QString::fromUtf8("工具栏:"), this));
    m_pToolBar = Named(new QComboBox(this), "toolBar");
    target->addWidget(m_pToolBar);
    target->addWidget(new QLabel(QString::fromUtf8("位置:"), this));
    m_pTarget = Named(new QComboBox(this), "target");
    target->addWidget(m_pTarget);
    target->addWidget(new QLabel(QString::fromUtf8("按钮:"), this));
    m_pButtons = Named(new QListWidget(this), "buttons");
    target->addWidget(m_pButtons, 1);
    layout->addLayout(target, 0, 3, 4, 1);

    auto* actions = new QVBoxLayout;
    actions->addStretch(1);
    m_pAdd = MakeButton(this, "add", "添加 >>");
    m_pRemove = MakeButton(this, "remove", "<< 删除");
    actions->addWidget(m_pAdd);
    actions->addWidget(m_pRemove);
    actions->addStretch(1);
    QPushButton* reset = MakeButton(this, "reset", "重置");
    actions->addWidget(reset);
    layout->addLayout(actions, 1, 2, 3, 1);

    // Each change cascades until UpdateButtons has run. A category change runs ShowCommands, and a
    // toolbar change runs FillTargets, which runs ShowButtons. This keeps Add and Remove enabled
    // only when they apply.
    connect(m_pCategories, &QListWidget::currentRowChanged, this, [this] { ShowCommands(); });
    connect(m_pCommands, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_pToolBar, &QComboBox::currentIndexChanged, this, [this] { FillTargets(); });
    connect(m_pTarget, &QComboBox::currentIndexChanged, this, [this] { ShowButtons(); });
    connect(m_pButtons, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
}

bool CCustomizeCommandsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The built-in menus are kept apart because the BuiltInMenus category lists them by name, and
    // OnAdd copies one by its row.
    m_builtInMenus = MenuCategories(IDR_TEXTTYPE);
    m_categories.clear();
    for (const CommandCategory& menu : m_builtInMenus) {
        m_categories.push_back({menu.name, CategoryKind::Commands, menu.commands});
    }
    m_categories.push_back({Cp936Text("所有命令"), CategoryKind::Commands, AllCommands(m_custom)});
    m_categories.push_back({Cp936Text("内置菜单"), CategoryKind::BuiltInMenus, {}});
    m_categories.push_back({Cp936Text("新菜单"), CategoryKind::NewMenu, {}});
    m_pCategories->clear();
    for (const Category& category : m_categories) {
        m_pCategories->addItem(ToQString(category.name));
    }
    m_pToolBar->clear();
    for (const CustomizeToolBar& toolBar : m_toolBars) {
        m_pToolBar->addItem(ToQString(toolBar.caption), toolBar.id);
    }
    // Selecting row 0 fires ShowCommands. FillTargets is called directly so the targets match the
    // first toolbar even if filling the combo sent no signal.
    m_pCategories->setCurrentRow(0);
    FillTargets();
    return true;
}

void CCustomizeCommandsPage::ShowCommands() {
    m_pCommands->clear();
    const int row = m_pCategories->currentRow();
    // After a clear the row is -1, and the list stays empty.
    if (row < 0 || row >= static_cast<int>(m_categories.size())) {
        UpdateButtons();
        return;
    }
    const Category& category = m_categories[static_cast<size_t>(row)];
    switch (category.kind) {
    case CategoryKind::Commands:
        AddCommandItems(*m_pCommands, category.commands);
        break;
    case CategoryKind::BuiltInMenus:
        for (const CommandCategory& menu : m_builtInMenus) {
            // These rows carry no id; OnAdd uses their row number as an index into m_builtInMenus.
            m_pCommands->addItem(ToQString(menu.name));
        }
        break;
    case CategoryKind::NewMenu:
        m_pCommands->addItem(QString::fromUtf8("新菜单"));
        break;
    }
    m_pMenuNameRow->setVisible(category.kind == CategoryKind::NewMenu);
    m_pCommands->setCurrentRow(0);
    UpdateButtons();
}

std::vector<BarButton>* CCustomizeCommandsPage::ToolBarButtons() {
    // With no toolbar chosen, currentData is invalid and converts to 0, which is then looked up as
    // a toolbar id.
    return m_custom.ToolBar(m_pToolBar->currentData().toUInt());
}

BarButton* CCustomizeCommandsPage::TargetDropDown() {
    std::vector<BarButton>* buttons = ToolBarButtons();
    // The target's data is -1 for the toolbar itself and the button index for a drop-down. The
    // pointer returned points into the button vector, so any insert or erase on that vector makes
    // it stale.
    const int index = m_pTarget->currentData().toInt();
    if (buttons == nullptr || index < 0 || index >= static_cast<int>(buttons->size())) {
        return nullptr;
    }
    return &(*buttons)[static_cast<size_t>(index)];
}

void CCustomizeCommandsPage::FillTargets() {
    // The blocker keeps each clear and addItem from calling ShowButtons; it is called once at the
    // end.
    const QSignalBlocker blocker(m_pTarget);
    m_pTarget->clear();
    m_pTarget->addItem(QString::fromUtf8("工具栏本身"), -1);
    if (std::vector<BarButton>* buttons = ToolBarButtons()) {
        for (size_t i = 0; i < buttons->size(); ++i) {
            const BarButton& button = (*buttons)[i];
            if (button.kind == BarButton::SplitButton || button.kind == BarButton::DropDown) {
                // The data is the button's position, for example 3 for the fourth button. This is
                // why the targets are rebuilt whenever the button vector changes.
                m_pTarget->addItem(QString::fromUtf8("下拉按钮: ") + ButtonText(button),
                                   static_cast<int>(i));
            }
        }
    }
    m_pTarget->setCurrentIndex(0);
    ShowButtons();
}

void CCustomizeCommandsPage::ShowButtons() {
    // The row is read before the clear so the selection survives a refill. min clamps it: after a
    // removal leaves four rows, row 4 becomes 3, and an empty list gives -1.
    const int row = m_pButtons->currentRow();
    m_pButtons->clear();
    if (BarButton* dropDown = TargetDropDown()) {
        AddCommandItems(*m_pButtons, dropDown->menu);
    } else if (std::vector<BarButton>* buttons = ToolBarButtons()) {
        for (const BarButton& button : *buttons) {
            m_pButtons->addItem(ButtonText(button));
        }
    }
    m_pButtons->setCurrentRow(std::min(row, m_pButtons->count() - 1));
    UpdateButtons();
}

void CCustomizeCommandsPage::UpdateButtons() {
    const int category = m_pCategories->currentRow();
    // menus is true for the built-in and new-menu categories, whose rows add a whole drop-down and
    // carry no command id.
    const bool menus = category >= 0 && category < static_cast<int>(m_categories.size()) &&
                       m_categories[static_cast<size_t>(category)].kind != CategoryKind::Commands;
    // A drop-down holds commands only, and a command goes on a bar or into a drop-down once.
    bool present = false;
    if (!menus && m_pCommands->currentItem() != nullptr) {
        const UINT id = m_pCommands->currentItem()->data(Qt::UserRole).toUInt();
        if (const BarButton* dropDown = TargetDropDown()) {
            present =
                std::find(dropDown->menu.begin(), dropDown->menu.end(), id) != dropDown->menu.end();
        } else if (const std::vector<BarButton>* buttons = ToolBarButtons()) {
            present = HasButtonOf(*buttons, id);
        }
    }
    // Add needs a chosen row and a known toolbar. It also needs the command to be absent from the
    // target, and it never puts a menu inside a drop-down.
    m_pAdd->setEnabled(m_pCommands->currentRow() >= 0 && ToolBarButtons() != nullptr &&
                       !(menus && TargetDropDown() != nullptr) && !present);
    m_pRemove->setEnabled(m_pButtons->currentRow() >= 0);
}

void CCustomizeCommandsPage::OnAdd() {
    std::vector<BarButton>* buttons = ToolBarButtons();
    const int category = m_pCategories->currentRow();
    const int command = m_pCommands->currentRow();
    // Only the enabled state vouches for the category and command rows used below, so both must
    // stay checked in UpdateButtons.
    if (buttons == nullptr || !m_pAdd->isEnabled()) {
        return;
    }
    const Category& from = m_categories[static_cast<size_t>(category)];
    BarButton button;
    switch (from.kind) {
    case CategoryKind::Commands:
        button.id = m_pCommands->item(command)->data(Qt::UserRole).toUInt();
        break;
    case CategoryKind::BuiltInMenus:
        button.kind = BarButton::DropDown;
        button.caption = m_builtInMenus[static_cast<size_t>(command)].name;
        button.menu = m_builtInMenus[static_cast<size_t>(command)].commands;
        break;
    case CategoryKind::NewMenu: {
        button.kind = BarButton::DropDown;
        const QString name = m_pMenuName->text().trimmed();
        // A name that is only spaces also falls back to the default caption.
        button.caption = name.isEmpty() ? Cp936Text("新菜单") : FromQString(name);
        break;
    }
    }
    // After the chosen button, else at the end.
    const int row = m_pButtons->currentRow();
    if (BarButton* dropDown = TargetDropDown()) {
        auto& menu = dropDown->menu;
        // A selected row 2 inserts at index 3; with no row selected the entry goes to the end. A
        // drop-down gets only the id, since UpdateButtons allows nothing but commands here.
        const auto at = row < 0 ? menu.end() : menu.begin() + row + 1;
        const int added = static_cast<int>(menu.insert(at, button.id) - menu.begin());
        ShowButtons();
        m_pButtons->setCurrentRow(added);
        return;
    }
    const auto at = row < 0 ? buttons->end() : buttons->begin() + row + 1;
    const int added = static_cast<int>(buttons->insert(at, std::move(button)) - buttons->begin());
    const int target = m_pTarget->currentIndex();
    // The insert may have shifted the drop-downs' positions, so the targets are refilled. The
    // target entry is then restored by its place in the list, and the new button is selected.
    FillTargets();
    m_pTarget->setCurrentIndex(target);
    m_pButtons->setCurrentRow(added);
}

void CCustomizeCommandsPage::OnRemove() {
    const int row = m_pButtons->currentRow();
    if (row < 0) {
        return;
    }
    if (BarButton* dropDown = TargetDropDown()) {
        // In the drop-down, ShowButtons keeps the row, clamped to the shorter list.
        dropDown->menu.erase(dropDown->menu.begin() + row);
        ShowButtons();
        return;
    }
    if (std::vector<BarButton>* buttons = ToolBarButtons()) {
        buttons->erase(buttons->begin() + row);
        // The drop-downs after it moved up: the targets are listed afresh.
        FillTargets();
    }
}

void CCustomizeCommandsPage::OnReset() {
    // Every toolbar is reset, not only the chosen one; shortcuts and options stay as they are.
    m_custom.ResetToolBars();
    FillTargets();
}

// --- 键盘 ---

CCustomizeKeyboardPage::CCustomizeKeyboardPage(BarCustomization& custom)
    : CPropertyPage(Cp936Text("键盘")), m_custom(custom) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("类别:"), this), 0, 0);
    m_pCategories = Named(new QComboBox(this), "categories");
    layout->addWidget(m_pCategories, 1, 0);
    layout->addWidget(new QLabel(QString::fromUtf8("命令:"), this), 2, 0);
    m_pCommands = Named(new QListWidget(this), "commands");
    layout->addWidget(m_pCommands, 3, 0, 5, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("当前快捷键:"), this), 0, 1);
    m_pCurrent = Named(new QLabel(this), "current");
    layout->addWidget(m_pCurrent, 1, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("新快捷键:"), this), 2, 1);
    m_pKeys = Named(new QKeySequenceEdit(this), "keys");
    // The placeholder is set only if the edit has an inner line edit.
    if (auto* edit = m_pKeys->findChild<QLineEdit*>()) {
        edit->setPlaceholderText(QString::fromUtf8("按下新的快捷键"));
    }
    layout->addWidget(m_pKeys, 3, 1);
    m_pHolder = Named(new QLabel(this), "holder");
    m_pHolder->setWordWrap(true);
    layout->addWidget(m_pHolder, 4, 1);
    auto* buttons = new QHBoxLayout;
    m_pAssign = MakeButton(this, "assign", "指定");
    m_pRemove = MakeButton(this, "remove", "删除");
    QPushButton* reset = MakeButton(this, "reset", "全部重置");
    buttons->addWidget(m_pAssign);
    buttons->addWidget(m_pRemove);
    buttons->addWidget(reset);
    layout->addLayout(buttons, 5, 1);
    layout->setRowStretch(6, 1);

    connect(m_pCategories, &QComboBox::currentIndexChanged, this, [this] { ShowCommands(); });
    connect(m_pCommands, &QListWidget::currentRowChanged, this, [this] { ShowShortcut(); });
    connect(m_pKeys, &QKeySequenceEdit::keySequenceChanged, this, [this] { ShowHolder(); });
    connect(m_pAssign, &QPushButton::clicked, this, [this] { OnAssign(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
}

bool CCustomizeKeyboardPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_categories = MenuCategories(IDR_TEXTTYPE);
    m_categories.push_back({Cp936Text("所有命令"), AllCommands(m_custom)});
    // Blocking the combo's signals makes ShowCommands run once, in the explicit call below.
    const QSignalBlocker blocker(m_pCategories);
    m_pCategories->clear();
    for (const CommandCategory& category : m_categories) {
        m_pCategories->addItem(ToQString(category.name));
    }
    m_pCategories->setCurrentIndex(0);
    ShowCommands();
    return true;
}

UINT CCustomizeKeyboardPage::SelectedCommand() const {
    const QListWidgetItem* item = m_pCommands->currentItem();
    // 0 stands for no command, and the other handlers refuse it.
    return item != nullptr ? item->data(Qt::UserRole).toUInt() : 0;
}

void CCustomizeKeyboardPage::ShowCommands() {
    m_pCommands->clear();
    const int index = m_pCategories->currentIndex();
    if (index >= 0 && index < static_cast<int>(m_categories.size())) {
        AddCommandItems(*m_pCommands, m_categories[static_cast<size_t>(index)].commands);
    }
    m_pCommands->setCurrentRow(0);
    ShowShortcut();
}

void CCustomizeKeyboardPage::ShowShortcut() {
    const UINT id = SelectedCommand();
    const std::string keys = m_custom.ShortcutOf(id);
    // The portable form is parsed and shown in the platform's native form; no shortcut shows as
    // "(无)".
    m_pCurrent->setText(keys.empty()
                            ? QString::fromUtf8("(无)")
                            : QKeySequence(QString::fromStdString(keys), QKeySequence::PortableText)
                                  .toString(QKeySequence::NativeText));
    // Remove is offered only for a command that has a shortcut now.
    m_pRemove->setEnabled(!keys.empty());
    ShowHolder();
}

void CCustomizeKeyboardPage::ShowHolder() {
    const std::string keys =
        m_pKeys->keySequence().toString(QKeySequence::PortableText).toStdString();
    // The holder is shown for the typed keys even when it is the selected command itself.
    const UINT holder = m_custom.HolderOf(keys);
    m_pHolder->setText(
        holder == 0 ? QString() : QString::fromUtf8("已分配给: ") + ToQString(CommandName(holder)));
    m_pAssign->setEnabled(SelectedCommand() != 0 && !keys.empty());
}

void CCustomizeKeyboardPage::OnAssign() {
    const UINT id = SelectedCommand();
    const QString keys = m_pKeys->keySequence().toString(QKeySequence::PortableText);
    if (id == 0 || keys.isEmpty()) {
        return;
    }
    UINT holder = 0;
    // A refused assignment leaves m_custom as it was, and the warning names the keys and the
    // command holding them.
    if (!m_custom.AssignShortcut(id, keys.toStdString(), holder)) {
        const CString text =
            Cp936Text("快捷键 ") +
            FromQString(m_pKeys->keySequence().toString(QKeySequence::NativeText)) +
            Cp936Text(" 已分配给 \"") + CommandName(holder) + Cp936Text("\"。");
        UiServices::Current().MessageBox(this, text, Cp936Text("自定义"), MB_ICONWARNING);
        return;
    }
    // Clearing the edit fires keySequenceChanged, which clears the holder line; ShowShortcut then
    // shows the new keys.
    m_pKeys->clear();
    ShowShortcut();
}

void CCustomizeKeyboardPage::OnRemove() {
    if (const UINT id = SelectedCommand()) {
        m_custom.RemoveShortcut(id);
        ShowShortcut();
    }
}

void CCustomizeKeyboardPage::OnReset() {
    // Every changed shortcut goes back to the tables' keys.
    m_custom.ResetShortcuts();
    ShowShortcut();
}

// --- 选项 ---

CCustomizeOptionsPage::CCustomizeOptionsPage(BarCustomization& custom)
    : CPropertyPage(Cp936Text("选项")), m_custom(custom) {
    auto* layout = new QVBoxLayout(this);
    m_pToolTips =
        Named(new QCheckBox(QString::fromUtf8("显示工具栏上的屏幕提示(&T)"), this), "toolTips");
    m_pShortcutsInToolTips =
        Named(new QCheckBox(QString::fromUtf8("在屏幕提示中显示快捷键(&H)"), this),
              "shortcutsInToolTips");
    m_pLargeIcons = Named(new QCheckBox(QString::fromUtf8("大图标(&L)"), this), "largeIcons");
    layout->addWidget(m_pToolTips);
    layout->addWidget(m_pShortcutsInToolTips);
    layout->addWidget(m_pLargeIcons);
    layout->addStretch(1);
    connect(m_pToolTips, &QCheckBox::toggled, this, [this](bool on) {
        m_custom.options.toolTips = on;
        // The shortcut option only matters when tooltips are shown, since eventFilter checks
        // toolTips first.
        m_pShortcutsInToolTips->setEnabled(on);
    });
    connect(m_pShortcutsInToolTips, &QCheckBox::toggled, this,
            [this](bool on) { m_custom.options.shortcutsInToolTips = on; });
    connect(m_pLargeIcons, &QCheckBox::toggled, this,
            [this](bool on) { m_custom.options.largeIcons = on; });
}

bool CCustomizeOptionsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Each setChecked fires toggled, which writes the same value back into m_custom.options.
    const BarOptions options = m_custom.options;
    m_pToolTips->setChecked(options.toolTips);
    m_pShortcutsInToolTips->setChecked(options.shortcutsInToolTips);
    m_pLargeIcons->setChecked(options.largeIcons);
    // Set directly, because toggled does not fire when the box already had that state.
    m_pShortcutsInToolTips->setEnabled(options.toolTips);
    return true;
}

// --- the sheet ---

CCustomizeSheet::CCustomizeSheet(const BarCustomization& custom,
                                 std::vector<CustomizeToolBar> toolBars, QWidget* parent)
    : CPropertySheet(Cp936Text("自定义"), parent), m_custom(custom),
      m_commands(m_custom, std::move(toolBars)), m_keyboard(m_custom), m_options(m_custom) {
    // With no Apply button, changes reach the bars only through OK.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The pages are added in tab order: commands, keyboard, options.
    AddPage(&m_commands);
    AddPage(&m_keyboard);
    AddPage(&m_options);
}
