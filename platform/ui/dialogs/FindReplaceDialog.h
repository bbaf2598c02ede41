#pragma once

#include "platform/base/text/TextSearch.h"
#include "platform/ui/dialogs/Dialog.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;

// The programs' modeless find and replace dialog, one for the whole program. It searches the
// TextSearchTarget it was opened for, as long as the object that owns the target lives; the last
// search (text, replacement, case, whole word, direction) stays for the next opening and for "find
// next" without the dialog. Controls by id: find text 1152, replacement 1153, whole word 1040,
// match case 1041, up 1056, down 1057, find next 1, replace 1024, replace all 1025, close 2.
class CFindReplaceDialog : public CDialog {
    Q_OBJECT

public:
    // Opens (or brings up) the dialog for target, owned by owner, in find or replace mode; the
    // selected text of the target, when given, becomes the text to find.
    static CFindReplaceDialog* Show(QWidget* parent, QObject* owner,
                                    platform::TextSearchTarget* target, bool replace,
                                    const QString& selectedText = {});
    // "Find next" with the last search; opens the find dialog when there was none. False when
    // nothing was found (or the dialog was opened).
    static bool FindNextWithLastSearch(QWidget* parent, QObject* owner,
                                       platform::TextSearchTarget* target);
    // The dialog when it exists, else null.
    static CFindReplaceDialog* Instance();

    bool IsReplaceMode() const { return replace_; }
    // The object that owns the searched target (null once it is gone).
    QObject* Owner() const { return owner_; }

private:
    CFindReplaceDialog();
    ~CFindReplaceDialog() override;

    void SetMode(bool replace);
    void ReadControls();
    // Finds the next match of the last search in the target; beeps when there is none.
    bool FindNext();
    void OnReplace();
    void OnReplaceAll();
    void OnOK() override;
    void OnCancel() override;
    platform::TextSearchTarget* Target() const;

    QLineEdit* findEdit_;
    QLabel* replaceLabel_;
    QLineEdit* replaceEdit_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* replaceButton_;
    QPushButton* replaceAllButton_;
    bool replace_ = false;
    QPointer<QObject> owner_;
    platform::TextSearchTarget* target_ = nullptr;
};
