#pragma once

#include "platform/base/text/String.h"

#include <cstdint>

// A plain-text trace file for support: one line per event, each behind the local date and time.
// Nothing is written until the owning program enables it. Every line is appended with one write
// and the file is opened and closed for it, so the log survives crashes, can be read while the
// program runs, and lines of several threads or processes never mix. Lines end with a carriage
// return and a line feed; text is code page 936. File errors lose the line silently.
class CAppLog {
public:
    CAppLog() = default;

    // The log and backup files: folder + name, a separator put between them when the folder ends
    // with neither '\' nor '/'. An empty folder means the folder of the program's own file.
    void SetFiles(const CString& logName, const CString& backupName, const CString& folder);
    void Enable(std::int32_t enabled, std::int32_t timeStamps);
    // The web engine's version, for the "IE:" line of a new log; empty until the program sets it.
    void SetBrowserVersion(const CString& version) { m_strBrowserVersion = version; }

    // Prepares the log at program start: a log below kVersionLinesBelow bytes (or missing) first
    // gets the system and browser version lines; a log above kRotateAbove bytes replaces the
    // backup and the next line starts a new log.
    void Start();
    // Appends one line: "<date and time>\t<text>\r\n" (without time stamps "<text>\r\n").
    // Nothing when disabled or without a log path.
    void Write(const CString& text);
    // printf-style text of at most kMaxFormattedBytes bytes (cut at a character boundary),
    // written with Write.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // "OS:" and the running system's name, release and machine; empty when unknown.
    CString GetSystemVersionText() const;
    // "IE:" and the web engine's version; empty while there is none.
    CString GetBrowserVersionText() const;

    const CString& GetLogPath() const { return m_strLogPath; }
    const CString& GetBackupPath() const { return m_strBackupPath; }

    static constexpr std::uint64_t kVersionLinesBelow = 256;
    static constexpr std::uint64_t kRotateAbove = 0x100000; // 1 MiB
    static constexpr int kMaxFormattedBytes = 1023;         // a 1024-byte buffer with its NUL

private:
    std::int32_t m_nEnabled = 0;
    CString m_strLogPath;
    CString m_strBackupPath;
    std::int32_t m_nTimeStamps = 1;
    CString m_strBrowserVersion;
};
