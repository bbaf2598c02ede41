#pragma once

#include "dictui/core/DictionaryImport.h"
#include "engine/support/CancelFlag.h"
#include "platform/base/text/String.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/dialogs/PropertySheet.h"

#include <cstdint>

class CDictManager;
class CWiz97;
class UiServices;

// First page of the import wizard, "选择文件并填写词典名称": the source file (edit 1081, read-only,
// chosen with "..." 1077), the dictionary name (edit 1082, or "..." 1078 to pick a user
// dictionary), the format (combo box 1079), the type (combo box 1080, typed text allowed) and the
// version (edit 1083). Next checks the fields and copies them into the wizard.
class CFirstPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CFirstPage(CWiz97& wizard);

    CString m_strSourcePath;
    CString m_strDictName;
    CString m_strFormat;
    CString m_strType;
    CString m_strVersion;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    bool OnSetActive() override;
    int OnWizardNext() override;

private:
    void OnBrowseSource();
    void OnBrowseDict();

    CWiz97& m_wizard;
};

// Second page, "正在导入,请等候...": a busy bar (1085) while the import runs on a worker thread,
// which the page starts when it becomes active; the worker moves the wizard on itself.
class CSecondPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CSecondPage(CWiz97& wizard);

protected:
    bool OnSetActive() override;

private:
    CWiz97& m_wizard;
};

// Last page, "完成": the summary (read-only edit 1084).
class CLastPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CLastPage(CWiz97& wizard);

protected:
    bool OnSetActive() override;

private:
    CWiz97& m_wizard;
};

// The import wizard: a text file in the system's own format or the word-book format into a user
// dictionary, created when none of that name exists. Cancel (and the close box) stays enabled
// throughout: during the import it asks the worker to stop between two entries, waits for it
// (a question the worker is asking is still shown and answered), and ends the wizard. Whatever
// the outcome, the caller rescans the dictionaries afterwards.
class CWiz97 : public CPropertySheet, private dictui::ImportSink {
    Q_OBJECT

public:
    CWiz97(CDictManager* manager, UiServices& services, const CString& caption,
           QWidget* parent = nullptr);
    ~CWiz97() override;

    CString m_strUserFolder; // set by the caller; the import does not read it
    CString m_strDictName;
    CString m_strPath; // the dictionary's data file, shown in the summary
    CString m_strSourcePath;
    CString m_strSummary; // written by the import, shown by the last page
    int m_nFormat = 0;    // 0 "Quorin词典格式", 1 "金山词霸生词本格式"
    int m_nType = 0;
    int m_nClass = 2;
    std::uint16_t m_nMajor = 0;
    std::uint16_t m_nMinor = 0;

    CFirstPage m_firstPage;
    CSecondPage m_secondPage;
    CLastPage m_lastPage;

    CDictManager* GetManager() const { return m_pManager; }
    UiServices& GetServices() const { return m_services; }

protected:
    void OnCancel() override;

private:
    friend class CSecondPage;
    void StartImport();
    void RunImport();
    CUserDictFile* FindOrCreate(const dictui::ImportRequest& request) override;
    bool ReplaceExisting(const CDictWordEntry& entry) override;

    CDictManager* m_pManager;
    UiServices& m_services;
    CancelFlag m_cancel{0};
    WorkerThread m_worker; // last: joined before the flag and the pages go
};
