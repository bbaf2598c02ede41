#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"
#include "platform/ui/commands/CommandTables.h"

#include <map>
#include <span>

#include <QObject>

class QAction;
class QComboBox;
class QWidget;
class QMenu;
class QToolBar;

// Enter in an editable combo box of a toolbar; the notification's payload is NMCOMBOEXECUTE.
inline constexpr int CBN_EXECUTE = 100;

struct NMCOMBOEXECUTE : NMHDR {
    QComboBox* combo = nullptr;
    CString text;          // the combo's edit text
    bool ctrlDown = false; // Enter was pressed with Ctrl
};

// The commands of a window as actions: one QAction per command id (text from the menu tables,
// else the tool tip; status tip and tool tip from the command string; shortcut from the
// accelerators), and the menus built from the tables over them; a main window also gets its menu
// bar and toolbars from them. A triggered action and a combo's Enter go to the target's command
// route; update passes ask the same route.
class CommandBars : public QObject {
public:
    // owner: the window whose actions and menus these are (their parent); a main dialog or a main
    // window.
    CommandBars(QWidget* owner, CCmdTarget* target);

    // The action of a command, made on first use.
    QAction* Action(UINT id);
    QAction* FindAction(UINT id) const;
    // The menu of table menuId, built on first use; null when there is no such table.
    QMenu* Menu(UINT menuId);
    // Shows the popups of table menuId in the main window's menu bar; false when there is no
    // table or the owner is no main window.
    bool SetMenuBar(UINT menuId);
    // A toolbar of the main window built from table toolBarId (its objectName is the id); null
    // when there is no table or the owner is no main window.
    QToolBar* AddToolBar(UINT toolBarId, const CString& caption,
                         Qt::ToolBarArea area = Qt::TopToolBarArea);
    // The combo box of command id on a toolbar, or null.
    QComboBox* Combo(UINT id) const;

    // The update pass: every action takes the state its update handler gives (an id that no
    // target handles is disabled). Changes only what differs; returns how many actions changed.
    int UpdateActions();
    // The pass for the actions of one menu, run before it shows.
    int UpdateMenu(QMenu* menu);
    // Runs the command when it is still enabled (its state is asked afresh first).
    void Execute(UINT id);

private:
    int UpdateAction(UINT id, QAction* action);
    void AddMenuItems(QMenu* menu, std::span<const MenuItem>::iterator& item,
                      std::span<const MenuItem>::iterator end);
    QComboBox* MakeCombo(UINT id, int width, QToolBar* toolBar);

    QWidget* owner_;
    CCmdTarget* target_;
    std::map<UINT, QAction*> actions_;
    std::map<UINT, QMenu*> menus_;
    std::map<UINT, QComboBox*> combos_;
    UINT menuBarId_ = 0;
};
