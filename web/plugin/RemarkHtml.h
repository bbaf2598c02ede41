#pragma once

#include "engine/manager/DictManager.h"
#include "engine/support/AppLog.h"
#include "platform/base/text/String.h"
#include "platform/com/DispatchObject.h"
#include "web/plugin/PluginInterfaces.h"

#include <memory>

class CRemarkWaitDlg;
class HtmlPageHost;

// The annotate-page object: annotates the page of the active web view, all of it or the
// selection, with the main program's dictionaries, groups and annotation settings, loaded into a
// dictionary manager of its own when the object is made. It runs in the host's process on the
// GUI thread: the settings dialog, then the wait dialog, whose ring turns while a worker opens
// the dictionaries and writes the options, then the walk on the GUI thread, which hands the page
// its changes as the main program's own runs do.
class CRemarkHtml final : public com::DispatchObject<IRemarkHtml> {
public:
    CRemarkHtml(IUnknown* outer, com::ModuleLock& module);
    ~CRemarkHtml() override;

    // E_UNEXPECTED without a widget application, RPC_E_WRONG_THREAD off its GUI thread. An
    // empty, missing or relative "Path" is told once ("词典损坏，请重新安装!") and leaves the
    // object not ready: it loads nothing and writes nothing.
    HRESULT FinalConstruct() override;

    HRESULT RemarkAll() override;
    HRESULT RemarkSelect() override;
    // S_FALSE when the settings dialog was cancelled or the object is not ready; S_OK otherwise,
    // also when there is no page.
    HRESULT RemarkCommon();

    bool IsReady() const { return m_bReady; }

protected:
    HRESULT CallMethod(DISPID id) override;

private:
    // The worker's part before the walk: the dictionaries of the annotating groups opened, the
    // options written (their status returned), the log started.
    platform::IoStatus Prepare();
    void StartLog();
    void Walk(HtmlPageHost& host, CRemarkWaitDlg& wait);

    std::unique_ptr<CDictManager> m_pManager;
    bool m_bReady = true;
    bool m_bSelectionOnly = false;
    CDictGroupPtrArray m_remarkGroups; // the annotating groups of the current run
    CAppLog m_log;                     // "PendrelLog.txt" in the installation folder
};
