/*
 * Puts a BarCustomization onto the window's Qt toolbars and actions, and keeps it in the
 * application profile. Restore reads the profile text through BarCustomization::Load and applies
 * it, or keeps the bars the tables built. Customize opens the sheet on a copy of the current
 * state, then applies and saves that copy on OK. Apply first stores the customisation in current_,
 * then rebuilds each listed toolbar and sets the icon size, the tooltip filter and the shortcuts,
 * all read from current_. After that, eventFilter keeps shaping tooltips from the same current_.
 */
#include "shell/bars/CustomBars.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/WinApp.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/text/WidgetText.h"
#include "shell/bars/CustomizeSheet.h"

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

namespace {

// Where the customisation is kept: beside the bars' layout.
constexpr const char* kSection = "CommandBars";
constexpr const char* kEntry = "Customization";
// Edge in pixels of large icons; small icons follow the style's toolbar metric instead.
constexpr int kLargeIconPixels = 32;

// The drop-down of a button: its commands, 0 for a separator.
QMenu* MakeMenu(CommandBars& bars, const std::vector<UINT>& commands, QWidget* parent) {
    // The menu is a child of parent, so it is deleted with the tool button. The actions it lists
    // are the shared ones from bars.Action, and the menu does not own them.
    auto* menu = new QMenu(parent);
    for (UINT id : commands) {
        if (id == 0) {
            menu->addSeparator();
        } else {
            menu->addAction(bars.Action(id));
        }
    }
    // The lambda holds bars by reference, so the CommandBars must outlive every menu made here.
    // Each time the menu is about to open, bars is handed the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&bars, menu] { bars.UpdateMenu(menu); });
    return menu;
}

// The menu text of a command without the shortcut the table wrote after a tab, which a changed
// shortcut would contradict; Qt then shows the action's own shortcut.
QString MenuTextWithoutShortcut(const QString& text) {
    // For example, "&New\tCtrl+N" gives "&New". A text with no tab comes back whole.
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

} // namespace

CustomBars::CustomBars(QMainWindow& window, CommandBars& bars, std::vector<UINT> toolBarIds)
    : QObject(&window), window_(window), bars_(bars), current_(toolBarIds) {}

QToolBar* CustomBars::FindToolBar(UINT id) const {
    // Bars are found by an object name equal to the decimal id, for example 128 as "128", and only
    // among the window's direct children. A bar named otherwise gives null, and callers skip it.
    return window_.findChild<QToolBar*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CustomBars::Restore() {
    CWinApp* app = AfxGetApp();
    std::vector<unsigned char> bytes;
    BarCustomization saved(current_.ToolBarIds());
    // Any of the three failures (no application, no profile entry, text that Load rejects) leaves
    // the buttons untouched. Options and shortcuts are still set from current_.
    if (app == nullptr || !app->GetProfileBinary(kSection, kEntry, bytes) ||
        !saved.Load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        // The bars stay as the tables built them.
        ApplyOptionsAndShortcuts();
        return;
    }
    Apply(saved);
}

bool CustomBars::Save() const {
    CWinApp* app = AfxGetApp();
    const std::string text = current_.Save();
    // The text is stored as raw bytes with no terminator, so Restore rebuilds it from the byte
    // count. The answer is false when there is no application object.
    return app != nullptr && app->WriteProfileBinary(kSection, kEntry, text.data(), text.size());
}

void CustomBars::Customize() {
    std::vector<CustomizeToolBar> toolBars;
    // The sheet is offered only the listed bars that really exist, each captioned with its window
    // title.
    for (UINT id : current_.ToolBarIds()) {
        if (QToolBar* toolBar = FindToolBar(id)) {
            toolBars.push_back({id, FromQString(toolBar->windowTitle())});
        }
    }
    // The sheet edits its own copy built from current_, so Cancel leaves the bars and current_
    // untouched. The result of Save is not checked.
    CCustomizeSheet sheet(current_, std::move(toolBars), &window_);
    if (sheet.DoModal() != IDOK) {
        return;
    }
    Apply(sheet.m_custom);
    Save();
}

void CustomBars::Apply(const BarCustomization& custom) {
    // current_ must be assigned first: the button lists come from it and stay valid through the
    // loop, and ApplyOptionsAndShortcuts reads its options.
    current_ = custom;
    for (UINT id : current_.ToolBarIds()) {
        QToolBar* toolBar = FindToolBar(id);
        const std::vector<BarButton>* buttons = current_.ToolBar(id);
        if (toolBar != nullptr && buttons != nullptr) {
            RebuildToolBar(*toolBar, *buttons);
        }
    }
    ApplyOptionsAndShortcuts();
}

void CustomBars::ApplyOptionsAndShortcuts() {
    const int normal = window_.style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    const int pixels = current_.options.largeIcons ? kLargeIconPixels : normal;
    for (UINT id : current_.ToolBarIds()) {
        QToolBar* toolBar = FindToolBar(id);
        if (toolBar == nullptr) {
            continue;
        }
        toolBar->setIconSize(QSize(pixels, pixels));
        // Every widget standing for an action on the bar gets this object as its filter, so
        // eventFilter sees its tooltip events. Rebuilt bars hold new widgets, which is why this
        // runs after every Apply.
        for (QAction* action : toolBar->actions()) {
            if (QWidget* widget = toolBar->widgetForAction(action)) {
                widget->installEventFilter(this);
            }
        }
    }
    ApplyShortcuts();
}

void CustomBars::RebuildToolBar(QToolBar& toolBar, const std::vector<BarButton>& buttons) {
    // The combo boxes live on, hidden while off the bar (the frame keeps and fills them);
    // separators and buttons made for the bar go with their actions.
    std::map<UINT, QAction*> combos;
    // actions() returns a list by value, so removing actions while looping is fine. Actions
    // parented elsewhere are only taken off the bar.
    for (QAction* action : toolBar.actions()) {
        toolBar.removeAction(action);
        auto* widgetAction = qobject_cast<QWidgetAction*>(action);
        bool isNumber = false;
        const UINT id = widgetAction != nullptr && widgetAction->defaultWidget() != nullptr
                            ? widgetAction->defaultWidget()->objectName().toUInt(&isNumber)
                            : 0;
        // The pointer check tells a real combo box apart from a split button. A split button is
        // also added as a widget named by its id, but it is not the box that bars_ holds.
        if (isNumber && static_cast<QWidget*>(bars_.Combo(id)) == widgetAction->defaultWidget()) {
            combos[id] = action;
        } else if (action->parent() == &toolBar) {
            delete action;
        }
    }
    for (const BarButton& button : buttons) {
        switch (button.kind) {
        case BarButton::Command:
            toolBar.addAction(bars_.Action(button.id));
            break;
        case BarButton::Separator:
            toolBar.addSeparator();
            break;
        case BarButton::Combo:
            // Only a box that sat on this bar before the rebuild can be put back. Erasing it from
            // the map stops a second Combo entry for the same id from adding it again.
            if (const auto found = combos.find(button.id); found != combos.end()) {
                toolBar.addAction(found->second);
                // Taken off the bar, the box was hidden; the bar does not show it again.
                qobject_cast<QWidgetAction*>(found->second)->defaultWidget()->show();
                combos.erase(found);
            }
            break;
        case BarButton::SplitButton:
        case BarButton::DropDown: {
            auto* tool = new QToolButton(&toolBar);
            if (button.kind == BarButton::SplitButton) {
                // The numeric name is what the check in the first loop compares against the
                // frame's combo box.
                tool->setObjectName(QString::number(button.id));
                tool->setDefaultAction(bars_.Action(button.id));
                // With MenuButtonPopup, the button runs the command and only the arrow opens the
                // menu. With InstantPopup, any click opens the menu.
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            } else {
                tool->setText(ToQString(button.caption));
                tool->setPopupMode(QToolButton::InstantPopup);
            }
            tool->setMenu(MakeMenu(bars_, button.menu, tool));
            toolBar.addWidget(tool);
            break;
        }
        }
    }
}

void CustomBars::ApplyShortcuts() {
    const CommandTables& tables = CommandTables::Instance();
    std::vector<UINT> ids;
    // A command can appear in both lists. That is harmless: an equal shortcut is not set again,
    // and a widget does not hold the same action twice.
    for (const auto& [id, keys] : tables.Shortcuts()) {
        ids.push_back(id);
    }
    for (const auto& [id, keys] : current_.ChangedShortcuts()) {
        ids.push_back(id);
    }
    for (UINT id : ids) {
        QAction* action = bars_.Action(id);
        // An empty string from ShortcutOf gives an empty sequence, which clears the action's
        // shortcut.
        const QKeySequence keys(QString::fromStdString(current_.ShortcutOf(id)),
                                QKeySequence::PortableText);
        if (action->shortcut() != keys) {
            action->setShortcut(keys);
        }
        // Shortcuts work wherever the focus is in the window.
        window_.addAction(action);
        const char* menuText = tables.MenuText(id);
        if (menuText != nullptr) {
            const QString text = QString::fromUtf8(menuText);
            action->setText(current_.ChangedShortcuts().contains(id) ? MenuTextWithoutShortcut(text)
                                                                     : text);
        }
    }
}

// Returning true consumes the event, so Qt shows no tooltip of its own. When tooltips are off,
// that keeps every button silent.
bool CustomBars::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QObject::eventFilter(watched, event);
    }
    if (!current_.options.toolTips) {
        QToolTip::hideText();
        return true;
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    // Combo boxes, drop-down buttons without a default action, and commands with no shortcut keep
    // Qt's normal tooltip.
    if (!current_.options.shortcutsInToolTips || button == nullptr ||
        button->defaultAction() == nullptr || button->defaultAction()->shortcut().isEmpty()) {
        return QObject::eventFilter(watched, event);
    }
    const QAction* action = button->defaultAction();
    // For example, tooltip "New" with Ctrl+N gives "New (Ctrl+N)", the keys written in the
    // platform's native form.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       action->toolTip() + QStringLiteral(" (") +
                           action->shortcut().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"),
                       button);
    return true;
}
