/*
 * Builds and runs the top panel: back, forward, word box, look-up, source list and main-menu
 * controls, placed at fixed spots and then right-aligned on each resize. A look-up starts from the
 * look-up button, Enter in the word box, a choice in the word box's list, a choice in the source
 * list, or a history step. Each of these goes through the host's DispatchLookUp. All but the
 * history steps add the word to m_history and refresh the back and forward buttons. The source
 * list's item data codes each entry as local, an add-on index or an online index. SelectedSource,
 * AddOn and OnlineDict read that data back against the arrays that FillSourceList copies.
 */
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
// These are the rows shown at once in each drop-down list.
constexpr int kWordBoxRows = 4;
constexpr int kSourceListRows = 9;
// The gap between the right-hand controls, and between the last one and the panel's edge.
constexpr int kGap = 4;

// Both the main Return key and the keypad's Enter key count.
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
    : CSkinPanel(lookAndFeel, skins, "TopPanel.", CLookAndFeel::TopPanelBack, parent),
      m_host(host) {
    setObjectName(QString::number(kControlId));
    setWindowTitle(QStringLiteral("TopPanel"));

    m_back = MakeButton(kBackId, 5006, QString::fromUtf8("向后"));
    // A rectangle from two corner points includes both corners, so (5, 10) to (21, 26) is 17 by 17
    // pixels.
    m_back->setGeometry(QRect(QPoint(5, 10), QPoint(21, 26)));
    m_forward = MakeButton(kForwardId, 5007, QString());
    m_forward->setGeometry(QRect(QPoint(25, 10), QPoint(41, 26)));

    m_wordBox = new CComboBox(this);
    SetControlId(m_wordBox, kWordBoxId);
    m_wordBox->setEditable(true);
    // Typed words enter the list only by a look-up, and nothing completes them inline.
    m_wordBox->setInsertPolicy(QComboBox::NoInsert);
    m_wordBox->setCompleter(nullptr);
    m_wordBox->setMaxVisibleItems(kWordBoxRows);
    m_wordBox->setGeometry(42, 10, 300, kComboHeight);

    m_lookUp = MakeButton(kLookUpId, 5008, QString());
    m_lookUp->setText(QString::fromUtf8("查找"));
    m_lookUp->setGeometry(QRect(QPoint(344, 10), QPoint(393, 34)));

    m_sourceList = new CImageCombo(lookAndFeel, this);
    SetControlId(m_sourceList, kSourceListId);
    m_sourceList->setMaxVisibleItems(kSourceListRows);
    m_sourceList->setGeometry(394, 10, 100, kComboHeight);

    m_mainMenu = MakeButton(kMainMenuId, 5009, QString());
    m_mainMenu->setText(QString::fromUtf8("主菜单"));
    m_mainMenu->setFocusPolicy(Qt::ClickFocus);
    // This starts over the source list. The resize handler then puts it, and the controls to its
    // left, in their places from the panel's right edge.
    m_mainMenu->setGeometry(QRect(QPoint(394, 10), QPoint(451, 34)));

    // The filter is on the combo box and on its line edit, because typed keys go to the line edit.
    // It is also on the buttons, so eventFilter can swallow Enter there.
    for (QWidget* child :
         std::initializer_list<QWidget*>{m_back, m_forward, m_wordBox, m_wordBox->lineEdit(),
                                         m_lookUp, m_sourceList, m_mainMenu}) {
        child->installEventFilter(this);
    }
    connect(m_back, &CIconButton::clicked, this, &CTopPanel::GoBack);
    connect(m_forward, &CIconButton::clicked, this, &CTopPanel::GoForward);
    connect(m_lookUp, &CIconButton::clicked, this, &CTopPanel::LookUp);
    connect(m_mainMenu, &CIconButton::clicked, this, &CTopPanel::ShowMainMenu);
    // This signal fires only on the user's choice from the list.
    connect(m_wordBox, &QComboBox::activated, this, &CTopPanel::OnWordChosen);
    // Choosing a source looks the word box's text up again with that source.
    connect(m_sourceList, &QComboBox::activated, this, &CTopPanel::LookUp);
    // textEdited comes only from the user's typing, not from setEditText. A text the code page
    // cannot hold does not scroll the index.
    connect(m_wordBox->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        CString typed;
        if (FromQStringChecked(text, typed)) {
            m_host.LocateInIndex(typed);
        }
    });
    FillSourceList();
    UpdateNavButtons();
}

