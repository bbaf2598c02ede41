/*
 * Runs one annotation for the plug-in object on the host's GUI thread. Construction loads the
 * dictionary manager from the plug-in path, or marks the object not ready. Each run shows the
 * settings dialog, stores any changed settings and collects the annotating groups. With a ready
 * object and an active page, a worker opens the group dictionaries and writes the options while
 * the GUI thread handles events under the wait dialog. Walk runs only after the worker has been
 * joined and only if the dialog was not stopped. m_bSelectionOnly is set by the public entry
 * points and read later in Walk.
 */
#include "web/plugin/RemarkHtml.h"

#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/html/HtmlDocument.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/services/SettingsWriteError.h"
#include "platform/ui/services/UiServices.h"
#include "plugin/PluginSetup.h"
#include "remark/dialogs/RemarkSourceSetting.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "web/core/ActivePage.h"
#include "web/core/HtmlRemarkEngine.h"
#include "web/plugin/HostThread.h"
#include "web/plugin/TypeTable.h"

#include <atomic>

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// Dispatch numbers of the two methods; CallMethod treats every number other than 1 as
// RemarkSelect.
constexpr DISPID kRemarkAllId = 1;
constexpr DISPID kRemarkSelectId = 2;
// How long one wait for the preparing worker may block the event loop before it looks again.
constexpr int kPrepareWaitSliceMs = 40;

// The plug-in's wait dialog: template 305, "标注网页", "取消", the ring behind
// "Quorin词典初始化" while preparing; no tick ends it and the bar never moves back.
RemarkWaitLayout PluginWaitLayout() {
    RemarkWaitLayout layout;
    layout.templateId = 305;
    layout.caption = "标注网页";
    layout.preparingText = "Quorin词典初始化";
    layout.annotatingText = "正在标注网页，请等待...";
    layout.stopButtonId = IDCANCEL;
    layout.stopButtonText = "取消";
    layout.progressId = 304;
    layout.statusId = 306;
    layout.tickEndsWhenIdle = false;
    layout.progressOnlyRises = true;
    return layout;
}

} // namespace

CRemarkHtml::CRemarkHtml(IUnknown* outer, com::ModuleLock& module)
    : DispatchObject(outer, module, plugin::kRemarkHtmlInfo) {}

CRemarkHtml::~CRemarkHtml() = default;

HRESULT CRemarkHtml::FinalConstruct() {
    const HRESULT thread = CheckHostThread();
    if (FAILED(thread)) {
        return thread;
    }
    m_pManager = std::make_unique<CDictManager>();
    const CString folder = plugin::ReadPluginPath();
    if (folder.IsEmpty() || !platform::IsAbsolutePath(platform::NormalizeSeparators(folder))) {
        ShowError(UiServices::Current(), nullptr, Cp936Text("词典损坏，请重新安装!"));
        m_bReady = false;
        return S_OK;
    }
    m_pManager->LoadEnvironment(platform::NormalizeSeparators(folder), "quorin.cfg", &m_log);
    return S_OK;
}

HRESULT CRemarkHtml::CallMethod(DISPID id) {
    return id == kRemarkAllId ? RemarkAll() : RemarkSelect();
}

HRESULT CRemarkHtml::RemarkAll() {
    m_bSelectionOnly = false;
    return RemarkCommon();
}

HRESULT CRemarkHtml::RemarkSelect() {
    m_bSelectionOnly = true;
    return RemarkCommon();
}

