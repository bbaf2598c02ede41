/*
 * Builds the two toolbars above the result areas from button tables. The shared base lays the
 * buttons out in a row and routes every click through OnCommand. It handles the left-panel toggle
 * itself and hands every other id to the derived panel's OnToolBarCommand. The local toolbar works
 * on the local result view and the word box. The online toolbar works on the browser and also owns
 * a progress bar placed after its last button. Both reach the main dialog only through
 * LookupPanelHost, whose result views may be null.
 */
#include "lookup/panels/ToolBarPanels.h"

#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "lookup/core/SpeakWord.h"
#include "lookup/panels/DialogINetUrl.h"
#include "lookup/panels/LookupPanels.h"
#include "lookup/panels/PanelHost.h"
#include "lookup/skin/IconButton.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QProgressBar>
#include <QShowEvent>

namespace {

// Table order is the buttons' left-to-right order. The ids other than the toggle must match the
// cases of CLocalDictToolBarPanel::OnToolBarCommand, or their clicks do nothing.
constexpr ToolBarButton kLocalButtons[] = {
    {CToolBarPanel::kToggleLeftPanel, 5005, "显示/隐藏左面板"},
    {1202, 5021, "复制"},
    {1203, 5024, "朗读"},
    {1204, 5022, "保存"},
    {1206, 5023, "结果查找"},
    {1211, 5025, "添加生词"},
};

constexpr ToolBarButton kOnlineButtons[] = {
    {CToolBarPanel::kToggleLeftPanel, 5005, "显示/隐藏左面板"},
    {1309, 5031, "向后"},
    {1310, 5032, "向前"},
    {1313, 5033, "刷新"},
    {1312, 5035, "转到"},
    {1316, 5036, "保存"},
    {1314, 5034, "添加到生词本"},
};

// The toggle button's image is rechosen from these two values. The table's image only matters
// until the constructor's first update.
constexpr unsigned kLeftPanelShownImage = 5005;
constexpr unsigned kLeftPanelHiddenImage = 5004;

} // namespace

CToolBarPanel::CToolBarPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel,
                             const CSkinManager& skins, const char* imagePrefix,
                             CLookAndFeel::Colour backColour,
                             std::span<const ToolBarButton> buttons, QWidget* parent)
    : CSkinPanel(lookAndFeel, skins, imagePrefix, backColour, parent), m_host(host) {
    for (const ToolBarButton& entry : buttons) {
        CIconButton* button =
            MakeButton(entry.id, entry.commandImage, QString::fromUtf8(entry.tooltip));
        // The position comes from the count so far. For example, the third button (index 2) sits
        // at x = 4 + 2 * 20 = 44.
        button->setGeometry(ButtonLeft(m_buttonCount), kButtonTop, kButtonSide, kButtonSide);
        // With no focus, a click on a toolbar button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->DrawTransparent();
        // The id is captured by value, so each button reports its own id even though the loop
        // variable changes.
        connect(button, &CIconButton::clicked, this, [this, id = entry.id] { OnCommand(id); });
        // The toggle button is kept so its image can follow the host's flag. It stays null for a
        // table without id 1201, and then UpdateLeftPanelButton does nothing.
        if (entry.id == kToggleLeftPanel) {
            m_leftPanelButton = button;
        }
        ++m_buttonCount;
    }
    UpdateLeftPanelButton();
}

void CToolBarPanel::OnCommand(int id) {
    if (id == kToggleLeftPanel) {
        // The host flips the flag and lays the dialog out again. The image is then reread from the
        // host rather than flipped here, so it cannot drift from the flag.
        m_host.ShowLeftPanel(!m_host.IsLeftPanelShown());
        UpdateLeftPanelButton();
        return;
    }
    OnToolBarCommand(id);
}

void CToolBarPanel::showEvent(QShowEvent* event) {
    // The flag may have changed while this toolbar was hidden, for instance through the other
    // toolbar's toggle.
    CSkinPanel::showEvent(event);
    UpdateLeftPanelButton();
}

void CToolBarPanel::UpdateLeftPanelButton() {
    if (m_leftPanelButton != nullptr) {
        m_leftPanelButton->SetIcon(
            CommandImage(m_host.IsLeftPanelShown() ? kLeftPanelShownImage : kLeftPanelHiddenImage));
    }
}

CLocalDictToolBarPanel::CLocalDictToolBarPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel,
                                               const CSkinManager& skins, WordBoxReader wordBox,
                                               QWidget* parent)
    : CToolBarPanel(host, lookAndFeel, skins, "ToolBar_LocalDict.",
                    CLookAndFeel::ToolBarLocalDictBack, kLocalButtons, parent),
      m_wordBox(std::move(wordBox)) {
    setObjectName(QString::number(kControlId));
    setWindowTitle(QStringLiteral("ToolBarPanel"));
}

