/*
 * Implements the application object. The constructor registers it for AfxGetApp, maps the file
 * commands, filters every event of the application and listens for the dispatcher's aboutToBlock.
 * The filter only marks idle work as due after activity, and OnAboutToBlock runs OnIdle once per
 * such burst. Profile calls go to the registry store, document calls to a manager made on first
 * use, and the recent-file list is read from and written back to the profile.
 */
#include "platform/ui/app/WinApp.h"

#include "platform/base/loop/SettleProbe.h"
#include "platform/base/process/RegistryStore.h"
#include "platform/ui/app/CommandLineInfo.h"
#include "platform/ui/app/RecentFileList.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/documents/DocManager.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/text/ShownName.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// The constructor sets it and the destructor clears it, so a second application object would
// replace the first.
CWinApp* theApp = nullptr;

// Events after which the commands' states may have changed: input, activation and queued calls.
// Paint, layout and timer events are not among them, so the repaint that follows an update pass
// starts no further pass.
long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened to 64 bits before scaling, so the product does not overflow: 5 s and
    // 200 ns give 5000000200.
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool IsActivity(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Drop:
    case QEvent::Close:
    // MetaCall covers queued calls; eventFilter still drops those aimed at the animation timer.
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

// Qt's animation timer or a class derived from it, by class name (the class is Qt's own).
bool IsAnimationTimer(const QMetaObject* meta) {
    // Walks the superclass chain so that derived classes match too; the root's null superclass
    // ends the walk.
    for (; meta != nullptr; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), "QAnimationTimer") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

CWinApp* AfxGetApp() {
    return theApp;
}

CWinApp::CWinApp(const CString& title)
    : m_strTitle(title), m_profile(platform::RegistryStore::DefaultPath()) {
    theApp = this;
    MapCommand(ID_FILE_NEW, &CWinApp::OnFileNew);
    MapCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen);
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile);
    MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnUpdateRecentFileMenu);
    // Any non-empty value turns the report on; it is cleared after the first report, so it fires
    // once.
    m_bReportStart = !qEnvironmentVariableIsEmpty("QUORIN_START_PROBE");
    // Installed on the application object, so it sees events sent to every object; the destructor
    // removes it.
    qApp->installEventFilter(this);
    // The constructing thread's dispatcher emits this each time its loop is about to wait; idle
    // work runs there.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &CWinApp::OnAboutToBlock);
}

CWinApp::~CWinApp() {
    // The QApplication may already be gone when this object outlives it.
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    // Documents close before the templates they belong to.
    if (m_pDocManager != nullptr) {
        m_pDocManager->CloseAllDocuments(true);
    }
    m_pDocManager.reset();
    // Cleared last, so AfxGetApp stays valid while the documents close.
    theApp = nullptr;
}

CMDIFrameWnd* CWinApp::GetMainFrame() const {
    return dynamic_cast<CMDIFrameWnd*>(m_pMainWnd.data());
}

void CWinApp::SetRegistryKey(const CString& company) {
    m_profile.SetRegistryKey(company, m_strTitle);
}

CString CWinApp::GetProfileString(const CString& section, const CString& entry,
                                  const CString& defaultValue) const {
    return m_profile.GetProfileString(section, entry, defaultValue);
}

bool CWinApp::WriteProfileString(const CString& section, const CString& entry,
                                 const CString& value) {
    return m_profile.WriteProfileString(section, entry, value);
}

int CWinApp::GetProfileInt(const CString& section, const CString& entry, int defaultValue) const {
    return m_profile.GetProfileInt(section, entry, defaultValue);
}

bool CWinApp::WriteProfileInt(const CString& section, const CString& entry, int value) {
    return m_profile.WriteProfileInt(section, entry, value);
}

bool CWinApp::GetProfileBinary(const CString& section, const CString& entry,
                               std::vector<unsigned char>& data) const {
    return m_profile.GetProfileBinary(section, entry, data);
}

bool CWinApp::WriteProfileBinary(const CString& section, const CString& entry, const void* data,
                                 size_t size) {
    return m_profile.WriteProfileBinary(section, entry, data, size);
}

void CWinApp::LoadStdProfileSettings(int maxRecentFiles) {
    m_pRecentFileList =
        std::make_unique<CRecentFileList>("Recent File List", "File", maxRecentFiles);
    m_pRecentFileList->ReadList(m_profile);
}

void CWinApp::AddToRecentFileList(const CString& path) {
    // Without LoadStdProfileSettings there is no list and the path is ignored.
    if (m_pRecentFileList == nullptr) {
        return;
    }
    m_pRecentFileList->Add(path);
    // Written at once, so that a program that ends abruptly keeps its list.
    m_pRecentFileList->WriteList(m_profile);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    GetDocManager()->AddDocTemplate(docTemplate);
}

CDocManager* CWinApp::GetDocManager() {
    // Made on first use, so templates can be added without a manager being set; a later
    // SetDocManager drops this one together with its templates.
    if (m_pDocManager == nullptr) {
        m_pDocManager = std::make_unique<CDocManager>();
    }
    return m_pDocManager.get();
}

