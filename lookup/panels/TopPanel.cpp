#include "lookup/panels/TopPanel.h"

#include "engine/manager/DictManager.h"
#include "lookup/core/MenuTracking.h"
#include "lookup/panels/PanelHost.h"
#include "lookup/skin/IconButton.h"
#include "lookup/skin/ImageCombo.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// The combo boxes' own height; below them their lists drop to 100 (word box) and 200 (source
// list) pixels from the top, in rows of about 18 pixels.
constexpr int kComboHeight = 24;
constexpr int kWordBoxRows = 4;
constexpr int kSourceListRows = 9;
// The gap between the right-hand controls, and between the last one and the panel's edge.
constexpr int kGap = 4;

bool IsEnterPress(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

CTopPanel::CTopPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel, const CSkinManager& skins,
                     QWidget* parent)
    : CSkinPanel(lookAndFeel, skins, "TopPanel.", CLookAndFeel::TopPanelBack, parent), host_(host) {
    setObjectName(QString::number(kControlId));
    setWindowTitle(QStringLiteral("TopPanel"));

    back_ = MakeButton(kBackId, 5006, QString::fromUtf8("向后"));
    back_->setGeometry(QRect(QPoint(5, 10), QPoint(21, 26)));
    forward_ = MakeButton(kForwardId, 5007, QString());
    forward_->setGeometry(QRect(QPoint(25, 10), QPoint(41, 26)));

    wordBox_ = new CComboBox(this);
    SetControlId(wordBox_, kWordBoxId);
    wordBox_->setEditable(true);
    // Typed words enter the list only by a look-up, and nothing completes them inline.
    wordBox_->setInsertPolicy(QComboBox::NoInsert);
    wordBox_->setCompleter(nullptr);
    wordBox_->setMaxVisibleItems(kWordBoxRows);
    wordBox_->setGeometry(42, 10, 300, kComboHeight);

    lookUp_ = MakeButton(kLookUpId, 5008, QString());
    lookUp_->setText(QString::fromUtf8("查找"));
    lookUp_->setGeometry(QRect(QPoint(344, 10), QPoint(393, 34)));

    sourceList_ = new CImageCombo(lookAndFeel, this);
    SetControlId(sourceList_, kSourceListId);
    sourceList_->setMaxVisibleItems(kSourceListRows);
    sourceList_->setGeometry(394, 10, 100, kComboHeight);

    mainMenu_ = MakeButton(kMainMenuId, 5009, QString());
    mainMenu_->setText(QString::fromUtf8("主菜单"));
    mainMenu_->setFocusPolicy(Qt::ClickFocus);
    mainMenu_->setGeometry(QRect(QPoint(394, 10), QPoint(451, 34)));

    for (QWidget* child : std::initializer_list<QWidget*>{
             back_, forward_, wordBox_, wordBox_->lineEdit(), lookUp_, sourceList_, mainMenu_}) {
        child->installEventFilter(this);
    }
    connect(back_, &CIconButton::clicked, this, &CTopPanel::GoBack);
    connect(forward_, &CIconButton::clicked, this, &CTopPanel::GoForward);
    connect(lookUp_, &CIconButton::clicked, this, &CTopPanel::LookUp);
    connect(mainMenu_, &CIconButton::clicked, this, &CTopPanel::ShowMainMenu);
    connect(wordBox_, &QComboBox::activated, this, &CTopPanel::OnWordChosen);
    connect(sourceList_, &QComboBox::activated, this, &CTopPanel::LookUp);
    connect(wordBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        CString typed;
        if (FromQStringChecked(text, typed)) {
            host_.LocateInIndex(typed);
        }
    });
    FillSourceList();
    UpdateNavButtons();
}

CTopPanel::~CTopPanel() = default;

int CTopPanel::SelectedSource() const {
    const int selected = sourceList_->GetCurSel();
    return selected < 0 ? lookup_ids::kSourceLocal
                        : static_cast<int>(sourceList_->GetItemData(selected));
}

const CAddOnRecord* CTopPanel::AddOn(int index) const {
    return index >= 0 && index < static_cast<int>(addOns_.size()) ? addOns_[index].get() : nullptr;
}

const COnlineDictRecord* CTopPanel::OnlineDict(int index) const {
    return index >= 0 && index < static_cast<int>(onlineDicts_.size()) ? onlineDicts_[index].get()
                                                                       : nullptr;
}

void CTopPanel::SetWord(const CString& word) {
    // The list's current item is the word shown, so that leaving the box does not choose it
    // again (an editable combo box chooses the item its text names when it loses the focus).
    const int listed = ComboFindStringExact(wordBox_, -1, word);
    if (listed >= 0) {
        wordBox_->setCurrentIndex(listed);
    }
    wordBox_->setEditText(ToQString(word));
}

