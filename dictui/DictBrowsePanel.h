#pragma once

#include "dictui/core/DictBrowseModel.h"

#include <QString>
#include <QWidget>

class CDictManager;
class CListCtrl;
class CUserDictFile;
class QPushButton;
class UiServices;

// The body of the dictionary browser, which the browser dialog and the look-up program's skinned
// browser both host: the entries of one user dictionary in the report list 1117 (number, word,
// explanation, the two history counts, phonetic) and the buttons "添加" (1120), "修改" (1118),
// "删除" (1122) and "保存" (1123). A double click and Enter in the list modify the row. Every row
// carries its entry in its item data; the rows are filled again after each reload.
class DictBrowsePanel : public QWidget {
    Q_OBJECT

public:
    DictBrowsePanel(CDictManager* manager, UiServices& services, QWidget* parent = nullptr);

    // Shows the store's entries (its lock is the caller's) and enables the buttons when editable.
    void Open(CUserDictFile* store, bool editable);
    // The caption: "词典浏览:" and the dictionary's name, with "*" while there are unsaved changes.
    QString Title() const;
    bool IsChanged() const { return m_model.IsChanged(); }
    CListCtrl* List() const { return m_pList; }
    const dictui::DictBrowseModel& Model() const { return m_model; }

    void OnAdd();
    void OnModify();
    void OnDelete();
    // Writes the changes; a failure shows its message and keeps the changes. True when saved.
    bool OnSave();
    // The close box and Escape of a dialog hosting the panel: with unsaved changes asks
    // "词典已经修改，是否保存?"; Yes saves (a failed save keeps the dialog), No drops the changes,
    // Cancel keeps the dialog. True when the dialog may close.
    bool ConfirmClose(QWidget* owner);

signals:
    void titleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    // Refreshes the entry's row, or appends one numbered number (none when negative).
    void UpdateListRow(int number, dictui::BrowseEntry* entry);
    void SetRowTexts(int row, const dictui::BrowseRowTexts& texts, bool all);
    int RowOf(const dictui::BrowseEntry* entry) const;
    dictui::BrowseEntry* EntryAt(int row) const;
    void Changed();

    CDictManager* m_pManager;
    UiServices& m_services;
    dictui::DictBrowseModel m_model;
    CListCtrl* m_pList;
    QPushButton* m_pAddButton;
    QPushButton* m_pModifyButton;
    QPushButton* m_pDeleteButton;
    QPushButton* m_pSaveButton;
};
