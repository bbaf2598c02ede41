#pragma once

#include "engine/config/DictOptions.h"
#include "engine/support/CancelFlag.h"
#include "lookup/capture/ScreenTextSource.h"
#include "platform/base/text/String.h"

#include <memory>

class CDictFile;
class QWidget;

// What the main look-up dialog asks of the parts that other pieces of the program build: the top
// panel with its word box, history and source list, and the result views with their look-ups.
// The dialog works without them (empty places with their ids).

namespace lookup_ids {

// Item data of the top panel's source list.
inline constexpr int kSourceLocal = 1001;
inline constexpr int kSourceAddOnFirst = 2001;  // + index of the used add-on page
inline constexpr int kSourceOnlineFirst = 3001; // + index of the used online dictionary

} // namespace lookup_ids

// The top panel (id 1208): the word box, its history and the source list.
class LookupTopPanel {
public:
    virtual ~LookupTopPanel() = default;

    virtual QWidget* Widget() = 0;
    // Item data of the selected source: 1001 local, 2001 + n add-on page n, 3001 + n online
    // dictionary n of the panel's copies.
    virtual int SelectedSource() const = 0;
    // The panel's copies of the used add-on pages and online dictionaries; null outside.
    virtual const CAddOnRecord* AddOn(int index) const = 0;
    virtual const COnlineDictRecord* OnlineDict(int index) const = 0;
    // The word box, its history and the back and forward buttons.
    virtual void SetWord(const CString& word) = 0;
    virtual void AddToHistory(const CString& word) = 0;
    virtual void UpdateNavButtons() = 0;
    virtual void FocusWordBox() = 0;
    // Fills the source list again from the options (after the settings sheet); selects the
    // local dictionaries and dispatches nothing.
    virtual void FillSourceList() = 0;
};

// The left panel (id 1207): the English and Chinese index lists.
class LookupLeftPanel {
public:
    virtual ~LookupLeftPanel() = default;

    virtual QWidget* Widget() = 0;
    // Scrolls the list of the text's language so that the text's place is the top row.
    virtual void LocateWord(const CString& text) = 0;
    // Fills both lists again from the options' index names (after the settings sheet).
    virtual void ReloadIndexLists() = 0;
};

// The two result areas: the local result view (in place of 1004) and the online browser.
class LookupResultViews {
public:
    virtual ~LookupResultViews() = default;

    virtual QWidget* LocalView() = 0;
    virtual QWidget* OnlineView() = 0;
    // On the look-up worker: looks the word up in the look-up groups and hands the page to the
    // local view on the GUI thread (CallOnGuiThread). cancel is polled between dictionaries.
    virtual void BuildLocalResult(const CString& word, const CancelFlag& cancel) = 0;
    // GUI thread: an online dictionary's address with the word, or an add-on page.
    virtual void LookUpOnline(const COnlineDictRecord& dictionary, const CString& word) = 0;
    virtual void LookUpAddOn(const CAddOnRecord& addOn, const CString& word) = 0;
    // The online browser's current address.
    virtual CString OnlineLocation() const = 0;

    // The local view's copy and find dialog (the local toolbar).
    virtual void ExecCopy() = 0;
    virtual void ShowFindDialog() = 0;
    // The online browser's history, reload and address (the online toolbar).
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Navigate(const CString& address) = 0;
    // The online page's selected text in code page 936; empty without a selection.
    virtual CString OnlineSelectedText() const = 0;
    // Shows one system dictionary's entry of the word in the local view (the index panel's
    // display); false when the dictionary has no entry of exactly that word.
    virtual bool ShowIndexEntry(CDictFile& dictionary, const CString& word) = 0;
    // The screen capture's text source over one of the two views' pages (PageTextSource), whose
    // answers go to answer; null where the views cannot tell their text.
    virtual std::unique_ptr<ScreenTextSource>
    MakePageTextSource(QWidget* view, ScreenTextSource::Answer answer) = 0;
    // Saves the page of one of the two views as one HTML file that the user names
    // ("网页文件(*.htm;*.html)", owner the dialogs' parent); a save that fails says so
    // ("保存网页失败!", and the file and the reason where the write failed). A view that shows no
    // page saves nothing.
    virtual void SavePage(QWidget* view, QWidget* owner) = 0;
};
