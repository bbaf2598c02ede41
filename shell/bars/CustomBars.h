#pragma once

#include "shell/bars/BarCustomization.h"

#include <QObject>

class CommandBars;
class QMainWindow;
class QToolBar;

// The user's customisation of a main window's command bars: restored from the profile
// ("CommandBars") when the bars exist, put onto the toolbars (buttons, drop-downs, icon size),
// the commands' shortcuts and the tooltips, and changed through the customise sheet, whose OK
// saves it at once.
class CustomBars : public QObject {
public:
    CustomBars(QMainWindow& window, CommandBars& bars, std::vector<UINT> toolBarIds);

    // Reads the saved customisation and puts it on the bars; nothing changes without one.
    void Restore();
    // Runs the customise sheet; OK puts its changes on the bars and saves them.
    void Customize();
    // Puts custom on the bars (and keeps it as the current one).
    void Apply(const BarCustomization& custom);
    const BarCustomization& Current() const { return current_; }

protected:
    // Tooltips of the toolbars' buttons, as the options say.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* FindToolBar(UINT id) const;
    void RebuildToolBar(QToolBar& toolBar, const std::vector<BarButton>& buttons);
    void ApplyOptionsAndShortcuts();
    void ApplyShortcuts();
    bool Save() const;

    QMainWindow& window_;
    CommandBars& bars_;
    BarCustomization current_;
};
