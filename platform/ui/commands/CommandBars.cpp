/*
 * Turns the command tables into Qt actions, menus, toolbars and combo boxes for one window, and
 * routes what the user does with them to a command target. Action makes and caches one QAction per
 * command id; Menu, SetMenuBar and AddToolBar build on it, so a command named in several menus and
 * toolbars is one shared action. A triggered action goes through Execute, which asks the target
 * for the command's state again and routes the command only while it is enabled. Enter in a
 * toolbar combo box is routed as a CBN_EXECUTE notification. UpdateActions, and UpdateMenu just
 * before a menu shows, bring enabled, checked and text state in line with the target's update
 * handlers.
 */
#include "platform/ui/commands/CommandBars.h"

#include "platform/ui/text/WidgetText.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Reports Enter (with or without Ctrl) in a toolbar combo box to the command route.
class ComboEnterFilter : public QObject {
public:
    // The filter is parented to the combo box, so it is deleted with it; one filter watches both
    // the combo and its line edit.
    ComboEnterFilter(QComboBox* combo, UINT id, CCmdTarget* target)
        : QObject(combo), combo_(combo), id_(id), target_(target) {}

protected:
    // Only Return and Enter presses are taken; every other event goes on to the default handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
            return QObject::eventFilter(watched, event);
        }
        // The notification carries the combo's current edit text and whether Ctrl was held.
        NMCOMBOEXECUTE notify;
        notify.idFrom = id_;
        notify.code = CBN_EXECUTE;
        notify.combo = combo_;
        notify.text = FromQString(combo_->currentText());
        notify.ctrlDown = (key->modifiers() & Qt::ControlModifier) != 0;
        LRESULT result = 0;
        target_->RouteNotify(notify, result);
        // Returning true consumes the press, so neither the combo nor its line edit acts on that
        // Enter.
        return true;
    }

private:
    QComboBox* combo_;
    UINT id_;
    CCmdTarget* target_;
};

} // namespace

CommandBars::CommandBars(QWidget* owner, CCmdTarget* target)
    : QObject(owner), owner_(owner), target_(target) {}

// A lookup only: unlike Action it never creates, and it gives null for an id that has no action
// yet.
QAction* CommandBars::FindAction(UINT id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

// On a miss the command's data is read from the tables and the new action is cached, so every
// later call for the id returns this same object.
QAction* CommandBars::Action(UINT id) {
    if (QAction* existing = FindAction(id)) {
        return existing;
    }
    const CommandTables& tables = CommandTables::Instance();
    auto* action = new QAction(owner_);
    // The decimal id as object name is how UpdateMenu finds the command of a menu entry again.
    action->setObjectName(QString::number(id));
    const QString strings = QString::fromUtf8(tables.String(id));
    // The string is split at its first newline: "Open\nOpen file" gives the prompt "Open" and the
    // tip "Open file"; with no newline the whole string is the prompt and the tip stays empty.
    const qsizetype newline = strings.indexOf(u'\n');
    const QString prompt = newline < 0 ? strings : strings.left(newline);
    const QString tip = newline < 0 ? QString() : strings.mid(newline + 1);
    const char* menuText = tables.MenuText(id);
    // The menu table's text wins; without one the tip is used, and without a tip the prompt.
    action->setText(menuText != nullptr ? QString::fromUtf8(menuText)
                                        : (tip.isEmpty() ? prompt : tip));
    action->setStatusTip(prompt);
    action->setToolTip(tip.isEmpty() ? action->text() : tip);
    if (!tip.isEmpty()) {
        // A toolbar button without an image shows the short tip, not the menu text with its
        // shortcut.
        action->setIconText(tip);
    }
    if (const char* icon = tables.IconName(id)) {
        // A button with an image shows the image alone; its text is the tool tip.
        const QString name = QString::fromUtf8(icon);
        // A name starting with ':' is loaded as a Qt resource path; any other name is looked up in
        // the icon theme.
        action->setIcon(name.startsWith(u':') ? QIcon(name) : QIcon::fromTheme(name));
    }
    if (const char* keys = tables.Shortcut(id)) {
        action->setShortcut(QKeySequence(QString::fromUtf8(keys), QKeySequence::PortableText));
        // Shortcuts work wherever the focus is in the window, not only while a menu shows them.
        owner_->addAction(action);
    }
    // Triggering goes through Execute and not straight to the route, so a shortcut pressed after
    // the state changed still finds the command disabled.
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    actions_[id] = action;
    return action;
}

// item is advanced through a reference, so the recursive call for a popup uses up that popup's
// lines up to its End, and the caller goes on after it. For example, [Popup "File", Command 1,
// End, Command 2] puts 1 in File and 2 in menu; an End at the top level stops the whole walk.
void CommandBars::AddMenuItems(QMenu* menu, std::span<const MenuItem>::iterator& item,
                               std::span<const MenuItem>::iterator end) {
    while (item != end) {
        const MenuItem& entry = *item++;
        switch (entry.kind) {
        case MenuItem::Command:
            menu->addAction(Action(entry.id));
            break;
        case MenuItem::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Popup: {
            QMenu* popup = menu->addMenu(QString::fromUtf8(entry.text));
            // Each popup refreshes its own actions just before it opens.
            connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenu(popup); });
            AddMenuItems(popup, item, end);
            break;
        }
        case MenuItem::End:
            return;
        }
    }
}

