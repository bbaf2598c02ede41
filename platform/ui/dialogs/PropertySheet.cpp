/*
 * Implements the pages of a property sheet or wizard and the sheet that holds them. The sheet
 * keeps page pointers it does not own. On its first OnInitDialog it lays out a page selector, a
 * QStackedWidget page area and a button row. Each run marks every page as not created, and a page
 * is added to the stack and initialised only when Activate first reaches it. Activate asks the old
 * page to leave and the new one to come, and puts the selector back on the active page when either
 * refuses. OK and Cancel reach only the created pages, and the wizard buttons move the index by
 * one. A page and its sheet unlink each other on destruction through sheet_ and ForgetPage.
 */
#include "platform/ui/dialogs/PropertySheet.h"

#include "platform/ui/app/GuiThread.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

CPropertyPage::CPropertyPage(const CString& caption) : caption_(caption) {
    // Qt::Widget turns the page from a top-level dialog window into a child widget that can sit in
    // the sheet's page area.
    setWindowFlags(Qt::Widget);
}

// Removes this page from the sheet's list so the sheet keeps no pointer to a destroyed page.
CPropertyPage::~CPropertyPage() {
    if (sheet_ != nullptr) {
        sheet_->ForgetPage(this);
    }
}

// The first activation skips reloading because InitialiseWindow's OnInitDialog has just loaded the
// controls.
bool CPropertyPage::OnSetActive() {
    if (firstActivation_) {
        firstActivation_ = false;
    } else {
        UpdateData(false);
    }
    return true;
}

bool CPropertyPage::OnKillActive() {
    return UpdateData(true);
}

// Empty so that the page never runs CDialog's UpdateData and EndDialog on itself; the sheet
// decides when the run ends.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

int CPropertyPage::OnWizardBack() {
    return 0;
}

int CPropertyPage::OnWizardNext() {
    return 0;
}

bool CPropertyPage::OnWizardFinish() {
    return true;
}

// A page with no sheet ignores Enter and Escape.
void CPropertyPage::accept() {
    if (sheet_ != nullptr) {
        sheet_->accept();
    }
}

void CPropertyPage::reject() {
    if (sheet_ != nullptr) {
        sheet_->reject();
    }
}

namespace {

class TabPageSelector : public CPageSelector {
public:
    QWidget* Create(QWidget* parent, QWidget* pageArea) override {
        auto* widget = new QWidget(parent);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        tabs_ = new QTabBar(widget);
        tabs_->setExpanding(false);
        layout->addWidget(tabs_);
        layout->addWidget(pageArea, 1);
        // onSelect runs the sheet's Activate, which calls SetCurrent with whichever page ends up
        // active.
        QObject::connect(tabs_, &QTabBar::tabBarClicked, tabs_, [this](int index) {
            if (index >= 0 && onSelect) {
                onSelect(index);
            }
        });
        // The sheet decides which page shows; the tab row follows it.
        QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int) {
            // Any change the sheet did not order snaps back to current_, and the blocker keeps
            // that reset from firing this handler again.
            const QSignalBlocker blocker(tabs_);
            tabs_->setCurrentIndex(current_);
        });
        return widget;
    }

    void SetPages(const std::vector<CString>& captions) override {
        // Blocked so that removing and adding tabs does not trigger the snap-back handler.
        const QSignalBlocker blocker(tabs_);
        while (tabs_->count() > 0) {
            tabs_->removeTab(0);
        }
        for (const CString& caption : captions) {
            tabs_->addTab(ToQString(caption));
        }
    }

    void SetCurrent(int index) override {
        // Stored for the snap-back. A refused activation calls SetCurrent(active_), which restores
        // the old tab.
        current_ = index;
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(index);
    }

private:
    QTabBar* tabs_ = nullptr;
    int current_ = -1;
};

// A wizard's pages follow one another without a selector.
class NoPageSelector : public CPageSelector {
public:
    QWidget* Create(QWidget* parent, QWidget* pageArea) override {
        auto* widget = new QWidget(parent);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pageArea);
        return widget;
    }
    void SetPages(const std::vector<CString>&) override {}
    void SetCurrent(int) override {}
};

} // namespace

std::unique_ptr<CPageSelector> NewTabPageSelector() {
    return std::make_unique<TabPageSelector>();
}

CPropertySheet::CPropertySheet(const CString& caption, QWidget* parent, int selectPage)
    : CDialog(parent), selector_(NewTabPageSelector()), startPage_(selectPage) {
    SetTitle(caption);
}

