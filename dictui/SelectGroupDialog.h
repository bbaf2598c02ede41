#pragma once

#include "platform/ui/dialogs/Dialog.h"

#include <vector>

class CDictGroup;
class CDictManager;
class CListCtrl;

// "选择组": picks dictionary groups from a list (control 1102): the candidates, followed by all of
// the manager's groups when m_bLoadAll is set, less the excluded groups. After IDOK the chosen
// groups are in m_selectedGroups, in row order. None of the lists owns its groups.
class CSelectGroupDialog : public CDialog {
    Q_OBJECT

public:
    explicit CSelectGroupDialog(CDictManager* manager, QWidget* parent = nullptr);

    CDictManager* m_pManager;
    std::vector<CDictGroup*> m_selectedGroups;
    std::vector<CDictGroup*> m_candidateGroups;
    std::vector<CDictGroup*> m_excludedGroups;
    bool m_bLoadAll = true;
    bool m_bMultiSelect = true;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CListCtrl* m_pList;
};
