/*
 * Turns the manager's start-up problems into report lines and one message; the message is built
 * from StartUpReportLines, so both use the same wording for each problem.
 */
#include "suite/StartUpReport.h"

#include "platform/base/text/Utf8Text.h"

namespace {

// True only for a path that is longer than its extension and ends in .cfg in any case, so a bare
// ".cfg" does not count.
bool IsConfigurationFile(const CString& path) {
    return path.GetLength() > 4 && path.Right(4).CompareNoCase(".cfg") == 0;
}

} // namespace

std::vector<CString> StartUpReportLines(const std::vector<StartUpProblem>& report) {
    std::vector<CString> lines;
    for (const StartUpProblem& problem : report) {
        if (problem.path.IsEmpty()) {
            lines.push_back(problem.reason);
            continue;
        }
        // The problem's own words win; otherwise the wording depends only on whether the path is a
        // configuration file.
        const CString done = !problem.done.IsEmpty() ? problem.done
                             : IsConfigurationFile(problem.path)
                                 ? Cp936Text("读不出的设置使用默认值")
                                 : Cp936Text("未载入, 相关功能暂不可用");
        lines.push_back(problem.path + ": " + problem.reason + " (" + done + ")");
    }
    return lines;
}

CString StartUpReportMessage(const std::vector<StartUpProblem>& report) {
    if (report.empty()) {
        return {};
    }
    CString message = Cp936Text("启动时下列文件未能正常载入:");
    for (const CString& line : StartUpReportLines(report)) {
        message += "\r\n" + line;
    }
    return message;
}