CPropertySheet::~CPropertySheet() {
    // The pages belong to the caller: take them out before Qt deletes the children.
    for (CPropertyPage* page : pages_) {
        // Caller-owned pages are taken out of the stack before QObject deletes the children.
        // Clearing sheet_ keeps a page's later destructor from calling into this dead sheet.
        if (page->parent() == pageArea_ && pageArea_ != nullptr) {
            pageArea_->removeWidget(page);
            page->setParent(nullptr);
        }
        page->sheet_ = nullptr;
    }
}

void CPropertySheet::ForgetPage(CPropertyPage* page) {
    const int index = GetPageIndex(page);
    if (index < 0) {
        return;
    }
    pages_.erase(pages_.begin() + index);
    // Keeps active_ pointing at the same page. For example, with active_ 2, removing index 0 gives
    // 1, and removing index 2 gives -1.
    if (active_ == index) {
        active_ = -1;
    } else if (active_ > index) {
        --active_;
    }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    page->sheet_ = this;
    pages_.push_back(page);
    // Before the window is built, BuildWindow passes the captions to the selector itself.
    if (built_) {
        std::vector<CString> captions;
        for (const CPropertyPage* each : pages_) {
            captions.push_back(each->GetCaption());
        }
        selector_->SetPages(captions);
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    // Out-of-range indexes, -1 included, give null; GetActivePage relies on this while active_ is
    // -1.
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (pages_[static_cast<size_t>(i)] == page) {
            return i;
        }
    }
    return -1;
}

void CPropertySheet::SetTitle(const CString& caption) {
    setWindowTitle(ToQString(caption));
}

void CPropertySheet::SetPageSelector(std::unique_ptr<CPageSelector> selector) {
    // Ignored once the window is built or when selector is null.
    if (!built_ && selector) {
        selector_ = std::move(selector);
    }
}

QAbstractButton* CPropertySheet::AddButton(int id, const char* text) {
    QPushButton* button = CreateDlgButton(this, id, text);
    buttons_[id] = button;
    return button;
}

void CPropertySheet::BuildWindow() {
    if (built_) {
        return;
    }
    built_ = true;
    if (wizard_) {
        // A wizard always gets the bare selector, even when SetPageSelector gave another one.
        selector_ = std::make_unique<NoPageSelector>();
    }
    pageArea_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selector_->Create(this, pageArea_), 1);
    // onSelect is set after Create, so the tab handlers can reach Activate through it.
    selector_->onSelect = [this](int index) { Activate(index); };
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (wizard_) {
        row->addWidget(AddButton(ID_WIZBACK, "< 上一步(&B)"));
        row->addWidget(AddButton(ID_WIZNEXT, "下一步(&N) >"));
        row->addWidget(AddButton(ID_WIZFINISH, "完成"));
        row->addWidget(AddButton(IDCANCEL, "取消"));
        connect(buttons_[ID_WIZBACK], &QAbstractButton::clicked, this, [this] { WizardStep(-1); });
        connect(buttons_[ID_WIZNEXT], &QAbstractButton::clicked, this, [this] { WizardStep(1); });
        connect(buttons_[ID_WIZFINISH], &QAbstractButton::clicked, this,
                [this] { PressButton(PSBTN_FINISH); });
        qobject_cast<QPushButton*>(buttons_[ID_WIZNEXT])->setDefault(true);
    } else {
        row->addWidget(AddButton(IDOK, "确定"));
        row->addWidget(AddButton(IDCANCEL, "取消"));
        if ((m_psh.dwFlags & PSH_NOAPPLYNOW) == 0) {
            row->addWidget(AddButton(ID_APPLY_NOW, "应用(&A)"));
            // The Apply button starts disabled.
            buttons_[ID_APPLY_NOW]->setEnabled(false);
        }
        if ((m_psh.dwFlags & PSH_HASHELP) != 0) {
            row->addWidget(AddButton(IDHELP, "帮助"));
        }
        qobject_cast<QPushButton*>(buttons_[IDOK])->setDefault(true);
        connect(buttons_[IDOK], &QAbstractButton::clicked, this, [this] { OnOK(); });
    }
    // Cancel is connected for both layouts; the wizard's Next, Back and Finish are connected
    // above.
    connect(buttons_[IDCANCEL], &QAbstractButton::clicked, this, [this] { OnCancel(); });
    layout->addLayout(row);
    std::vector<CString> captions;
    for (const CPropertyPage* page : pages_) {
        captions.push_back(page->GetCaption());
    }
    selector_->SetPages(captions);
}

