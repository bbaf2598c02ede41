#pragma once

#include "platform/ui/dialogs/Dialog.h"

#include <QIcon>

class CDictManager;
class CUserDictFile;
class DictBrowsePanel;
class UiServices;

// "词典浏览:<name>": every entry of one user dictionary, added to, modified, deleted and saved in
// the hosted DictBrowsePanel. The caller sets the store (whose lock it holds while the dialog
// runs), whether it is editable and the icon, then runs DoModal. With unsaved changes the close
// box and Escape both ask "词典已经修改，是否保存?": Yes saves and closes (a failed save keeps the
// dialog open), No closes without saving, Cancel keeps the dialog.
class CDictBrowseDlg : public CDialog {
    Q_OBJECT

public:
    CDictBrowseDlg(CDictManager* manager, UiServices& services, QWidget* parent = nullptr);

    DictBrowsePanel* Panel() const { return m_pPanel; }

    CUserDictFile* m_pStore = nullptr;
    bool m_bEditable = false;
    QIcon m_icon;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    DictBrowsePanel* m_pPanel;
};
