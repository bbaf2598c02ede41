#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/dialogs/Dialog.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QStackedWidget;
class CPropertySheet;

// Wizard buttons, buttons to press, sheet flags and the wizard's end code, with the original
// platform's values.
inline constexpr unsigned PSWIZB_BACK = 0x1;
inline constexpr unsigned PSWIZB_NEXT = 0x2;
inline constexpr unsigned PSWIZB_FINISH = 0x4;
inline constexpr unsigned PSWIZB_DISABLEDFINISH = 0x8;
inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr unsigned PSH_NOAPPLYNOW = 0x0080;
inline constexpr unsigned PSH_HASHELP = 0x0200;
inline constexpr int ID_WIZFINISH = 0x3025;
inline constexpr int IDHELP = 9;
inline constexpr int ID_APPLY_NOW = 0x3021;
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;

// A page of a property sheet or wizard. Its window (with OnInitDialog) comes at its first
// activation in a run of the sheet, so a page never shown is never initialised, and only
// initialised pages hear OnOK and OnCancel when the sheet ends.
class CPropertyPage : public CDialog {
    Q_OBJECT

public:
    explicit CPropertyPage(const CString& caption = {});
    // A page that goes before its sheet (a sheet that owns its pages as members) leaves the
    // sheet's list.
    ~CPropertyPage() override;

    CString GetCaption() const { return caption_; }
    void SetCaption(const CString& caption) { caption_ = caption; }
    CPropertySheet* GetSheet() const { return sheet_; }
    // True once the page was initialised in the current run of its sheet.
    bool IsCreated() const { return created_; }

    // Becoming the active page; false refuses. The base loads the members into the controls
    // again on every activation after the first.
    virtual bool OnSetActive();
    // Leaving the active page (also on OK); false keeps it. The base is UpdateData(true).
    virtual bool OnKillActive();
    // The sheet ended with OK or with Cancel; the bases do nothing.
    void OnOK() override;
    void OnCancel() override;
    // Wizard buttons on this page: 0 moves on (back), -1 stays; Finish: false stays.
    virtual int OnWizardBack();
    virtual int OnWizardNext();
    virtual bool OnWizardFinish();

    // Escape and Enter inside the page are the sheet's.
    void accept() override;
    void reject() override;

private:
    friend class CPropertySheet;
    CString caption_;
    CPropertySheet* sheet_ = nullptr;
    bool created_ = false;
    bool firstActivation_ = true;
};

// What lists a sheet's pages and lets the user pick one: a row of tabs unless a sheet puts
// another selector (a tree) in its place before it runs.
class CPageSelector {
public:
    virtual ~CPageSelector() = default;
    // Returns a new widget (owned by parent) showing the selector together with pageArea, which
    // it takes into its layout.
    virtual QWidget* Create(QWidget* parent, QWidget* pageArea) = 0;
    virtual void SetPages(const std::vector<CString>& captions) = 0;
    // Shows index as the current page without reporting it.
    virtual void SetCurrent(int index) = 0;

    // Set by the sheet: the user picked a page.
    std::function<void(int index)> onSelect;
};

// The default selector: a tab row above the pages.
std::unique_ptr<CPageSelector> NewTabPageSelector();

// A property sheet (OK, Cancel, Apply unless PSH_NOAPPLYNOW, Help with PSH_HASHELP) or, in wizard
// mode, a wizard (Back, Next, Finish, Cancel). Pages are added before the sheet runs and stay
// owned by the caller.
class CPropertySheet : public CDialog {
    Q_OBJECT

public:
    explicit CPropertySheet(const CString& caption = {}, QWidget* parent = nullptr,
                            int selectPage = 0);
    ~CPropertySheet() override;

    struct Header {
        unsigned dwFlags = 0; // PSH_NOAPPLYNOW, PSH_HASHELP
    } m_psh;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const { return active_; }
    CPropertyPage* GetActivePage() const { return GetPage(active_); }
    // Before the run: the page shown first. During the run: activates it, unless the active page
    // refuses to leave or the new one to come; returns whether it is active.
    bool SetActivePage(int index);
    void SetTitle(const CString& caption);

    // Replaces the tab row; before the sheet's first run only.
    void SetPageSelector(std::unique_ptr<CPageSelector> selector);
    CPageSelector* GetPageSelector() const { return selector_.get(); }

    void SetWizardMode() { wizard_ = true; }
    bool IsWizard() const { return wizard_; }
    void SetWizardButtons(unsigned flags);
    // Acts as if the button was clicked, enabled or not; from any thread (a worker's press is
    // posted to the sheet).
    void PressButton(int button);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    friend class CPropertyPage;
    void BuildWindow();
    QAbstractButton* AddButton(int id, const char* text);
    void EnsureCreated(CPropertyPage* page);
    bool Activate(int index);
    void WizardStep(int direction);
    void ForgetPage(CPropertyPage* page);

    std::vector<CPropertyPage*> pages_;
    std::unique_ptr<CPageSelector> selector_;
    QStackedWidget* pageArea_ = nullptr;
    std::map<int, QAbstractButton*> buttons_;
    int active_ = -1;
    int startPage_;
    bool wizard_ = false;
    bool built_ = false;
};
