#include "lookup/app/LookupApp.h"

#include "dictui/DictWordEntryAddDialog.h"
#include "engine/support/DiskObject.h"
#include "engine/support/FontInstaller.h"
#include "lookup/app/LookupResources.h"
#include "lookup/core/LookupStartUp.h"
#include "lookup/results/core/ResultTemplate.h"
#include "lookup/window/LookupDialog.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/SingleInstance.h"
#include "platform/ui/documents/ModuleLoader.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "plugin/PluginSetup.h"
#include "suite/StartSequence.h"

#include <cstdio>

#include <QCoreApplication>

namespace {

// How long a second start waits for the first to answer its request.
constexpr int kHandOverTimeoutMs = 20000;

} // namespace

CLookupApp::CLookupApp(LookupAppSettings settings)
    : CWinApp(Cp936Text("Tambel")), m_settings(std::move(settings)),
      m_skinManager(m_lookAndFeel, &GetProfile()) {
    // Without a home folder the start reports the missing installation.
    if (!platform::GetInstallationFolder(m_strInstallationFolder).IsOk()) {
        m_strInstallationFolder.Empty();
    }
    m_strProgramsFolder = m_settings.programsFolder;
    if (m_strProgramsFolder.IsEmpty() &&
        !platform::GetExecutableFolder(m_strProgramsFolder).IsOk()) {
        m_strProgramsFolder.Empty();
    }
}

CLookupApp::~CLookupApp() {
    // A background load of the module is waited for; its start, if queued, is dropped.
    m_pResultsModule.reset();
    // The windows go while the manager they use still exists; the add-word dialog, a child of
    // the main dialog, goes first.
    m_pAddWordDlg.reset();
    m_pMainDlg.reset();
}

bool CLookupApp::Fail(const CString& message) {
    std::fprintf(stderr, "tambel: %s\n", platform::Cp936ToUtf8(message.view()).c_str());
    UiServices::Current().MessageBox(nullptr, message, {}, MB_OK | MB_ICONERROR);
    m_nExitCode = 1;
    return false;
}

bool CLookupApp::InitInstance() {
    ::ParseCommandLine(m_cmdInfo, m_settings.arguments);

    // One instance per user: a second hidden start does nothing, any other brings the first's
    // window to the front.
    m_pInstance = std::make_unique<SingleInstance>(m_settings.programName);
    switch (m_pInstance->Acquire()) {
    case SingleInstance::Start::First:
        break;
    case SingleInstance::Start::Second:
        if (!m_cmdInfo.m_bHide) {
            const auto answer = m_pInstance->SendRequest(CString(), kHandOverTimeoutMs);
            m_nExitCode = answer == SingleInstance::Answer::Handled ? 0 : 1;
        }
        return false;
    case SingleInstance::Start::Failed:
        return Fail(Cp936Text("无法启动: ") + FromQString(m_pInstance->ErrorString()));
    }

    SetRegistryKey(Cp936Text("Harvo科技"));
    const CString failure = PrepareStart(m_dictManager, m_strInstallationFolder,
                                         plugin::PluginLibraryIn(m_strProgramsFolder));
    if (!failure.IsEmpty()) {
        return Fail(failure);
    }
    m_dictManager.LoadEnvironment(m_strInstallationFolder, "tambel.cfg", 1, &m_log);
    m_dictManager.LoadHistories();
    StartTraceLog(m_log, m_dictManager, m_strInstallationFolder);
    m_dictManager.ParseGroupList(m_dictManager.Options().LookUpGroup, m_lookUpGroups);
    m_dictManager.ParseGroupList(m_dictManager.Options().GetWordGroup, m_captureGroups);
    LoadFontSettings();
    LoadSkin();
    m_strResultTemplateFile =
        ResultTemplateFile(m_dictManager.ResultTemplate(), m_strInstallationFolder);
    CheckResultTemplate();
    m_strResultTemplateUrl = ResultTemplateUrl(m_strResultTemplateFile);
    // Before any page exists: page renderers read the fonts once, when they start.
    InstallFontsOnFirstRun();

    RegisterLookupResources();
    m_pMainDlg = std::make_unique<CLookupDlg>(*this, m_settings.makeTrayHost());
    m_pMainDlg->SetOnDestroyed([this] { OnMainDialogDestroyed(); });
    m_pMainDlg->CreateWindow();
    SetMainWnd(m_pMainDlg.get());
    m_pMainDlg->ShowAtStart(m_cmdInfo.m_bHide);
    if (!m_settings.resultsModule.empty()) {
        m_pResultsModule = std::make_unique<ModuleLoader>(
            m_settings.resultsModule, lookup_results_module::kStartFunction,
            std::vector<CString>{lookup_results_module::kModuleName},
            [this](QFunctionPointer start, const std::string& error) {
                UseResultsModule(start, error);
            });
        m_pResultsModule->PromiseClasses();
    }
    ShowStartUpReport();
    // Requests of later starts waited until now; each shows, restores and raises the window.
    m_pInstance->SetWindow(m_pMainDlg.get());
    return true;
}