// Menus are cached by table id, so a menu shared by the menu bar and a split button is one QMenu.
QMenu* CommandBars::Menu(UINT menuId) {
    if (const auto found = menus_.find(menuId); found != menus_.end()) {
        return found->second;
    }
    std::span<const MenuItem> items = CommandTables::Instance().Menu(menuId);
    // Nothing is cached for a missing table, so each later call looks it up again.
    if (items.empty()) {
        return nullptr;
    }
    auto* menu = new QMenu(owner_);
    menu->setObjectName(QString::number(menuId));
    // The top menu refreshes itself here; its popups are connected in AddMenuItems.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    auto item = items.begin();
    AddMenuItems(menu, item, items.end());
    menus_[menuId] = menu;
    return menu;
}

bool CommandBars::SetMenuBar(UINT menuId) {
    // Asking again for the menu already shown changes nothing.
    if (menuId == menuBarId_) {
        return true;
    }
    auto* window = qobject_cast<QMainWindow*>(owner_);
    QMenu* menu = Menu(menuId);
    if (window == nullptr || menu == nullptr) {
        return false;
    }
    // The bar shows the menu's popups side by side; the popups stay owned by the menu.
    QMenuBar* bar = window->menuBar();
    // The previous menu's popups are taken off the bar first, so two menus never show together.
    bar->clear();
    for (QAction* action : menu->actions()) {
        bar->addAction(action);
    }
    menuBarId_ = menuId;
    return true;
}

// The combo is parented to the toolbar and recorded by command id for Combo; a second combo with
// the same id replaces the first in the map.
QComboBox* CommandBars::MakeCombo(UINT id, int width, QToolBar* toolBar) {
    auto* combo = new QComboBox(toolBar);
    combo->setObjectName(QString::number(id));
    combo->setEditable(true);
    // The program fills the list itself; Enter only reports the text.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFixedWidth(width);
    // The keys reach the combo box, the focus proxy of its line edit, which hands them to the line
    // edit without the application's filters; sent to the line edit they reach it directly.
    auto* enter = new ComboEnterFilter(combo, id, target_);
    combo->installEventFilter(enter);
    combo->lineEdit()->installEventFilter(enter);
    combos_[id] = combo;
    return combo;
}

