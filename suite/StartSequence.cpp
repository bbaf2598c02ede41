/*
 * Runs the shared start-up steps of a suite program: checking the shared-memory attachment,
 * seeding the installation folder, starting the trace log and logging the start-up report.
 * PrepareStart returns an empty text on success and a message otherwise.
 */
#include "suite/StartSequence.h"

#include "platform/base/text/Utf8Text.h"
#include "plugin/PluginSetup.h"
#include "suite/Installation.h"
#include "suite/StartUpReport.h"

CString PrepareStart(const CDictManager& manager, const CString& installationFolder,
                     const std::string& pluginLibrary) {
    // The attachment is checked first, so without it no folder is seeded.
    if (!manager.IsAttached()) {
        return Cp936Text("无法连接其他Quorin程序共用的内存: ") + manager.AttachError();
    }
    CString error;
    switch (SeedInstallation(installationFolder, SampleInstallationCandidates(), error)) {
    case Seeding::Failed:
        return Cp936Text("找不到安装文件夹: ") + error;
    case Seeding::Made:
        // Plug-in registration is considered only for a freshly made installation; a kept folder
        // is left as it is.
        if (plugin::PluginNeedsRegistration(pluginLibrary)) {
            plugin::RegisterPlugin(installationFolder, pluginLibrary);
        }
        break;
    case Seeding::Kept:
        break;
    }
    return CString();
}

void StartTraceLog(CAppLog& log, const CDictManager& manager, const CString& installationFolder) {
    // With TraceLog 0, no files are set and nothing is written.
    if (manager.Options().TraceLog == 0) {
        return;
    }
    log.SetFiles("log.txt", "log_bak.txt", installationFolder);
    log.Enable(1, 1);
    log.Start();
    log.Write("Started the application");
}

CString LogStartUpReport(CAppLog& log, const CDictManager& manager,
                         const std::vector<StartUpProblem>& ownProblems) {
    std::vector<StartUpProblem> report = manager.GetStartUpReport();
    // The manager's problems come first, then the program's own; both the log lines and the
    // returned message cover the combined list.
    report.insert(report.end(), ownProblems.begin(), ownProblems.end());
    for (const CString& line : StartUpReportLines(report)) {
        log.Format("Start-up: %s", line.GetString());
    }
    return StartUpReportMessage(report);
}