void CPropertySheet::EnsureCreated(CPropertyPage* page) {
    if (page->created_) {
        return;
    }
    // A page already in the stack is not added again; a page from an earlier run stays there.
    if (page->parent() != pageArea_) {
        pageArea_->addWidget(page);
    }
    page->created_ = true;
    // Reset so that OnSetActive, which follows, does not reload what OnInitDialog has just loaded.
    page->firstActivation_ = true;
    page->InitialiseWindow();
}

bool CPropertySheet::OnInitDialog() {
    BuildWindow();
    for (CPropertyPage* page : pages_) {
        // Every run starts with no page created, so each page is initialised again on its first
        // activation in the new run.
        page->created_ = false;
    }
    // Reset so that Activate does not take the start page for the current one and skip it.
    active_ = -1;
    // An out-of-range start page falls back to 0; with no pages, Activate(0) fails and nothing
    // shows.
    Activate(startPage_ >= 0 && startPage_ < GetPageCount() ? startPage_ : 0);
    return true;
}

bool CPropertySheet::SetActivePage(int index) {
    // Before the run the index is only stored; the result tells whether it names a page.
    if (!IsRunningModal()) {
        startPage_ = index;
        return GetPage(index) != nullptr;
    }
    return Activate(index);
}

bool CPropertySheet::Activate(int index) {
    CPropertyPage* page = GetPage(index);
    if (page == nullptr) {
        return false;
    }
    // Reselecting the active page calls neither hook.
    if (index == active_) {
        return true;
    }
    CPropertyPage* old = GetActivePage();
    if (old != nullptr && !old->OnKillActive()) {
        selector_->SetCurrent(active_);
        return false;
    }
    // The new page's OnInitDialog runs before its OnSetActive.
    EnsureCreated(page);
    if (!page->OnSetActive()) {
        selector_->SetCurrent(active_);
        return false;
    }
    pageArea_->setCurrentWidget(page);
    active_ = index;
    selector_->SetCurrent(index);
    return true;
}

void CPropertySheet::SetWizardButtons(unsigned flags) {
    if (!wizard_ || !built_) {
        return;
    }
    buttons_[ID_WIZBACK]->setEnabled((flags & PSWIZB_BACK) != 0);
    buttons_[ID_WIZNEXT]->setEnabled((flags & PSWIZB_NEXT) != 0);
    // Finish shows with either flag but is enabled only with PSWIZB_FINISH. For example, flags 0x9
    // enable Back, disable Next and show Finish greyed.
    buttons_[ID_WIZFINISH]->setVisible((flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0);
    buttons_[ID_WIZFINISH]->setEnabled((flags & PSWIZB_FINISH) != 0);
}

void CPropertySheet::PressButton(int button) {
    // A call from another thread is posted to the GUI thread, and the posted call takes the switch
    // below there.
    if (!IsGuiThread()) {
        PostCall(this, [this, button] { PressButton(button); });
        return;
    }
    switch (button) {
    case PSBTN_BACK:
        WizardStep(-1);
        break;
    case PSBTN_NEXT:
        WizardStep(1);
        break;
    case PSBTN_FINISH:
        // With no active page the wizard finishes without asking any page.
        if (GetActivePage() == nullptr || GetActivePage()->OnWizardFinish()) {
            EndDialog(ID_WIZFINISH);
        }
        break;
    case PSBTN_OK:
        OnOK();
        break;
    case PSBTN_CANCEL:
        OnCancel();
        break;
    default:
        break;
    }
}

void CPropertySheet::WizardStep(int direction) {
    CPropertyPage* page = GetActivePage();
    if (page == nullptr) {
        return;
    }
    // A non-zero answer keeps the page. Going past either end fails in Activate, because GetPage
    // gives null: for example, Next on the last page asks for index count.
    if ((direction > 0 ? page->OnWizardNext() : page->OnWizardBack()) != 0) {
        return;
    }
    Activate(active_ + direction);
}

void CPropertySheet::OnOK() {
    CPropertyPage* page = GetActivePage();
    // The active page must pass its check first; then the created pages hear OnOK in list order.
    if (page != nullptr && !page->OnKillActive()) {
        return;
    }
    for (CPropertyPage* each : pages_) {
        if (each->created_) {
            each->OnOK();
        }
    }
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    // Cancel checks nothing and tells only the created pages.
    for (CPropertyPage* page : pages_) {
        if (page->created_) {
            page->OnCancel();
        }
    }
    EndDialog(IDCANCEL);
}
