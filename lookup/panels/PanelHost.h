#pragma once

#include "platform/base/text/String.h"

class CDictManager;
class LookupResultViews;
class QMenu;

// What the look-up window's panels ask of the main dialog; the panels reach nothing else of it.
// Called on the GUI thread.
class LookupPanelHost {
public:
    virtual ~LookupPanelHost() = default;

    // Looks the word up with the source selected in the top panel; a word asked while a local
    // look-up runs waits until it ends, in place of any word that waited.
    virtual void DispatchLookUp(const CString& word) = 0;
    // The left panel scrolls to the typed text.
    virtual void LocateInIndex(const CString& text) = 0;
    // The left-panel flag, and showing or hiding the left panel by it with a new layout.
    virtual bool IsLeftPanelShown() const = 0;
    virtual void ShowLeftPanel(bool shown) = 0;
    // Queues a word in the add-word dialog and brings that dialog to the front.
    virtual void AddToDictionary(const CString& word, const CString& explanation,
                                 const CString& headword, const CString& phonetic) = 0;
    // The dictionary manager: the options, the look-ups and the voices.
    virtual CDictManager& GetDictManager() = 0;
    // The local result view and the online browser; null while there are none.
    virtual LookupResultViews* GetResultViews() = 0;
    // Menu 129, whose commands go to the main dialog; null without it.
    virtual QMenu* GetMainMenu() = 0;
    // Gives a popup menu the program's owner-drawn look before it opens.
    virtual void ConvertMenu(QMenu& menu) = 0;
};