bool CLookupApp::OnIdle(long count) {
    if (!m_bDictLoadStarted) {
        m_bDictLoadStarted = true;
        const CDictOptions& options = m_dictManager.Options();
        m_dictLoad.Start({options.GDEnIndex, options.GDChIndex}, this, [this] {
            if (m_pMainDlg != nullptr) {
                m_pMainDlg->ReloadIndexLists();
            }
        });
    }
    if (m_pResultsModule != nullptr && !m_bResultsModuleLoading) {
        m_bResultsModuleLoading = true;
        m_pResultsModule->LoadInBackground();
    }
    return CWinApp::OnIdle(count);
}

void CLookupApp::UseResultsModule(QFunctionPointer start, const std::string& error) {
    if (start == nullptr) {
        std::fprintf(stderr, "tambel: cannot load the result views: %s\n", error.c_str());
        m_log.Format("Result views not loaded: %s", error.c_str());
        return;
    }
    std::unique_ptr<lookup_results_module::Views> views(
        reinterpret_cast<ResultsModuleStart>(start)(*m_pMainDlg, *this));
    m_pMainDlg->UseResultViews(std::move(views));
}

void CLookupApp::ShowStartUpReport() {
    const CString message = LogStartUpReport(m_log, m_dictManager, m_startUpProblems);
    // A hidden start, behind the main program's splash, keeps the report in the trace log.
    if (!message.IsEmpty() && !m_cmdInfo.m_bHide) {
        UiServices::Current().MessageBox(m_pMainDlg.get(), message, Cp936Text("提示"),
                                         MB_OK | MB_ICONWARNING);
    }
}

void CLookupApp::CheckResultTemplate() {
    if (m_strResultTemplateFile.IsEmpty() || platform::IsAddress(m_strResultTemplateFile) ||
        !CDiskObject().FileExists(m_strResultTemplateFile)) {
        return;
    }
    const CString why = CResultTemplate::TemplateFault(m_strResultTemplateFile);
    if (why.IsEmpty()) {
        return;
    }
    m_startUpProblems.push_back({m_strResultTemplateFile, why, Cp936Text("使用内置模板")});
    m_strResultTemplateFile.Empty();
}

void CLookupApp::InstallFontsOnFirstRun() {
    if (CheckDictVersion()) {
        return;
    }
    InstallPhoneticFontWhenMissing();
    // Written whatever the outcome: a failed installation is not tried again.
    WriteDictVersion();
}

void CLookupApp::LoadFontSettings() {
    m_lookAndFeel.SetDefaultFont(GetProfileString("Fonts", "DefaultFont", "Tahoma"),
                                 GetProfileInt("Fonts", "FontSize", 11));
    m_skinManager.SetRightToLeft(GetProfileInt("Settings", "LanguageRTL", 0) != 0);
}

void CLookupApp::LoadSkin() {
    // A relative name, an empty one too, names a file of the installation.
    m_skinManager.SetInstallationFolder(m_strInstallationFolder);
    m_skinManager.SetSkinPath(
        InstallationPath(m_dictManager.Options().Skin, m_strInstallationFolder));
    const std::vector<SkinProblem> problems = m_skinManager.LoadSkin();
    for (const SkinProblem& problem : problems) {
        m_log.Format("Skin: %s %s: %s", problem.file.GetString(), problem.element.GetString(),
                     problem.why.GetString());
    }
    // A skin file that is there but does not read (damaged, cut short) is said; a missing one
    // only logged, as a missing configuration file is no fault.
    const CString& skinPath = m_skinManager.GetSkinPath();
    if (!problems.empty() && !m_skinManager.SkinFileApplied() &&
        CDiskObject().FileExists(skinPath)) {
        m_startUpProblems.push_back({skinPath, problems.front().why, Cp936Text("使用内置皮肤")});
    }
    m_coolMenu.Install(&GetProfile());
    m_coolMenu.SetWatermark(m_skinManager.CoolMenuWatermark());
}

bool CLookupApp::AddToDictionary(const CString& word, const CString& explanation,
                                 const CString& headword, const CString& phonetic) {
    if (m_pMainDlg == nullptr) {
        return false;
    }
    // Made at its first use, a child of the main dialog: the start does not wait for it.
    if (m_pAddWordDlg == nullptr) {
        m_pAddWordDlg =
            std::make_unique<CDictWordEntryAddDlg>(&m_dictManager, UiServices::Current());
        m_pAddWordDlg->Create(m_pMainDlg.get());
    }
    // The dialog takes the preferred form before the explanation.
    m_pAddWordDlg->QueueWord(word, headword, explanation, phonetic);
    m_pAddWordDlg->show();
    m_pAddWordDlg->activateWindow();
    m_pAddWordDlg->setFocus();
    return true;
}

void CLookupApp::OnMainDialogDestroyed() {
    m_bEnded = true;
    QCoreApplication::exit(0);
}
