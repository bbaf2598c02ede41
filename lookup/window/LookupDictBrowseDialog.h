#pragma once

#include "lookup/skin/SkinDialog.h"

#include <QIcon>

class CDictManager;
class CUserDictFile;
class DictBrowsePanel;
class UiServices;

namespace lookup {

// The word book: the dictionary browser of the dictionary dialogs (dictui's DictBrowsePanel with
// its list, buttons, entry dialog and close question) in a skinned, resizable frame ("CDialogWith
// MaxMinBox"). The caller sets the store (whose lock it holds while the dialog runs), whether it
// is editable and the icon, then runs DoModal.
class CDictBrowseDlg : public CSkinDialog {
    Q_OBJECT

public:
    CDictBrowseDlg(CSkinManager& skins, CDictManager* manager, UiServices& services,
                   QWidget* parent = nullptr);

    DictBrowsePanel* Panel() const { return m_pPanel; }

    CUserDictFile* m_pStore = nullptr;
    bool m_bEditable = false;
    QIcon m_icon;

    // The browser's place in the client: its left and top stay, its right and bottom edges keep
    // this distance from the client's.
    static constexpr int kLeft = 7;
    static constexpr int kTop = 7;
    static constexpr int kEdgeDistance = 8;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlacePanel();

    DictBrowsePanel* m_pPanel;
};

} // namespace lookup
