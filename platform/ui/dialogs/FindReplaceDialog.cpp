/*
 * Builds the one modeless find and replace dialog and runs its searches against a
 * TextSearchTarget. Show creates the dialog on first use and keeps it in a QPointer, so a deleted
 * dialog reads as null and a later Show builds a new one. Show then fills the controls from the
 * static last search, or from a one-line selection, and switches between the find and replace
 * layouts. Every button handler first copies the controls into that shared last search with
 * ReadControls, then reaches the target through Target(), which gives null once the owner object
 * is gone. FindNextWithLastSearch reuses the same state without the dialog.
 */
#include "platform/ui/dialogs/FindReplaceDialog.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/ReplaceWaitDialog.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Control ids set on the widgets in the constructor; they are the numbers the class comment lists.
constexpr int kFindTextId = 1152;
constexpr int kReplaceTextId = 1153;
constexpr int kWholeWordId = 1040;
constexpr int kMatchCaseId = 1041;
constexpr int kUpId = 1056;
constexpr int kDownId = 1057;
constexpr int kReplaceId = 1024;
constexpr int kReplaceAllId = 1025;

// The last search, kept for the next opening and for "find next" without the dialog.
struct LastSearch {
    QString text;
    QString replacement;
    platform::SearchOptions options;
};

// Function-local static, built on first use and shared by every opening of the dialog and by
// FindNextWithLastSearch.
LastSearch& Last() {
    static LastSearch last;
    return last;
}

// A QPointer becomes null when the dialog object is deleted, so Instance then returns null and
// Show makes a new dialog.
QPointer<CFindReplaceDialog>& TheDialog() {
    static QPointer<CFindReplaceDialog> dialog;
    return dialog;
}

} // namespace

CFindReplaceDialog::CFindReplaceDialog()
    : findEdit_(new QLineEdit(this)),
      replaceLabel_(new QLabel(QString::fromUtf8("替换为(&P):"), this)),
      replaceEdit_(new QLineEdit(this)),
      wholeWord_(new QCheckBox(QString::fromUtf8("全字匹配(&W)"), this)),
      matchCase_(new QCheckBox(QString::fromUtf8("区分大小写(&C)"), this)),
      up_(new QRadioButton(QString::fromUtf8("向上(&U)"))),
      down_(new QRadioButton(QString::fromUtf8("向下(&D)"))),
      replaceButton_(CreateDlgButton(this, kReplaceId, "替换(&R)")),
      replaceAllButton_(CreateDlgButton(this, kReplaceAllId, "全部替换(&A)")) {
    SetControlId(findEdit_, kFindTextId);
    SetControlId(replaceEdit_, kReplaceTextId);
    SetControlId(wholeWord_, kWholeWordId);
    SetControlId(matchCase_, kMatchCaseId);
    SetControlId(up_, kUpId);
    SetControlId(down_, kDownId);
    auto* findLabel = new QLabel(QString::fromUtf8("查找内容(&N):"), this);
    findLabel->setBuddy(findEdit_);
    replaceLabel_->setBuddy(replaceEdit_);

    // up_ and down_ were created without a parent and get this box as parent through its layout;
    // SetMode hides the box through up_->parentWidget(), so both must stay inside it.
    auto* direction = new QGroupBox(QString::fromUtf8("方向"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down_);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findEdit_, 0, 1);
    fields->addWidget(replaceLabel_, 1, 0);
    fields->addWidget(replaceEdit_, 1, 1);
    fields->addWidget(wholeWord_, 2, 0, 1, 2);
    fields->addWidget(matchCase_, 3, 0, 1, 2);
    fields->addWidget(direction, 4, 0, 1, 2);

    // Id 1 makes CDialog route the click and Enter to OnOK, which here searches and keeps the
    // dialog open; as the default button it takes Enter from the edits.
    auto* findNext = CreateDlgButton(this, IDOK, "查找下一个(&F)");
    findNext->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext);
    buttons->addWidget(replaceButton_);
    buttons->addWidget(replaceAllButton_);
    buttons->addWidget(CreateDlgButton(this, IDCANCEL, "取消"));
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Replace and Replace All have ids that CDialog does not handle, so they are wired to their
    // handlers here.
    connect(replaceButton_, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] { OnReplaceAll(); });
}

CFindReplaceDialog::~CFindReplaceDialog() = default;

CFindReplaceDialog* CFindReplaceDialog::Instance() {
    return TheDialog().data();
}

CFindReplaceDialog* CFindReplaceDialog::Show(QWidget* parent, QObject* owner,
                                             platform::TextSearchTarget* target, bool replace,
                                             const QString& selectedText) {
    CFindReplaceDialog* dialog = TheDialog().data();
    if (dialog == nullptr) {
        dialog = new CFindReplaceDialog;
        TheDialog() = dialog;
        // A dialog window over its parent, not a tool window: while a tool window is active its
        // parent's shortcuts stay live, and the menus' Alt keys would take the dialog's mnemonics.
        dialog->Create(parent);
    }
    // owner_ is a QPointer, so once owner is destroyed Target() returns null and the stored
    // target_ is no longer searched through the buttons.
    dialog->owner_ = owner;
    dialog->target_ = target;
    const LastSearch& last = Last();
    // Only a non-empty single-line selection becomes the find text: "abc" is taken, while "a\nb"
    // or an empty selection falls back to the last searched text.
    const bool useSelection =
        !selectedText.isEmpty() && !selectedText.contains(u'\n') && !selectedText.contains(u'\r');
    dialog->findEdit_->setText(useSelection ? selectedText : last.text);
    dialog->replaceEdit_->setText(last.replacement);
    dialog->matchCase_->setChecked(last.options.matchCase);
    dialog->wholeWord_->setChecked(last.options.wholeWord);
    dialog->down_->setChecked(last.options.forward);
    dialog->up_->setChecked(!last.options.forward);
    // The mode is set before show so that adjustSize sizes the window to the rows that are
    // visible.
    dialog->SetMode(replace);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // Everything in the find edit is selected, so typing replaces the old text.
    dialog->findEdit_->setFocus();
    dialog->findEdit_->selectAll();
    return dialog;
}

