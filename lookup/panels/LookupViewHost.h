#pragma once

#include "platform/base/text/String.h"

class QMenu;

// What the result views ask of the look-up window around them; called on the GUI thread.
class LookupViewHost {
public:
    virtual ~LookupViewHost() = default;
    // Speaks the word, interrupting speech in progress.
    virtual void SpeakWord(const CString& word) = 0;
    // Looks the word up as the window's own look-ups do (ignored while a local look-up runs).
    virtual void LookUpWord(const CString& word) = 0;
    // The view's context menu opens only while the main window is visible.
    virtual bool IsMainWindowVisible() const = 0;
    // The program's menu-tracking flag: set while one of its popup menus is open.
    virtual void SetMenuTracking(bool tracking) = 0;
    // Gives a popup menu the program's owner-drawn look before it opens.
    virtual void ConvertMenu(QMenu& menu) = 0;
};