void CWinApp::SetDocManager(std::unique_ptr<CDocManager> manager) {
    m_pDocManager = std::move(manager);
}

CDocument* CWinApp::OpenDocumentFile(const CString& path) {
    return GetDocManager()->OpenDocumentFile(path);
}

bool CWinApp::SaveAllModified() {
    // With no manager there are no documents to save, so the answer is true.
    return m_pDocManager == nullptr || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(bool endSession) {
    if (m_pDocManager != nullptr) {
        m_pDocManager->CloseAllDocuments(endSession);
    }
}

void CWinApp::OnFileNew() {
    GetDocManager()->OnFileNew();
}

void CWinApp::OnFileOpen() {
    GetDocManager()->OnFileOpen();
}

void CWinApp::OnOpenRecentFile(UINT id) {
    if (m_pRecentFileList == nullptr) {
        return;
    }
    // Ids map to list positions: ID_FILE_MRU_FILE1 + 2 (57618) is index 2.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) {
        return;
    }
    if (OpenDocumentFile(path) == nullptr) {
        // A file that cannot be opened any more leaves the list.
        m_pRecentFileList->Remove(index);
        m_pRecentFileList->WriteList(m_profile);
    }
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
    // Uses the same id-to-index mapping as OnOpenRecentFile; an empty entry or a missing list
    // disables the command.
    const int index = static_cast<int>(cmdUI->m_nID - ID_FILE_MRU_FILE1);
    const CString path = m_pRecentFileList != nullptr ? (*m_pRecentFileList)[index] : CString();
    if (path.IsEmpty()) {
        cmdUI->Enable(false);
        return;
    }
    CString text;
    // The text carries a one-based mnemonic: index 0 gives "&1 " followed by the path's shown
    // name.
    text.Format("&%d %s", index + 1, ShownName(path).GetString());
    cmdUI->SetText(text);
    cmdUI->Enable(true);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    // Starts at 1 to skip the program name; each argument is converted to UTF-8.
    for (qsizetype i = 1; i < all.size(); ++i) {
        arguments.push_back(all[i].toStdString());
    }
    ::ParseCommandLine(info, arguments);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A program that maps ID_FILE_NEW itself replaces the base's entry in the table, so its
        // own handler runs here.
        if (!RouteCommand(ID_FILE_NEW)) {
            OnFileNew();
        }
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
        return true;
    }
    return true;
}

bool CWinApp::OnIdle(long count) {
    // Work is done only on the first call of an idle time; returning false ends that idle time's
    // loop.
    if (count == 0) {
        if (CMDIFrameWnd* frame = GetMainFrame()) {
            frame->GetCommandBars().UpdateActions();
            frame->OnUpdateFrameTitle();
        }
    }
    return false;
}

// The filter sees every object of the process, the web engine's too, whose code is built without
// type information: the sanitizers' dynamic-type check would take those objects for broken ones.
__attribute__((no_sanitize("vptr"))) bool CWinApp::eventFilter(QObject* watched, QEvent* event) {
    // A running animation drives its frames by queued calls to Qt's animation timer; they only
    // repaint.
    if (IsActivity(event->type()) &&
        (event->type() != QEvent::MetaCall || !IsAnimationTimer(watched->metaObject()))) {
        // Only marks idle work as due; the work itself waits until the loop is about to block.
        m_bIdleDue = true;
    }
    return QObject::eventFilter(watched, event);
}

void CWinApp::OnAboutToBlock() {
    // Coalesced: however often the loop is about to wait, one idle time follows each activity.
    if (!m_bIdleDue || m_bInIdle) {
        // m_bInIdle stops a nested pass when OnIdle runs a nested loop that waits.
        return;
    }
    // Cleared before the pass, so activity that the pass itself causes, such as a queued call,
    // schedules one more pass.
    m_bIdleDue = false;
    m_bInIdle = true;
    // Calls OnIdle with 0, 1, 2 and so on until it returns false; the base stops after 0.
    for (long count = 0; OnIdle(count); ++count) {
    }
    m_bInIdle = false;
    const QWidget* mainWindow = m_pMainWnd.data();
    // Waits for an idle time in which the main window is already visible, so the timestamp marks a
    // shown, idle window.
    if (m_bReportStart && mainWindow != nullptr && mainWindow->isVisible()) {
        m_bReportStart = false;
        std::printf("start-probe %lld\n", MonotonicNs());
        std::fflush(stdout);
        StartSettleProbe();
    }
}

void CWinApp::StartSettleProbe() {
    // Samples every 5 ms on a precise timer so the probe sees the loop's pauses at that
    // resolution.
    constexpr std::chrono::milliseconds kTick{5};
    auto probe = std::make_shared<SettleProbe>(kTick);
    // Parented to the application, so it is freed even if the probe never settles; once it
    // settles, the timer stops and deletes itself.
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [timer, probe] {
        // Tick gets the current monotonic time and yields a value only once the start has settled.
        if (const auto settled = probe->Tick(std::chrono::nanoseconds(MonotonicNs()))) {
            std::printf("start-settled %lld\n", static_cast<long long>(settled->count()));
            std::fflush(stdout);
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(kTick);
}
