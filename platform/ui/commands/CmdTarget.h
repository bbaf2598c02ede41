#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// Commands by numeric id, the way the programs' menus, toolbars and controls reach their handlers.
// Qt-free: the actions of the widget layer only call into it.

using UINT = unsigned int;
using LRESULT = std::intptr_t;

// A notification from a control: its id and notification code; payloads are derived structures
// (a list's item change, a toolbar combo's Enter), which a handler takes by their own type.
struct NMHDR {
    virtual ~NMHDR() = default;
    UINT idFrom = 0;
    int code = 0;
};

class CCmdUI;

// One message that travels along the command route.
struct CommandMessage {
    enum class Kind {
        Command, // run the command's handler
        Update,  // run the command's update handler on cmdUI
        Probe,   // only answer whether a command handler exists
        Notify,  // run the handler of notification notify
    };
    Kind kind = Kind::Command;
    UINT id = 0;
    CCmdUI* cmdUI = nullptr;
    const NMHDR* notify = nullptr;
    LRESULT* result = nullptr;
};

// The base of everything that handles commands: views, documents, templates, frames and the
// application. Each object fills its own handler table in its constructor (by id, by id range,
// update handlers, notifications); OnCmdMsg looks a message up in it. Classes that pass commands
// on to others (a view to its document, a frame to its active view) override OnCmdMsg.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Handles the message with this object's own table; true when a handler took it (for Probe:
    // when a command handler exists).
    virtual bool OnCmdMsg(CommandMessage& message);

    // Convenience forms of OnCmdMsg.
    bool RouteCommand(UINT id);
    bool RouteNotify(const NMHDR& notify, LRESULT& result);
    bool HasCommandHandler(UINT id);

protected:
    using CommandHandler = std::function<void()>;
    using RangeHandler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI* cmdUI)>;
    // Returns true when it handled the notification; result is what the control gets back.
    using NotifyHandler = std::function<bool(const NMHDR& notify, LRESULT& result)>;

    void MapCommand(UINT id, CommandHandler handler);
    void MapCommandRange(UINT first, UINT last, RangeHandler handler);
    void MapUpdate(UINT id, UpdateHandler handler);
    void MapUpdateRange(UINT first, UINT last, UpdateHandler handler);
    void MapNotify(int code, UINT id, NotifyHandler handler);

    // Member-function forms: MapCommand(32796, &CChildFrame::OnAnalyseWords).
    template <class T>
    void MapCommand(UINT id, void (T::*handler)()) {
        MapCommand(id, [this, handler] { (static_cast<T*>(this)->*handler)(); });
    }
    template <class T>
    void MapCommandRange(UINT first, UINT last, void (T::*handler)(UINT)) {
        MapCommandRange(first, last,
                        [this, handler](UINT id) { (static_cast<T*>(this)->*handler)(id); });
    }
    template <class T>
    void MapUpdate(UINT id, void (T::*handler)(CCmdUI*)) {
        MapUpdate(id, [this, handler](CCmdUI* cmdUI) { (static_cast<T*>(this)->*handler)(cmdUI); });
    }
    template <class T>
    void MapUpdateRange(UINT first, UINT last, void (T::*handler)(CCmdUI*)) {
        MapUpdateRange(first, last, [this, handler](CCmdUI* cmdUI) {
            (static_cast<T*>(this)->*handler)(cmdUI);
        });
    }
    // A handler of one notification structure: MapNotify<NMITEMCHANGE>(code, id, handler); a
    // notification of another structure with the same code and id does not reach it.
    template <class Payload>
    void MapNotifyOf(int code, UINT id, std::function<bool(const Payload&, LRESULT&)> handler) {
        MapNotify(code, id, [handler](const NMHDR& notify, LRESULT& result) {
            const auto* payload = dynamic_cast<const Payload*>(&notify);
            return payload != nullptr && handler(*payload, result);
        });
    }

private:
    struct Range {
        UINT first;
        UINT last;
        RangeHandler command;
        UpdateHandler update;
    };
    struct Notification {
        int code;
        UINT id;
        NotifyHandler handler;
    };

    std::unordered_map<UINT, CommandHandler> commands_;
    std::unordered_map<UINT, UpdateHandler> updates_;
    std::vector<Range> ranges_;
    std::vector<Notification> notifications_;
};

// The state an update handler gives a command: enabled, check mark (0 clear, 1 checked,
// 2 indeterminate), radio mark, text. Only what a handler set is applied; the rest stays.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(bool on = true);
    virtual void SetText(const CString& text);

    // Routes the update to target; when no update handler decided the enabled state and
    // disableIfNoHandler is set, the command is enabled exactly when some target handles it.
    // Returns whether an update handler ran.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

    const UINT m_nID;
    std::optional<bool> enabled;
    std::optional<int> check;
    std::optional<bool> radio;
    std::optional<CString> text;

private:
    bool enableChanged_ = false;
};

// Command ids of the framework's own commands.
inline constexpr UINT ID_FILE_NEW = 0xE100;           // 57600
inline constexpr UINT ID_FILE_OPEN = 0xE101;          // 57601
inline constexpr UINT ID_FILE_CLOSE = 0xE102;         // 57602
inline constexpr UINT ID_FILE_SAVE = 0xE103;          // 57603
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104;       // 57604
inline constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;     // 57616, first of the recent-file commands
inline constexpr UINT ID_FILE_MRU_LAST = 0xE11F;      // last of the sixteen recent-file commands
inline constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;   // 57606
inline constexpr UINT ID_FILE_PRINT = 0xE107;         // 57607
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109; // 57609
inline constexpr UINT ID_EDIT_COPY = 0xE122;          // 57634
inline constexpr UINT ID_EDIT_CUT = 0xE123;           // 57635
inline constexpr UINT ID_EDIT_FIND = 0xE124;          // 57636
inline constexpr UINT ID_EDIT_PASTE = 0xE125;         // 57637
inline constexpr UINT ID_EDIT_REPEAT = 0xE128;        // 57640
inline constexpr UINT ID_EDIT_REPLACE = 0xE129;       // 57641
inline constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;    // 57642
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;          // 57643
inline constexpr UINT ID_EDIT_REDO = 0xE12C;          // 57644
