/*
 * Writes a support trace: SetFiles picks the two paths, Enable switches writing on, Start adds the
 * version lines to a new or nearly empty log or moves a large one aside, and Write and Format
 * append lines. Write does nothing until Enable has set a non-zero value, so Enable must come
 * before Start for the version lines to reach the file. Each line is one append to the file by
 * path.
 */
#include "engine/support/AppLog.h"

#include "platform/base/files/AppendFile.h"
#include "platform/base/files/Path.h"

#include <cstdarg>
#include <ctime>
#include <filesystem>
#include <sys/utsname.h>
#include <system_error>

namespace {

// The local date and time in front of each line, as year-month-day and 24-hour time.
CString LocalDateTime() {
    // An empty stamp is returned when the local time cannot be worked out; the line is still
    // written, behind a lone tab.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return CString();
    }
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return CString(text, static_cast<int>(length));
}

// Only called with a non-empty folder, so the last character always exists.
CString JoinFolder(const CString& folder, const CString& name) {
    const char last = folder.GetAt(folder.GetLength() - 1);
    return last == '\\' || last == '/' ? folder + name : folder + "/" + name;
}

} // namespace

void CAppLog::SetFiles(const CString& logName, const CString& backupName, const CString& folder) {
    CString base = folder;
    // When the program's folder cannot be found, the names are used as they stand, relative to the
    // current folder.
    if (base.IsEmpty() && !platform::GetExecutableFolder(base).IsOk()) {
        base.Empty();
    }
    m_strLogPath = base.IsEmpty() ? logName : JoinFolder(base, logName);
    m_strBackupPath = base.IsEmpty() ? backupName : JoinFolder(base, backupName);
}

void CAppLog::Enable(std::int32_t enabled, std::int32_t timeStamps) {
    m_nEnabled = enabled;
    m_nTimeStamps = timeStamps;
}

void CAppLog::Start() {
    std::error_code error;
    const std::filesystem::path log = platform::ToDiskPath(m_strLogPath);
    // A missing or unreadable log counts as size 0, so it gets the version lines.
    std::uint64_t size = std::filesystem::file_size(log, error);
    if (error) {
        size = 0;
    }
    if (size < kVersionLinesBelow) {
        Write(GetSystemVersionText());
        Write(GetBrowserVersionText());
    } else if (size > kRotateAbove) {
        // Failures are ignored: the log then keeps growing.
        const std::filesystem::path backup = platform::ToDiskPath(m_strBackupPath);
        // The backup goes first so the rename can take its name; the next Write then creates a
        // fresh log, which gets no version lines.
        std::filesystem::remove(backup, error);
        std::filesystem::rename(log, backup, error);
    }
}

void CAppLog::Write(const CString& text) {
    if (m_nEnabled == 0 || m_strLogPath.IsEmpty()) {
        return;
    }
    CString line;
    if (m_nTimeStamps != 0) {
        line = LocalDateTime() + "\t";
    }
    line += text;
    line += "\r\n";
    // A line that cannot be written is lost; tracing never disturbs the program.
    static_cast<void>(platform::AppendToFile(m_strLogPath, line.view()).IsOk());
}

void CAppLog::Format(const char* format, ...) {
    if (m_nEnabled == 0) {
        return;
    }
    CString text;
    va_list arguments;
    va_start(arguments, format);
    text.FormatV(format, arguments);
    va_end(arguments);
    // The formatted text is cut to kMaxFormattedBytes before Write adds the stamp and line end.
    Write(text.Left(kMaxFormattedBytes));
}

CString CAppLog::GetSystemVersionText() const {
    utsname system{};
    if (uname(&system) != 0) {
        return CString();
    }
    CString text;
    text.Format("OS:%s %s (%s)", system.sysname, system.release, system.machine);
    return text;
}

CString CAppLog::GetBrowserVersionText() const {
    return m_strBrowserVersion.IsEmpty() ? CString() : "IE:" + m_strBrowserVersion;
}
