#pragma once

#include "platform/base/text/String.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// One watched folder and its subtree: inotify on a thread of its own at idle priority, stopped
// through an eventfd. Folders are watched breadth first on the folder's own file system, never
// through links, up to a cap (the rest stay unwatched and are logged once); folders created later
// join the watch. A lost event queue counts as a change.
class CFolderWatch {
public:
    struct Settings {
        CString path;      // the watched folder
        bool files = true; // file names count as changes, not folder names alone
        size_t cap = 4096; // most folders watched
        const std::atomic<bool>* autoRefresh =
            nullptr; // on: report every change; off: end at the first
        std::function<void(std::uint64_t id)> changed;  // called on the watch thread
        std::function<void(const CString& line)> trace; // the cap's log line, on the watch thread
    };

    explicit CFolderWatch(Settings settings);
    ~CFolderWatch(); // stops
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // Starts the thread; once.
    void Start();
    // Signals the thread and joins it; the thread checks between folders of its first walk.
    void Stop();

    // Never reused within the process.
    std::uint64_t Id() const { return m_id; }
    const CString& Path() const { return m_settings.path; }

    // Blocks until the first walk is done (or the thread ended); then the counts are known.
    void WaitUntilArmed();
    // Blocks until the thread's loop ended, at most timeoutMs; true when it did.
    bool WaitForEnd(int timeoutMs);
    size_t WatchedFolders() const { return m_watched.load(); }
    size_t UnwatchedFolders() const { return m_unwatched.load(); }

private:
    void Run();
    void MarkArmed();

    Settings m_settings;
    std::uint64_t m_id;
    int m_stopFd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_state;
    bool m_armed = false;
    bool m_ended = false;
    std::atomic<size_t> m_watched{0};
    std::atomic<size_t> m_unwatched{0};
};