HRESULT CRemarkHtml::RemarkCommon() {
    const HRESULT thread = CheckHostThread();
    if (FAILED(thread)) {
        return thread;
    }
    // FinalConstruct makes the manager before it checks the path, so the manager exists here even
    // when the object is not ready.
    CDictManager& manager = *m_pManager;
    CRemarkSourceSetting settings(nullptr);
    // The dialog edits a copy of the settings, and the manager takes them back only when the
    // dialog reports a change.
    CDictManager::CopyRemarkSettings(manager.RemarkSettings(), settings.m_settings);
    settings.m_pCandidateGroups = &manager.Groups();
    settings.m_pManager = &manager;
    if (settings.DoModal() != IDOK) {
        return S_FALSE;
    }
    if (settings.m_bChanged) {
        manager.SetRemarkSettings(settings.m_settings);
        // Without the installation folder there is no file to write to.
        if (settings.m_bSave != 0 && m_bReady) {
            // A failed write is shown but does not stop the run; the changed settings stay in the
            // manager either way.
            const platform::IoStatus saved = manager.SaveRemarkSettings();
            if (!saved.IsOk()) {
                ShowSettingsWriteError(nullptr, manager.RemarkPath(), saved);
            }
        }
    }
    // The groups are collected after any settings change so that they reflect it, and this happens
    // even when the object is not ready.
    manager.GetRemarkGroups(m_remarkGroups);
    if (!m_bReady) {
        return S_FALSE;
    }
    // No active page still returns S_OK, so S_OK does not mean that anything was annotated.
    HtmlPageHost* host = web::FindActivePage();
    if (host == nullptr) {
        return S_OK;
    }

    CRemarkWaitDlg wait(nullptr, PluginWaitLayout());
    wait.Begin();
    wait.SetMode(true);
    std::atomic<bool> prepared{false};
    platform::IoStatus optionsSaved;
    // The worker captures locals by reference; they outlive it because every path after this point
    // passes JoinWorker.
    WorkerThread worker([&] {
        optionsSaved = Prepare();
        prepared = true;
        // The empty call posted to the dialog only wakes the event loop, so processEvents returns
        // at once instead of waiting out its slice.
        PostCall(&wait, [] {});
    });
    // A stop ends this wait early, but JoinWorker below still blocks until Prepare has finished.
    while (!prepared && !wait.State().IsStopped()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kPrepareWaitSliceMs);
    }
    JoinWorker(worker);
    if (!optionsSaved.IsOk()) {
        ShowSettingsWriteError(nullptr, manager.ConfigPath(), optionsSaved);
    }
    if (!wait.State().IsStopped()) {
        Walk(*host, wait);
    }
    wait.End();
    return S_OK;
}

platform::IoStatus CRemarkHtml::Prepare() {
    m_pManager->PreloadGroupDicts(m_remarkGroups);
    platform::IoStatus saved = m_pManager->SaveOptions();
    if (m_pManager->Options().TraceLog != 0) {
        StartLog();
    }
    return saved;
}

void CRemarkHtml::StartLog() {
    const CString folder = platform::NormalizeSeparators(plugin::ReadPluginPath());
    // The path is read again instead of being kept from FinalConstruct; an empty or relative value
    // leaves logging off with no message.
    if (folder.IsEmpty() || !platform::IsAbsolutePath(folder)) {
        return;
    }
    m_log.SetFiles("PendrelLog.txt", "PendrelLog_bak.txt", folder);
    m_log.Enable(1, 1);
    m_log.Start();
    m_log.Write("Started the application");
}

void CRemarkHtml::Walk(HtmlPageHost& host, CRemarkWaitDlg& wait) {
    std::shared_ptr<platform::html::Document> document = host.GetDocument();
    // A missing document, selection or body ends the run with only a log line, and RemarkCommon
    // then closes the wait dialog.
    const bool hasRange =
        document != nullptr && (m_bSelectionOnly ? document->createSelectionRange().has_value()
                                                 : document->createBodyRange().has_value());
    if (!hasRange) {
        m_log.Write(m_bSelectionOnly ? "get_selection() fail!" : "get_body & QueryInterface fail!");
        return;
    }
    wait.SetMode(false);
    CDictManager& manager = *m_pManager;
    web::HtmlRemarkEngine engine(
        host, web::HtmlRemarkServices{&manager, &manager.RemarkSettings(), &m_remarkGroups, &m_log},
        web::PlugInVariant());
    engine.RemarkSource(m_bSelectionOnly, wait);
}
