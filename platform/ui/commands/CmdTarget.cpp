/*
 * Implements the command table and the update state. OnCmdMsg dispatches by kind. For commands,
 * probes and updates it tries exact ids before ranges; notifications are scanned in the order they
 * were added. The route helpers only build a message for it. CCmdUI records what an update handler
 * set, and DoUpdate falls back to a probe when no handler decided the enabled state.
 */
#include "platform/ui/commands/CmdTarget.h"

#include <utility>

bool CCmdTarget::OnCmdMsg(CommandMessage& message) {
    switch (message.kind) {
    case CommandMessage::Kind::Command: {
        // Exact ids win over ranges; among ranges the first added one covering the id wins, so a
        // range 10 to 20 added before 15 to 30 takes id 16.
        if (auto found = commands_.find(message.id); found != commands_.end()) {
            // A copy: the handler may replace this object's table or destroy the object.
            CommandHandler handler = found->second;
            handler();
            return true;
        }
        for (const Range& range : ranges_) {
            // Ranges added by MapUpdateRange have no command handler and are skipped here.
            if (range.command && message.id >= range.first && message.id <= range.last) {
                RangeHandler handler = range.command;
                handler(message.id);
                return true;
            }
        }
        return false;
    }
    case CommandMessage::Kind::Probe:
        if (commands_.contains(message.id)) {
            return true;
        }
        for (const Range& range : ranges_) {
            if (range.command && message.id >= range.first && message.id <= range.last) {
                return true;
            }
        }
        return false;
    case CommandMessage::Kind::Update:
        if (auto found = updates_.find(message.id); found != updates_.end()) {
            found->second(message.cmdUI);
            return true;
        }
        // Only update handlers count here, so a command that has just a command handler returns
        // false.
        for (const Range& range : ranges_) {
            if (range.update && message.id >= range.first && message.id <= range.last) {
                range.update(message.cmdUI);
                return true;
            }
        }
        return false;
    case CommandMessage::Kind::Notify:
        for (const Notification& entry : notifications_) {
            // Both code and id must match. A handler that returns false lets later entries with
            // the same pair try, as with several MapNotifyOf handlers of different payload types.
            if (entry.code == message.notify->code && entry.id == message.notify->idFrom) {
                NotifyHandler handler = entry.handler;
                if (handler(*message.notify, *message.result)) {
                    return true;
                }
            }
        }
        return false;
    }
    return false;
}

bool CCmdTarget::RouteCommand(UINT id) {
    CommandMessage message{.kind = CommandMessage::Kind::Command, .id = id};
    return OnCmdMsg(message);
}

bool CCmdTarget::RouteNotify(const NMHDR& notify, LRESULT& result) {
    CommandMessage message{.kind = CommandMessage::Kind::Notify,
                           .id = notify.idFrom,
                           .notify = &notify,
                           .result = &result};
    return OnCmdMsg(message);
}

bool CCmdTarget::HasCommandHandler(UINT id) {
    CommandMessage message{.kind = CommandMessage::Kind::Probe, .id = id};
    return OnCmdMsg(message);
}

void CCmdTarget::MapCommand(UINT id, CommandHandler handler) {
    // Mapping an id again replaces its handler, while ranges and notifications accumulate.
    commands_[id] = std::move(handler);
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, RangeHandler handler) {
    ranges_.push_back({first, last, std::move(handler), {}});
}

void CCmdTarget::MapUpdate(UINT id, UpdateHandler handler) {
    updates_[id] = std::move(handler);
}

void CCmdTarget::MapUpdateRange(UINT first, UINT last, UpdateHandler handler) {
    ranges_.push_back({first, last, {}, std::move(handler)});
}

void CCmdTarget::MapNotify(int code, UINT id, NotifyHandler handler) {
    notifications_.push_back({code, id, std::move(handler)});
}

void CCmdUI::Enable(bool on) {
    enabled = on;
    // Marks that a handler decided the enabled state, even when it set the same value as before.
    enableChanged_ = true;
}

void CCmdUI::SetCheck(int checkState) {
    check = checkState;
}

void CCmdUI::SetRadio(bool on) {
    radio = on;
}

void CCmdUI::SetText(const CString& newText) {
    text = newText;
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
    // Reset so that only an Enable call made during this update counts.
    enableChanged_ = false;
    CommandMessage update{.kind = CommandMessage::Kind::Update, .id = m_nID, .cmdUI = this};
    const bool handled = target->OnCmdMsg(update);
    if (disableIfNoHandler && !enableChanged_) {
        // Probes the same target: the command is enabled exactly when a command handler exists.
        Enable(target->HasCommandHandler(m_nID));
    }
    return handled;
}