bool CFindReplaceDialog::FindNextWithLastSearch(QWidget* parent, QObject* owner,
                                                platform::TextSearchTarget* target) {
    // With no text searched yet there is nothing to repeat, so the find dialog opens and false
    // comes back without any search.
    if (Last().text.isEmpty()) {
        Show(parent, owner, target, false);
        return false;
    }
    // An open dialog is pointed at the new target, so its buttons act on the same text; the search
    // below calls target directly and does not check the owner.
    if (CFindReplaceDialog* dialog = Instance()) {
        dialog->owner_ = owner;
        dialog->target_ = target;
    }
    if (target->FindNext(Last().text.toStdU16String(), Last().options)) {
        return true;
    }
    QApplication::beep();
    return false;
}

void CFindReplaceDialog::SetMode(bool replace) {
    replace_ = replace;
    setWindowTitle(QString::fromUtf8(replace ? "替换" : "查找"));
    replaceLabel_->setVisible(replace);
    replaceEdit_->setVisible(replace);
    replaceButton_->setVisible(replace);
    replaceAllButton_->setVisible(replace);
    // Replacing always goes down, as the direction box of the replace dialog is not offered.
    up_->parentWidget()->setVisible(!replace);
    // Resizes the window to fit the controls left visible, shrinking it when the replace rows are
    // hidden.
    adjustSize();
}

void CFindReplaceDialog::ReadControls() {
    LastSearch& last = Last();
    last.text = findEdit_->text();
    last.replacement = replaceEdit_->text();
    last.options.matchCase = matchCase_->isChecked();
    last.options.wholeWord = wholeWord_->isChecked();
    // In replace mode forward is stored as true whatever the hidden radio buttons show. For
    // example, replacing after "up" was checked stores forward, so the next find dialog opens with
    // Down checked.
    last.options.forward = replace_ || down_->isChecked();
}

platform::TextSearchTarget* CFindReplaceDialog::Target() const {
    return owner_ ? target_ : nullptr;
}

bool CFindReplaceDialog::FindNext() {
    platform::TextSearchTarget* target = Target();
    const LastSearch& last = Last();
    if (!target || last.text.isEmpty()) {
        return false;
    }
    if (target->FindNext(last.text.toStdU16String(), last.options)) {
        return true;
    }
    QApplication::beep();
    return false;
}

// Overrides CDialog's UpdateData-and-EndDialog, so Find Next leaves the dialog open for the next
// press.
void CFindReplaceDialog::OnOK() {
    ReadControls();
    FindNext();
}

void CFindReplaceDialog::OnReplace() {
    ReadControls();
    platform::TextSearchTarget* target = Target();
    if (!target || Last().text.isEmpty()) {
        return;
    }
    // The target replaces its selection, then the next match is sought, so repeated presses step
    // through the matches.
    target->ReplaceSelection(Last().text.toStdU16String(), Last().replacement.toStdU16String(),
                             Last().options);
    FindNext();
}

void CFindReplaceDialog::OnReplaceAll() {
    ReadControls();
    platform::TextSearchTarget* target = Target();
    if (!target || Last().text.isEmpty()) {
        return;
    }
    // A long run shows the wait dialog over the main window: this one may be hidden by the run.
    CReplaceWaitDlg wait(parentWidget());
    // The lambda hands the wait dialog's monitor to ReplaceAll and reads the search from Last() by
    // reference; replaced is the count that comes back from the run.
    const int replaced = wait.Run([&](platform::ReplaceMonitor& monitor) {
        return target->ReplaceAll(Last().text.toStdU16String(), Last().replacement.toStdU16String(),
                                  Last().options, &monitor);
    });
    // Some matches were skipped, so a warning reports both counts. For example, 3 replaced and 2
    // skipped puts 3 and 2 into the text.
    if (wait.MatchesLeftOut() > 0) {
        CString text = Cp936Text("全部替换只替换了");
        text.AppendFormat("%d", replaced);
        text += Cp936Text("处：其余");
        text.AppendFormat("%d", wait.MatchesLeftOut());
        text += Cp936Text("处替换后文本将超过长度上限，没有替换。");
        UiServices::Current().MessageBox(parentWidget(), text, {}, MB_OK | MB_ICONWARNING);
    } else if (replaced == 0) {
        QApplication::beep();
    }
}

// Cancel keeps the typed search and only hides the dialog; the object lives on for the next Show.
void CFindReplaceDialog::OnCancel() {
    ReadControls();
    hide();
}