void CLocalDictToolBarPanel::OnToolBarCommand(int id) {
    // The views are fetched once for the switch. Commands that need them do nothing while they are
    // null, but speaking and adding a word need only the word box.
    LookupResultViews* views = Host().GetResultViews();
    CString word;
    switch (id) {
    case 1202:
        if (views != nullptr) {
            views->ExecCopy();
        }
        break;
    case 1203:
        // The reader fails when the word box's text cannot be held in code page 936; then nothing
        // is spoken.
        if (m_wordBox(word)) {
            SpeakWord(Host().GetDictManager(), word, true);
        }
        break;
    case 1204:
        if (views != nullptr) {
            views->SavePage(views->LocalView(), this);
        }
        break;
    case 1206:
        if (views != nullptr) {
            views->ShowFindDialog();
        }
        break;
    case 1211:
        AddWordWithExplanation();
        break;
    default:
        break;
    }
}

void CLocalDictToolBarPanel::AddWordWithExplanation() {
    CString word;
    // A word box the code page cannot hold adds nothing and opens no dialog.
    if (!m_wordBox(word)) {
        return;
    }
    CDictManager& manager = Host().GetDictManager();
    CWordEntryEx entry;
    entry.m_strWord = word;
    // A flag that stays at zero, so this look-up is not cancelled from outside.
    const CancelFlag cancel{0};
    // Intelligent matching follows the options. On success, the entry's explanation, matched
    // headword and phonetic fill the add-word dialog; on failure, the dialog still opens with the
    // bare word.
    if (manager.LookUpWord(entry, manager.Options().DictIntelligentize != 0, &cancel, 4, 3,
                           kRenderPlainTextMain)) {
        Host().AddToDictionary(word, entry.m_strExplanation, entry.m_strMatchedWord,
                               entry.m_strPhonetic);
    } else {
        Host().AddToDictionary(word, CString(), CString(), CString());
    }
}

CINetToolBarPanel::CINetToolBarPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel,
                                     const CSkinManager& skins, WordBoxReader wordBox,
                                     QWidget* parent)
    : CToolBarPanel(host, lookAndFeel, skins, "ToolBar_IE.", CLookAndFeel::ToolBarIeBack,
                    kOnlineButtons, parent),
      m_wordBox(std::move(wordBox)), m_progress(new QProgressBar(this)) {
    setObjectName(QString::number(kControlId));
    setWindowTitle(QStringLiteral("INetToolBarPanel"));
    // The progress bar starts after the last button. With seven buttons it sits at x = 4 + 7 * 20
    // = 144 and is 200 pixels wide.
    SetControlId(m_progress, kProgressId);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(ButtonLeft(ButtonCount()), kButtonTop, kProgressWidth, kButtonSide);
}

void CINetToolBarPanel::SetProgress(int percent) {
    m_progress->setValue(percent);
    // Values of 100 or more hide the bar, so a finished load leaves the toolbar with only its
    // buttons.
    m_progress->setVisible(percent < 100);
}

void CINetToolBarPanel::OnToolBarCommand(int id) {
    LookupResultViews* views = Host().GetResultViews();
    // Every command of this toolbar needs the views, so a null pointer ends the click here.
    if (views == nullptr) {
        return;
    }
    switch (id) {
    case 1309:
        views->GoBack();
        break;
    case 1310:
        views->GoForward();
        break;
    case 1313:
        views->Refresh();
        break;
    case 1312:
        GoToAddress();
        break;
    case 1316:
        views->SavePage(views->OnlineView(), this);
        break;
    case 1314:
        // The word comes from the word box and the explanation is the browser's current selection.
        // The headword and phonetic stay empty.
        if (CString word; m_wordBox(word)) {
            Host().AddToDictionary(word, views->OnlineSelectedText(), CString(), CString());
        }
        break;
    default:
        break;
    }
}

void CINetToolBarPanel::GoToAddress() {
    // This is reached only from OnToolBarCommand after its null check, so the pointer is not null
    // here.
    LookupResultViews& views = *Host().GetResultViews();
    const CString current = views.OnlineLocation();
    CDlgINetUrl dialog(window());
    dialog.m_strAddress = current;
    // A cancelled dialog, or an address left as it was, does not reload the page.
    if (dialog.DoModal() != IDOK || dialog.m_strAddress == current) {
        return;
    }
    // An address that names nothing goes nowhere.
    const QUrl url = dialog.Url();
    if (url.isValid() && !url.isEmpty()) {
        views.Navigate(FromQString(url.toString()));
    }
}
