/*
 * Keeps one inotify instance over a folder tree on a thread of its own. Run walks the tree breadth
 * first and adds a watch per folder until the cap. It then calls MarkArmed and polls the inotify
 * descriptor together with the stop eventfd. Each batch of events read is reduced to one changed
 * flag. A new folder is walked and joins the watch; a change either calls changed or ends the
 * loop, depending on autoRefresh. m_mutex and m_state carry the armed and ended flags to the two
 * wait methods, while the folder counts are atomics readable at any time.
 */
#include "shell/folders/core/FolderWatch.h"

#include "platform/base/files/Path.h"

#include <chrono>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by every watch; fetch_add hands each constructor a different id.
std::atomic<std::uint64_t> g_nextWatchId{1};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// IN_ONLYDIR refuses a non-folder and IN_DONT_FOLLOW refuses to watch through a link; only names
// appearing or leaving, and the folder itself going, are asked for, not writes inside files.
constexpr std::uint32_t kFolderMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

bool StopRequested(int stopFd) {
    // A zero timeout makes this a check, not a wait; the eventfd is never read, so once written it
    // stays readable for every later check.
    pollfd poller{stopFd, POLLIN, 0};
    return poll(&poller, 1, 0) > 0;
}

} // namespace

CFolderWatch::CFolderWatch(Settings settings)
    : m_settings(std::move(settings)), m_id(g_nextWatchId.fetch_add(1)),
      m_stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CFolderWatch::~CFolderWatch() {
    // Stop comes first, so the thread that uses this object has ended before its descriptor is
    // closed.
    Stop();
    if (m_stopFd >= 0) {
        close(m_stopFd);
    }
}

void CFolderWatch::Start() {
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { Run(); });
    }
}

void CFolderWatch::Stop() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // The eventfd becoming readable is seen both by the main loop's poll and by StopRequested
        // between folders of a walk.
        static_cast<void>(write(m_stopFd, &one, sizeof one));
        m_thread.join();
    }
}

void CFolderWatch::WaitUntilArmed() {
    std::unique_lock lock(m_mutex);
    m_state.wait(lock, [this] { return m_armed || m_ended; });
}

bool CFolderWatch::WaitForEnd(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    return m_state.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_ended; });
}

void CFolderWatch::MarkArmed() {
    std::lock_guard lock(m_mutex);
    m_armed = true;
    m_state.notify_all();
}

void CFolderWatch::Run() {
    sched_param idle{};
    // Thread id 0 means the calling thread, so only the watch thread drops to idle priority; a
    // failure is ignored.
    sched_setscheduler(0, SCHED_IDLE, &idle);
    const int notifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    std::map<int, std::string> folders; // watch descriptor -> folder
    const std::string root = platform::ToDiskPath(m_settings.path);
    struct stat rootStatus {};
    // Without inotify or a root that lstat can read, nothing is walked and the loop never runs,
    // yet the thread still arms and ends, so both waits return.
    const bool usable = notifyFd >= 0 && lstat(root.c_str(), &rootStatus) == 0;

    // Adds one folder; false when the cap is reached.
    const auto watchFolder = [&](const std::string& folder) {
        // Past the cap, each folder only raises m_unwatched; walk ignores the result and still
        // enters the folder's children, so every folder below is counted as unwatched.
        if (m_watched.load() >= m_settings.cap) {
            m_unwatched.fetch_add(1);
            return false;
        }
        const int wd = inotify_add_watch(notifyFd, folder.c_str(), kFolderMask);
        if (wd >= 0) {
            folders[wd] = folder;
            m_watched.fetch_add(1);
        }
        return true;
    };
    // Breadth first below start, on the root's file system, entering no link.
    const auto walk = [&](const std::string& start) {
        std::deque<std::string> pending{start};
        while (!pending.empty() && !StopRequested(m_stopFd)) {
            const std::string folder = pending.front();
            pending.pop_front();
            watchFolder(folder);
            std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
            if (!dir) {
                continue;
            }
            while (const dirent* entry = readdir(dir.get())) {
                const std::string name = entry->d_name;
                if (name == "." || name == ".." ||
                    (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)) {
                    continue;
                }
                struct stat status {};
                const std::string child = folder + "/" + name;
                if (lstat(child.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
                    status.st_dev == rootStatus.st_dev) {
                    pending.push_back(child);
                }
            }
        }
    };

    bool running = usable;
    if (usable) {
        walk(root);
        // Logged after the first walk only; later walks of new folders can raise m_unwatched with
        // no further line.
        if (m_unwatched.load() > 0 && m_settings.trace) {
            CString line;
            line.Format("Folder watch %s: %zu folders watched, %zu left unwatched (cap %zu)",
                        m_settings.path.GetString(), m_watched.load(), m_unwatched.load(),
                        m_settings.cap);
            m_settings.trace(line);
        }
    }
    MarkArmed();

    alignas(inotify_event) char buffer[16384];
    while (running) {
        pollfd pollers[2] = {{notifyFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        // A readable stop eventfd ends the loop even when events are pending.
        if (poll(pollers, 2, -1) < 0 || (pollers[1].revents & POLLIN) != 0) {
            break;
        }
        const ssize_t got = read(notifyFd, buffer, sizeof buffer);
        if (got <= 0) {
            continue;
        }
        bool changed = false;
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Each record is the fixed header followed by len bytes of padded name.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                changed = true;
                continue;
            }
            const bool isFolder = (event->mask & IN_ISDIR) != 0;
            // The new folder's whole subtree is walked, so folders already inside it when it
            // arrived are watched too; the path comes from the parent's watch descriptor.
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0 && isFolder && event->len > 0) {
                const auto found = folders.find(event->wd);
                if (found != folders.end()) {
                    walk(found->second + "/" + event->name);
                }
            }
            if ((event->mask & IN_IGNORED) != 0) {
                // The kernel sends IN_IGNORED once a watch is gone, such as after its folder is
                // deleted; the descriptor leaves the map and the event is not a change.
                folders.erase(event->wd);
                continue;
            }
            // File events count only with files set; folder events and the watched folder itself
            // going always count.
            if (isFolder || m_settings.files ||
                (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
                changed = true;
            }
        }
        if (!changed) {
            continue;
        }
        // With no flag, or with it off, the first change ends the loop instead of calling changed.
        if (m_settings.autoRefresh == nullptr || !m_settings.autoRefresh->load()) {
            break;
        }
        if (m_settings.changed) {
            m_settings.changed(m_id);
        }
    }
    if (notifyFd >= 0) {
        close(notifyFd);
    }
    std::lock_guard lock(m_mutex);
    // Set under the mutex, so a waiter cannot check the flag and then miss this notify.
    m_ended = true;
    m_state.notify_all();
}
