#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/app/TrayHost.h"
#include "platform/ui/commands/CmdTarget.h"

#include <memory>

#include <QIcon>

class CommandBars;

// The look-up program's icon in the desktop's tray: shows the tray menu (the menu resource of the
// icon's id) on the context request, runs that menu's first command on a double click, and puts
// the icon back when a tray comes back. The menu is built and its commands are routed by the
// owner's CommandBars, so its check marks come from the owner's update handlers.
//
// The icon asked for is kept apart from the icon the host holds: a failed add or change forgets
// the held one (the next SetIcon adds again), while the asked-for icon stays until it is removed;
// the host shows it again when a tray comes back.
class CTrayIcon {
public:
    // Loads the string of that id as the tip (empty when there is none).
    CTrayIcon(UINT id, std::unique_ptr<TrayHost> host);
    ~CTrayIcon(); // removes the icon
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // The owner's commands (null: none); the host's reports reach this object from now on.
    void SetNotificationWnd(CommandBars* commands);
    // With an id: the string of that id becomes the tip and the icon of that id is shown. Id 0
    // removes the icon.
    bool SetIconResource(UINT id);
    // Shows (add or change) or, with a null icon, removes the icon; tip null keeps the tip. The
    // tip is cut to kMaxTipBytes on a character boundary. Returns the host's answer; removing
    // when no icon is held does nothing and is true.
    bool SetIcon(const QIcon& icon, const CString* tip);

    // Whether hiding the owner leaves the user a way back: an icon is asked for and a tray exists
    // at this moment.
    bool CanHideToTray() const;

    // Context opens the menu right-aligned at the cursor, DoubleClick runs its first command;
    // 1 when one of them ran, 0 for the other reasons and without the menu.
    int OnTrayNotification(TrayActivation reason);
    // The tray came back: the icon asked for is added again with the same tip.
    int OnTaskbarCreated();

    TrayHost& Host() { return *m_pHost; }
    const CString& GetTip() const { return m_strTip; }

    // The tip's limit: the desktop platform's 128-byte field with its terminating NUL.
    static constexpr int kMaxTipBytes = 127;

private:
    UINT m_nId;
    std::unique_ptr<TrayHost> m_pHost;
    CommandBars* m_pCommands = nullptr;
    CString m_strTip;
    QIcon m_hIcon;     // held by the host; null when none
    QIcon m_requested; // asked for by the owner; null after a removal
};