void CTopPanel::AddToHistory(const CString& word) {
    history_.Add(word);
}

void CTopPanel::UpdateNavButtons() {
    back_->setEnabled(history_.CanGoBack());
    forward_->setEnabled(history_.CanGoForward());
}

void CTopPanel::FocusWordBox() {
    wordBox_->setFocus();
}

void CTopPanel::FillSourceList() {
    const CDictOptions& options = host_.GetDictManager().Options();
    options.CopyAddOns(addOns_, true);
    options.CopyOnlineDicts(onlineDicts_, true);
    sourceList_->ResetContent();
    sourceList_->SetItemData(sourceList_->AddString(Cp936Text("本地词典")),
                             lookup_ids::kSourceLocal);
    for (std::size_t i = 0; i < addOns_.size(); ++i) {
        sourceList_->SetItemData(sourceList_->AddString(addOns_[i]->m_strName),
                                 lookup_ids::kSourceAddOnFirst + i);
    }
    for (std::size_t i = 0; i < onlineDicts_.size(); ++i) {
        sourceList_->SetItemData(sourceList_->AddString(onlineDicts_[i]->m_strName),
                                 lookup_ids::kSourceOnlineFirst + i);
    }
    sourceList_->SetCurSel(0);
}

bool CTopPanel::WordBoxText(CString& word) const {
    return FromQStringChecked(wordBox_->currentText(), word);
}

void CTopPanel::LookUp() {
    CString word;
    if (!WordBoxText(word) || CString(word).Trim().IsEmpty()) {
        return;
    }
    host_.DispatchLookUp(word);
    history_.Add(word);
    UpdateNavButtons();
    MoveToTop(word);
}

void CTopPanel::OnWordChosen(int index) {
    CString word;
    if (!FromQStringChecked(wordBox_->itemText(index), word) || CString(word).Trim().IsEmpty()) {
        return;
    }
    host_.DispatchLookUp(word);
    history_.Add(word);
    UpdateNavButtons();
}

void CTopPanel::MoveToTop(const CString& word) {
    // The list changes under the edit field, which keeps the word.
    const QString text = wordBox_->currentText();
    const int found = ComboFindStringExact(wordBox_, -1, word);
    if (found >= 0) {
        wordBox_->removeItem(found);
    }
    wordBox_->insertItem(0, ToQString(word));
    wordBox_->setCurrentIndex(0);
    wordBox_->setEditText(text);
}

void CTopPanel::GoBack() {
    if (history_.CanGoBack()) {
        LookUpHistoryWord(history_.GoBack());
    }
}

void CTopPanel::GoForward() {
    if (history_.CanGoForward()) {
        LookUpHistoryWord(history_.GoForward());
    }
}

void CTopPanel::LookUpHistoryWord(const CString& word) {
    SetWord(word);
    // The word box changed: the index scrolls to its word, as it does for typing.
    host_.LocateInIndex(word);
    host_.DispatchLookUp(word);
    UpdateNavButtons();
}

void CTopPanel::ShowMainMenu() {
    QMenu* menu = host_.GetMainMenu();
    if (menu == nullptr) {
        return;
    }
    host_.ConvertMenu(*menu);
    // The menu's top right corner one pixel below the button's bottom right corner.
    const QPoint corner =
        mainMenu_->mapToGlobal(QPoint(mainMenu_->width(), mainMenu_->height() + 1));
    const MenuTrackingScope tracking;
    menu->exec(QPoint(corner.x() - menu->sizeHint().width(), corner.y()));
}

std::array<QWidget*, 2> CTopPanel::DropDownWindows() const {
    return {wordBox_->view()->window(), sourceList_->DropDownWindow()};
}

bool CTopPanel::eventFilter(QObject* watched, QEvent* event) {
    if (!IsEnterPress(event)) {
        return CSkinPanel::eventFilter(watched, event);
    }
    if (watched == wordBox_ || watched == wordBox_->lineEdit()) {
        LookUp();
    }
    return true;
}

void CTopPanel::resizeEvent(QResizeEvent* event) {
    CSkinPanel::resizeEvent(event);
    mainMenu_->move(width() - kGap - mainMenu_->width(), mainMenu_->y());
    sourceList_->move(mainMenu_->x() - kGap - sourceList_->width(), sourceList_->y());
    lookUp_->move(sourceList_->x() - kGap - lookUp_->width(), lookUp_->y());
    wordBox_->resize(lookUp_->x() - kGap - wordBox_->x(), wordBox_->height());
}
