/*
 * Seeds the per-user installation folder from a sample installation, lists where samples may be,
 * and locates the installed help page. SeedInstallation copies a sample into a sibling folder
 * named with the process id and then renames it into place, so concurrent starts and interrupted
 * copies never leave a half-made target.
 */
#include "suite/Installation.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

Seeding SeedInstallation(const CString& folder, const std::vector<CString>& sampleCandidates,
                         CString& error) {
    std::error_code code;
    std::string target = platform::ToDiskPath(folder);
    // Trailing slashes are removed so parent_path names the real parent: "/a/b/" becomes "/a/b",
    // whose parent is "/a"; a lone "/" is kept.
    while (target.size() > 1 && target.back() == '/') {
        target.pop_back();
    }
    if (fs::exists(target, code)) {
        return Seeding::Kept;
    }
    for (const CString& candidate : sampleCandidates) {
        const std::string sample = platform::ToDiskPath(candidate);
        // Only a candidate with a "Dict" folder counts; every path after the first match returns,
        // so later candidates are not tried.
        if (!fs::is_directory(fs::path(sample) / "Dict", code)) {
            continue;
        }
        fs::create_directories(fs::path(target).parent_path(), code);
        if (code) {
            error = Cp936Text("无法把示例安装复制到 ") + folder + Cp936Text("：") +
                    platform::SystemReasonText(code.value());
            return Seeding::Failed;
        }
        // The process id keeps two starts from writing into the same partial copy; a leftover from
        // an earlier run with the same id is removed first.
        const std::string partial = target + ".seeding." + std::to_string(getpid());
        fs::remove_all(partial, code);
        fs::copy(sample, partial, fs::copy_options::recursive, code);
        if (code) {
            const CString reason = platform::SystemReasonText(code.value());
            // The reason is taken before remove_all reuses code and overwrites it.
            fs::remove_all(partial, code);
            error = Cp936Text("无法把示例安装复制到 ") + folder + Cp936Text("：") + reason;
            return Seeding::Failed;
        }
        fs::rename(partial, target, code);
        if (code) {
            const CString reason = platform::SystemReasonText(code.value());
            fs::remove_all(partial, code);
            // Made meanwhile by another start: that one is kept.
            if (fs::is_directory(target, code)) {
                return Seeding::Kept;
            }
            error = Cp936Text("无法把示例安装复制到 ") + folder + Cp936Text("：") + reason;
            return Seeding::Failed;
        }
        return Seeding::Made;
    }
    error = folder + Cp936Text(" 不存在，也没有可以复制的示例安装");
    return Seeding::Failed;
}

std::vector<CString> SampleInstallationCandidates() {
    std::vector<CString> candidates;
    CString executableFolder;
    if (platform::GetExecutableFolder(executableFolder).IsOk()) {
        candidates.push_back(executableFolder + "../share/quorin/sample/");
    }
    candidates.emplace_back(QUORIN_SAMPLE_INSTALLATION);
    return candidates;
}

bool FindInstalledHelpPage(const CString& installationFolder, CString& page) {
    // page is set even when the file is missing, so the caller can pass it to MissingHelpPageText.
    page = installationFolder + "Help/help.htm";
    std::error_code code;
    return fs::is_regular_file(platform::ToDiskPath(page), code);
}

CString MissingHelpPageText(const CString& page) {
    return Cp936Text("找不到帮助文件: ") + page;
}