CTopPanel::~CTopPanel() = default;

int CTopPanel::SelectedSource() const {
    // With no selection, for instance while the list is empty, the source falls back to the local
    // dictionaries.
    const int selected = m_sourceList->GetCurSel();
    return selected < 0 ? lookup_ids::kSourceLocal
                        : static_cast<int>(m_sourceList->GetItemData(selected));
}

// The index is the position in m_addOns, so an index out of range gives null.
const CAddOnRecord* CTopPanel::AddOn(int index) const {
    return index >= 0 && index < static_cast<int>(m_addOns.size()) ? m_addOns[index].get()
                                                                   : nullptr;
}

const COnlineDictRecord* CTopPanel::OnlineDict(int index) const {
    return index >= 0 && index < static_cast<int>(m_onlineDicts.size()) ? m_onlineDicts[index].get()
                                                                        : nullptr;
}

void CTopPanel::SetWord(const CString& word) {
    // The list's current item is the word shown, so that leaving the box does not choose it
    // again (an editable combo box chooses the item its text names when it loses the focus).
    const int listed = ComboFindStringExact(m_wordBox, -1, word);
    if (listed >= 0) {
        m_wordBox->setCurrentIndex(listed);
    }
    // The text is set after the index, so the box shows the word even when the list does not hold
    // it.
    m_wordBox->setEditText(ToQString(word));
}

void CTopPanel::AddToHistory(const CString& word) {
    m_history.Add(word);
}

void CTopPanel::UpdateNavButtons() {
    m_back->setEnabled(m_history.CanGoBack());
    m_forward->setEnabled(m_history.CanGoForward());
}

void CTopPanel::FocusWordBox() {
    m_wordBox->setFocus();
}

void CTopPanel::FillSourceList() {
    const CDictOptions& options = m_host.GetDictManager().Options();
    options.CopyAddOns(m_addOns, true);
    options.CopyOnlineDicts(m_onlineDicts, true);
    m_sourceList->ResetContent();
    // The local entry is always item 0. The add-ons follow with data kSourceAddOnFirst + i, then
    // the online dictionaries with kSourceOnlineFirst + i. For example, the second add-on carries
    // kSourceAddOnFirst + 1, and AddOn(1) returns its record.
    m_sourceList->SetItemData(m_sourceList->AddString(Cp936Text("本地词典")),
                              lookup_ids::kSourceLocal);
    for (std::size_t i = 0; i < m_addOns.size(); ++i) {
        m_sourceList->SetItemData(m_sourceList->AddString(m_addOns[i]->m_strName),
                                  lookup_ids::kSourceAddOnFirst + i);
    }
    for (std::size_t i = 0; i < m_onlineDicts.size(); ++i) {
        m_sourceList->SetItemData(m_sourceList->AddString(m_onlineDicts[i]->m_strName),
                                  lookup_ids::kSourceOnlineFirst + i);
    }
    // Each fill selects the local entry again, so an earlier choice of source is not kept.
    m_sourceList->SetCurSel(0);
}

bool CTopPanel::WordBoxText(CString& word) const {
    return FromQStringChecked(m_wordBox->currentText(), word);
}

void CTopPanel::LookUp() {
    CString word;
    // The trim works on a copy, so a word with blanks around it is still sent with them.
    if (!WordBoxText(word) || CString(word).Trim().IsEmpty()) {
        return;
    }
    m_host.DispatchLookUp(word);
    m_history.Add(word);
    UpdateNavButtons();
    // Only this path moves the word to the top of the list; a choice from the list leaves the
    // list's order as it is.
    MoveToTop(word);
}

