#pragma once

#include "dictui/core/SelectionLists.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <vector>

class CDictManager;
class CListCtrl;
class CUserDictFile;
class UiServices;

// "选择词典": picks dictionaries of the manager from a list (control 1008) filtered by class and
// type, one (single choice) or several with check boxes. After IDOK the names are in
// m_selectedNames, in row order. Without a manager the list stays empty.
class CSelectDictDialog : public CDialog {
    Q_OBJECT

public:
    explicit CSelectDictDialog(CDictManager* manager, QWidget* parent = nullptr);

    void ShowAllTypes(bool show) { m_filter.types.fill(show); }
    void ShowAllClasses(bool show) { m_filter.classes.fill(show); }

    bool m_bMultiSelect = false;
    std::vector<CString> m_selectedNames;
    // Class filters [0] normal, [1] system, [2] user; type filters by dictionary type. All on at
    // construction.
    dictui::DictionaryFilter m_filter;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void AcceptIfSingleChosen();

    CDictManager* m_pManager;
    CListCtrl* m_pList;
};

// The dictionary browser's start in both programs: the user picks one user dictionary, which is
// then locked for browsing. Null when nothing was chosen, the dictionary is gone, or the lock
// failed (its message shown).
CUserDictFile* ChooseUserDictToBrowse(CDictManager* manager, UiServices& services, QWidget* owner);
// The browser's end in both programs: gives back the lock that ChooseUserDictToBrowse took and
// says when what it flushes could not be written.
void EndBrowsing(CUserDictFile& store, UiServices& services, QWidget* owner);
