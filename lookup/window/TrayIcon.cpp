/*
 * Keeps the program's icon in the desktop tray through a TrayHost: adds, changes or removes it,
 * shows the owner's tray menu, and adds it again when a tray returns. m_hIcon follows what the
 * host holds and m_requested what the owner asked for; a failed host call clears only the first,
 * so the next SetIcon adds again and OnTaskbarCreated can restore the second. Host reports reach
 * this object only after SetNotificationWnd.
 */
#include "lookup/window/TrayIcon.h"

#include "lookup/app/LookupResources.h"
#include "lookup/core/MenuTracking.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/text/WidgetText.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

CString StringResource(UINT id) {
    const char* text = CommandTables::Instance().String(id);
    // A missing string gives an empty tip instead of converting a null pointer.
    return text == nullptr ? CString() : Cp936Text(text);
}

} // namespace

CTrayIcon::CTrayIcon(UINT id, std::unique_ptr<TrayHost> host)
    : m_nId(id), m_pHost(std::move(host)), m_strTip(StringResource(id)) {}

CTrayIcon::~CTrayIcon() {
    SetIcon(QIcon(), nullptr);
    // Both handlers capture this, so they are cleared before the object goes away.
    m_pHost->SetActivationHandler({});
    m_pHost->SetTrayBackHandler({});
}

void CTrayIcon::SetNotificationWnd(CommandBars* commands) {
    m_pCommands = commands;
    m_pHost->SetActivationHandler([this](TrayActivation reason) { OnTrayNotification(reason); });
    m_pHost->SetTrayBackHandler([this] { OnTaskbarCreated(); });
}

bool CTrayIcon::SetIconResource(UINT id) {
    if (id == 0) {
        return SetIcon(QIcon(), nullptr);
    }
    const CString tip = StringResource(id);
    m_strTip.Empty();
    return SetIcon(LoadLookupIcon(id), &tip);
}

bool CTrayIcon::SetIcon(const QIcon& icon, const CString* tip) {
    enum class Operation { Add, Modify, Remove } operation;
    if (!icon.isNull()) {
        // The host gets Add when it holds nothing yet, else Modify.
        operation = m_hIcon.isNull() ? Operation::Add : Operation::Modify;
        m_hIcon = icon;
        m_requested = icon;
    } else {
        m_requested = QIcon();
        if (m_hIcon.isNull()) {
            // Nothing is held, so there is nothing to remove and no host call is made.
            return true;
        }
        operation = Operation::Remove;
    }
    if (tip != nullptr) {
        m_strTip = tip->Left(kMaxTipBytes);
    }
    bool done = false;
    switch (operation) {
    case Operation::Add:
        done = m_pHost->Add(icon, ToQString(m_strTip));
        break;
    case Operation::Modify:
        done = m_pHost->Modify(icon, ToQString(m_strTip));
        break;
    case Operation::Remove:
        done = m_pHost->Remove();
        break;
    }
    if (operation == Operation::Remove || !done) {
        m_hIcon = QIcon();
    }
    return done;
}

bool CTrayIcon::CanHideToTray() const {
    return !m_requested.isNull() && m_pHost->IsAvailable();
}

int CTrayIcon::OnTrayNotification(TrayActivation reason) {
    if (reason != TrayActivation::Context && reason != TrayActivation::DoubleClick) {
        return 0;
    }
    QMenu* menu = m_pCommands != nullptr ? m_pCommands->Menu(m_nId) : nullptr;
    if (menu == nullptr || menu->actions().isEmpty()) {
        return 0;
    }
    QAction* first = menu->actions().first();
    if (reason == TrayActivation::DoubleClick) {
        bool isNumber = false;
        // The first action's object name holds its command id; a name that is not a number runs
        // nothing yet still counts as handled.
        const UINT id = first->objectName().toUInt(&isNumber);
        if (isNumber) {
            m_pCommands->Execute(id);
        }
        return 1;
    }
    menu->setDefaultAction(first);
    // Right-aligned at the cursor: the menu's right edge at the cursor's x. The chosen action
    // runs its command through the owner's CommandBars as the menu closes.
    const QPoint cursor = QCursor::pos();
    // Example: cursor x 500 and a menu hint 200 wide put the menu's left edge at 300.
    const QPoint topLeft(cursor.x() - menu->sizeHint().width(), cursor.y());
    const MenuTrackingScope tracking;
    menu->exec(topLeft);
    return 1;
}

int CTrayIcon::OnTaskbarCreated() {
    if (!m_requested.isNull()) {
        // Clearing the held icon makes SetIcon take the Add branch for the new tray, with the tip
        // kept.
        m_hIcon = QIcon();
        SetIcon(QIcon(m_requested), nullptr);
    }
    return 0;
}