void CTopPanel::OnWordChosen(int index) {
    CString word;
    // The chosen item's text is read, not the edit text, which may not yet show it.
    if (!FromQStringChecked(m_wordBox->itemText(index), word) || CString(word).Trim().IsEmpty()) {
        return;
    }
    m_host.DispatchLookUp(word);
    m_history.Add(word);
    UpdateNavButtons();
}

void CTopPanel::MoveToTop(const CString& word) {
    // The list changes under the edit field, which keeps the word.
    const QString text = m_wordBox->currentText();
    const int found = ComboFindStringExact(m_wordBox, -1, word);
    if (found >= 0) {
        // Removing the earlier copy keeps each word once. For example, the list "a", "b", "c"
        // becomes "c", "a", "b" after looking up "c".
        m_wordBox->removeItem(found);
    }
    m_wordBox->insertItem(0, ToQString(word));
    m_wordBox->setCurrentIndex(0);
    m_wordBox->setEditText(text);
}

void CTopPanel::GoBack() {
    if (m_history.CanGoBack()) {
        // The history moves its position and returns the word; that word is not added to the
        // history again.
        LookUpHistoryWord(m_history.GoBack());
    }
}

void CTopPanel::GoForward() {
    if (m_history.CanGoForward()) {
        LookUpHistoryWord(m_history.GoForward());
    }
}

void CTopPanel::LookUpHistoryWord(const CString& word) {
    SetWord(word);
    // The word box changed: the index scrolls to its word, as it does for typing.
    m_host.LocateInIndex(word);
    m_host.DispatchLookUp(word);
    UpdateNavButtons();
}

void CTopPanel::ShowMainMenu() {
    QMenu* menu = m_host.GetMainMenu();
    if (menu == nullptr) {
        return;
    }
    // The menu is converted each time just before it opens.
    m_host.ConvertMenu(*menu);
    // The menu's top right corner one pixel below the button's bottom right corner.
    const QPoint corner =
        m_mainMenu->mapToGlobal(QPoint(m_mainMenu->width(), m_mainMenu->height() + 1));
    // The tracking flag stays set while exec runs and is cleared when the scope ends.
    const MenuTrackingScope tracking;
    // Subtracting the menu's width from the corner's x right-aligns the menu under the button.
    menu->exec(QPoint(corner.x() - menu->sizeHint().width(), corner.y()));
}

std::array<QWidget*, 2> CTopPanel::DropDownWindows() const {
    // The word box's list is shown in its view's window, while the image combo supplies its own
    // drop-down window.
    return {m_wordBox->view()->window(), m_sourceList->DropDownWindow()};
}

bool CTopPanel::eventFilter(QObject* watched, QEvent* event) {
    // Every event other than an Enter press goes on to the base class unchanged.
    if (!IsEnterPress(event)) {
        return CSkinPanel::eventFilter(watched, event);
    }
    if (watched == m_wordBox || watched == m_wordBox->lineEdit()) {
        LookUp();
    }
    // Enter is consumed for every watched child, not only the word box, so it never reaches a
    // default button.
    return true;
}

void CTopPanel::resizeEvent(QResizeEvent* event) {
    CSkinPanel::resizeEvent(event);
    // The layout is chained from right to left. For example, at width 600 the menu (58 wide) goes
    // to x = 538, the source list (100) to 434 and the look-up button (50) to 380. The word box
    // then stretches from 42 to a width of 334.
    m_mainMenu->move(width() - kGap - m_mainMenu->width(), m_mainMenu->y());
    m_sourceList->move(m_mainMenu->x() - kGap - m_sourceList->width(), m_sourceList->y());
    m_lookUp->move(m_sourceList->x() - kGap - m_lookUp->width(), m_lookUp->y());
    m_wordBox->resize(m_lookUp->x() - kGap - m_wordBox->x(), m_wordBox->height());
}
