#pragma once

#include "engine/config/DictOptions.h"
#include "engine/support/NavHistory.h"
#include "lookup/panels/LookupPanels.h"
#include "lookup/panels/SkinPanel.h"

#include <array>

class CComboBox;
class CIconButton;
class CImageCombo;
class LookupPanelHost;

// The top panel of the look-up window (1208, "TopPanel"): back and forward through the looked-up
// words, the word box with the words looked up last first, the look-up button, the source list
// (the local dictionaries, the used add-on pages, the used online dictionaries) and the main menu
// button. Its right-hand controls follow the panel's right edge.
//
// Enter in the word box looks up as the look-up button does; anywhere else in the panel it does
// nothing, so it never reaches the dialog's default button. Only the user's typing in the word
// box scrolls the index; the program's own writes there do not.
class CTopPanel : public CSkinPanel, public LookupTopPanel {
    Q_OBJECT

public:
    static constexpr int kControlId = 1208;
    static constexpr int kLookUpId = 1164;
    static constexpr int kWordBoxId = 1165;
    static constexpr int kBackId = 1166;
    static constexpr int kForwardId = 1167;
    static constexpr int kSourceListId = 1168;
    static constexpr int kMainMenuId = 1331;

    CTopPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel, const CSkinManager& skins,
              QWidget* parent = nullptr);
    ~CTopPanel() override;

    QWidget* Widget() override { return this; }
    int SelectedSource() const override;
    const CAddOnRecord* AddOn(int index) const override;
    const COnlineDictRecord* OnlineDict(int index) const override;
    void SetWord(const CString& word) override;
    void AddToHistory(const CString& word) override;
    void UpdateNavButtons() override;
    void FocusWordBox() override;
    void FillSourceList() override;

    // The word box's text in code page 936; false when the code page cannot hold all of it.
    bool WordBoxText(CString& word) const;
    // Looks the word box's text up (the look-up button): dispatched, into the history, first in
    // the word box's list. A blank text, or one the code page cannot hold, is not looked up.
    void LookUp();
    // The previous or next word of the history, written into the word box and looked up.
    void GoBack();
    void GoForward();
    // Menu 129 right-aligned under the main menu button, with the menu-tracking flag set.
    void ShowMainMenu();
    // The drop-down lists of the word box and the source list, over which no capture starts.
    std::array<QWidget*, 2> DropDownWindows() const;

    CComboBox* WordBox() const { return m_wordBox; }
    CImageCombo* SourceList() const { return m_sourceList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnWordChosen(int index);
    void MoveToTop(const CString& word);
    void LookUpHistoryWord(const CString& word);

    LookupPanelHost& m_host;
    CIconButton* m_back;
    CIconButton* m_forward;
    CComboBox* m_wordBox;
    CIconButton* m_lookUp;
    CImageCombo* m_sourceList;
    CIconButton* m_mainMenu;
    CNavHistory m_history;
    CAddOnArray m_addOns;           // the used add-on pages at the last fill
    COnlineDictArray m_onlineDicts; // the used online dictionaries at the last fill
};