// Each call builds a new toolbar in the table's order; toolbars are not cached, only the actions,
// menus and combos on them.
QToolBar* CommandBars::AddToolBar(UINT toolBarId, const CString& caption, Qt::ToolBarArea area) {
    auto* window = qobject_cast<QMainWindow*>(owner_);
    std::span<const ToolBarItem> items = CommandTables::Instance().ToolBar(toolBarId);
    if (window == nullptr || items.empty()) {
        return nullptr;
    }
    auto* toolBar = new QToolBar(ToQString(caption), window);
    toolBar->setObjectName(QString::number(toolBarId));
    for (const ToolBarItem& item : items) {
        switch (item.kind) {
        case ToolBarItem::Button:
            toolBar->addAction(Action(item.id));
            break;
        case ToolBarItem::Separator:
            toolBar->addSeparator();
            break;
        // The button's main part triggers the command's action, and its arrow opens the menu of
        // table menuId.
        case ToolBarItem::SplitButton: {
            auto* button = new QToolButton(toolBar);
            button->setObjectName(QString::number(item.id));
            button->setDefaultAction(Action(item.id));
            button->setMenu(Menu(item.menuId));
            button->setPopupMode(QToolButton::MenuButtonPopup);
            toolBar->addWidget(button);
            break;
        }
        case ToolBarItem::Combo:
            toolBar->addWidget(MakeCombo(item.id, item.width, toolBar));
            break;
        }
    }
    window->addToolBar(area, toolBar);
    return toolBar;
}

QComboBox* CommandBars::Combo(UINT id) const {
    const auto found = combos_.find(id);
    return found == combos_.end() ? nullptr : found->second;
}

// Only the state fields the handler set are applied, and only where they differ from the action.
// The result is 1 when anything changed and 0 otherwise, so the passes count actions, not
// properties.
int CommandBars::UpdateAction(UINT id, QAction* action) {
    CCmdUI state(id);
    state.DoUpdate(target_, true);
    int changed = 0;
    if (state.enabled && action->isEnabled() != *state.enabled) {
        action->setEnabled(*state.enabled);
        changed = 1;
    }
    if (state.check || state.radio) {
        // A radio state wins over a check state; any nonzero check, such as 2, counts as checked.
        const bool checked = state.radio ? *state.radio : *state.check != 0;
        if (state.radio && action->actionGroup() == nullptr) {
            // A group of its own draws the radio mark; the handlers decide which item is on.
            auto* group = new QActionGroup(action);
            // ExclusiveOptional lets the group's single action be unchecked again when the handler
            // says so.
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            group->addAction(action);
            changed = 1;
        }
        if (!action->isCheckable()) {
            action->setCheckable(true);
            changed = 1;
        }
        if (action->isChecked() != checked) {
            action->setChecked(checked);
            changed = 1;
        }
    }
    if (state.text) {
        const QString text = ToQString(*state.text);
        if (action->text() != text) {
            action->setText(text);
            changed = 1;
        }
    }
    return changed;
}

// Walks every action made so far, whether or not any menu or toolbar currently shows it.
int CommandBars::UpdateActions() {
    int changed = 0;
    for (const auto& [id, action] : actions_) {
        changed += UpdateAction(id, action);
    }
    return changed;
}

int CommandBars::UpdateMenu(QMenu* menu) {
    int changed = 0;
    for (QAction* action : menu->actions()) {
        bool isNumber = false;
        const UINT id = action->objectName().toUInt(&isNumber);
        // Entries that are not cached command actions, such as separators and popup entries, fail
        // one of these two checks and are skipped.
        if (isNumber && FindAction(id) == action) {
            changed += UpdateAction(id, action);
        }
    }
    return changed;
}

void CommandBars::Execute(UINT id) {
    // An id that has no action is routed without any state check.
    QAction* action = FindAction(id);
    if (action != nullptr) {
        UpdateAction(id, action);
        if (!action->isEnabled()) {
            return;
        }
    }
    target_->RouteCommand(id);
}
