#include "platform/base/process/SharedSegment.h"

#include "platform/base/files/ScopedFd.h"
#include "platform/base/process/RuntimeDir.h"
#include "platform/base/process/SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

// The bytes of the segment. Only builds with the same layout may share it: the magic number and
// the size recorded by the creator are checked by every attacher.
struct SharedSegment::Layout {
    std::uint32_t magic; // kSegmentMagic
    std::uint32_t size;  // sizeof(Layout)
    DictSharedBlock block;
    pthread_mutex_t dictMutex;    // "Quorin_DictMutex"
    pthread_mutex_t historyMutex; // "Quorin_HistoryMutex"
    std::atomic<std::uint32_t> storeGenerations[kStoreGenerationSlots];
    // The runtime folder whose lock files tell who is attached, NUL-terminated: a later start
    // through another folder finds there whether the segment's owners are gone.
    char runtimeDir[kRuntimeDirBytes];
};

namespace {

// "QSM3" read as a little-endian u32; the digit is the layout version.
constexpr std::uint32_t kSegmentMagic = 0x334D5351;
// Where the shared-memory objects appear as files, and the start of the suite's names there.
constexpr const char* kSharedMemoryFolder = "/dev/shm/";
constexpr const char* kSegmentNamePrefix = "QuorinSharedMem-";

// Lock files in the runtime folder: the initialisation lock serialises attaching and detaching;
// every attachment holds a shared lock on the liveness file.
constexpr const char* kInitLockFile = "/QuorinSharedMem.init";
constexpr const char* kLivenessFile = "/QuorinSharedMem.live";

int OpenLockFile(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int Flock(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

bool InitialiseMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
        return false;
    }
    const bool ok = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                    pthread_mutex_init(mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return ok;
}

void* MapSegment(int fd, std::size_t size) {
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : address;
}

// Opens an existing lock file (never creating one) and takes it exclusively without waiting:
// -1 when another process holds it, -2 when there is no such file, else the descriptor.
int TakeExistingLockFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? -2 : -1;
    }
    if (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void SharedSegment::RemoveOrphanedSegments(const std::string& ownName) {
    const std::string prefix = kSegmentNamePrefix + std::to_string(::geteuid()) + "-";
    std::error_code error;
    for (std::filesystem::directory_iterator entries(kSharedMemoryFolder, error), end;
         !error && entries != end; entries.increment(error)) {
        const std::string name = "/" + entries->path().filename().string();
        if (name.compare(1, prefix.size(), prefix) != 0 || name == ownName) {
            continue;
        }
        ScopedFd segment(::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0));
        struct stat info {};
        // Only our own segments of this layout tell their folder.
        if (segment.get() < 0 || ::fstat(segment.get(), &info) != 0 || info.st_uid != ::geteuid() ||
            (info.st_mode & 077) != 0 || info.st_size != static_cast<off_t>(sizeof(Layout))) {
            continue;
        }
        void* address = ::mmap(nullptr, sizeof(Layout), PROT_READ, MAP_SHARED, segment.get(), 0);
        if (address == MAP_FAILED) {
            continue;
        }
        const auto* layout = static_cast<const Layout*>(address);
        std::string folder;
        if (layout->magic == kSegmentMagic && layout->size == sizeof(Layout)) {
            folder.assign(layout->runtimeDir, ::strnlen(layout->runtimeDir, kRuntimeDirBytes));
        }
        ::munmap(address, sizeof(Layout));
        if (folder.empty() || SegmentName(folder) != name) {
            continue;
        }
        // Under the folder's initialisation lock nobody attaches meanwhile; a liveness lock that
        // can be had exclusively (or is missing with its folder) means nobody is attached.
        const int initLock = TakeExistingLockFile(folder + kInitLockFile);
        if (initLock == -1) {
            continue;
        }
        const int liveness = TakeExistingLockFile(folder + kLivenessFile);
        if (liveness != -1) {
            ::shm_unlink(name.c_str());
        }
        for (const int fd : {liveness, initLock}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
}

std::string SharedSegment::SegmentName(const std::string& runtimeDir) {
    // 64-bit FNV-1a: offset basis and prime from the algorithm's definition.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : runtimeDir) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "/QuorinSharedMem-" + std::to_string(::geteuid()) + "-" + hex;
}

std::unique_ptr<SharedSegment> SharedSegment::Attach(SystemFailure& error) {
    std::string runtimeDir;
    if (!RuntimeDir(runtimeDir, error)) {
        return nullptr;
    }
    return Attach(runtimeDir, error);
}

std::unique_ptr<SharedSegment> SharedSegment::Attach(const std::string& runtimeDir,
                                                     SystemFailure& error) {
    const std::string name = SegmentName(runtimeDir);
    if (runtimeDir.size() >= kRuntimeDirBytes) {
        error = Failure("cannot use folder", "无法使用文件夹", runtimeDir, "its path is too long",
                        "文件名或路径过长");
        return nullptr;
    }
    // Processes killed while attached through other runtime folders left their segments.
    RemoveOrphanedSegments(name);

    ScopedFd initLock(OpenLockFile(runtimeDir + kInitLockFile));
    if (initLock.get() < 0 || Flock(initLock.get(), LOCK_EX) != 0) {
        error = FailedSystemCall("cannot lock", "无法锁定文件", runtimeDir + kInitLockFile);
        return nullptr;
    }
    ScopedFd liveness(OpenLockFile(runtimeDir + kLivenessFile));
    if (liveness.get() < 0) {
        error = FailedSystemCall("cannot open", "无法打开文件", runtimeDir + kLivenessFile);
        return nullptr;
    }

    Layout* layout = nullptr;
    if (Flock(liveness.get(), LOCK_EX | LOCK_NB) == 0) {
        // Nobody is attached: whatever segment is left belongs to processes that have ended.
        if (::shm_unlink(name.c_str()) != 0 && errno != ENOENT) {
            error = FailedSystemCall("cannot remove the stale shared memory",
                                     "无法删除上次留下的共用内存", name);
            return nullptr;
        }
        ScopedFd segment(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (segment.get() < 0) {
            error = FailedSystemCall("cannot create shared memory", "无法创建共用内存", name);
            return nullptr;
        }
        void* address = nullptr;
        if (::fchmod(segment.get(), 0600) != 0 || ::ftruncate(segment.get(), sizeof(Layout)) != 0 ||
            (address = MapSegment(segment.get(), sizeof(Layout))) == nullptr) {
            error = FailedSystemCall("cannot set up shared memory", "无法设置共用内存", name);
            ::shm_unlink(name.c_str());
            return nullptr;
        }
        layout = new (address) Layout{};
        if (!InitialiseMutex(&layout->dictMutex) || !InitialiseMutex(&layout->historyMutex)) {
            error =
                Failure("cannot set up shared memory", "无法设置共用内存", name,
                        "the process-shared mutexes cannot be created", "无法创建进程间的互斥锁");
            ::munmap(address, sizeof(Layout));
            ::shm_unlink(name.c_str());
            return nullptr;
        }
        layout->block.ProcessCount = 1;
        layout->block.Reserved = 0;
        layout->block.IndexUserClassDicts = 1;
        layout->block.DictChangeCount = 0;
        layout->block.HistoryChangeCount = 0;
        std::memcpy(layout->runtimeDir, runtimeDir.c_str(), runtimeDir.size() + 1);
        layout->size = sizeof(Layout);
        layout->magic = kSegmentMagic;
        // Nobody can take the liveness lock while we hold the initialisation lock, so the
        // non-atomic change from exclusive to shared lets nobody in between.
        if (Flock(liveness.get(), LOCK_SH) != 0) {
            error = FailedSystemCall("cannot lock", "无法锁定文件", runtimeDir + kLivenessFile);
            ::munmap(address, sizeof(Layout));
            ::shm_unlink(name.c_str());
            return nullptr;
        }
    } else if (errno == EWOULDBLOCK) {
        // Others are attached; they hold only shared locks, so this does not block.
        if (Flock(liveness.get(), LOCK_SH) != 0) {
            error = FailedSystemCall("cannot lock", "无法锁定文件", runtimeDir + kLivenessFile);
            return nullptr;
        }
        ScopedFd segment(::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0));
        if (segment.get() < 0) {
            error = FailedSystemCall("cannot open the shared memory of the running processes",
                                     "无法打开正在运行的程序的共用内存", name);
            return nullptr;
        }
        struct stat info {};
        if (::fstat(segment.get(), &info) != 0) {
            error = FailedSystemCall("cannot examine shared memory", "无法查看共用内存", name);
            return nullptr;
        }
        // The name is public: refuse a segment that another user made or can reach.
        if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
            error = Failure("cannot use shared memory", "无法使用共用内存", name,
                            "it belongs to another user or is open to other users",
                            "它属于其他用户，或其他用户也能访问它");
            return nullptr;
        }
        if (info.st_size != static_cast<off_t>(sizeof(Layout))) {
            error = Failure("cannot use shared memory", "无法使用共用内存", name,
                            "it has an unexpected size (made by another version?)",
                            "它的大小不对，可能由另一版本的程序创建");
            return nullptr;
        }
        void* address = MapSegment(segment.get(), sizeof(Layout));
        if (address == nullptr) {
            error = FailedSystemCall("cannot map shared memory", "无法映射共用内存", name);
            return nullptr;
        }
        layout = static_cast<Layout*>(address);
        if (layout->magic != kSegmentMagic || layout->size != sizeof(Layout)) {
            error = Failure("cannot use shared memory", "无法使用共用内存", name,
                            "it has an unexpected layout (made by another version?)",
                            "它的格式不对，可能由另一版本的程序创建");
            ::munmap(address, sizeof(Layout));
            return nullptr;
        }
        layout->block.ProcessCount.fetch_add(1);
    } else {
        error = FailedSystemCall("cannot lock", "无法锁定文件", runtimeDir + kLivenessFile);
        return nullptr;
    }
    return std::unique_ptr<SharedSegment>(
        new SharedSegment(runtimeDir, name, layout, liveness.release()));
}

SharedSegment::SharedSegment(std::string runtimeDir, std::string name, Layout* layout,
                             int livenessFd)
    : runtimeDir_(std::move(runtimeDir)), name_(std::move(name)), layout_(layout),
      livenessFd_(livenessFd) {}

SharedSegment::~SharedSegment() {
    layout_->block.ProcessCount.fetch_sub(1);
    ::munmap(layout_, sizeof(Layout));
    // Under the initialisation lock nobody attaches meanwhile; when our liveness lock can become
    // exclusive, this was the last attachment and the segment goes, as the desktop platform's
    // named mappings do. (A failed conversion may drop our shared lock; we are leaving anyway.)
    ScopedFd initLock(OpenLockFile(runtimeDir_ + kInitLockFile));
    if (initLock.get() >= 0 && Flock(initLock.get(), LOCK_EX) == 0 &&
        Flock(livenessFd_, LOCK_EX | LOCK_NB) == 0) {
        ::shm_unlink(name_.c_str());
    }
    ::close(livenessFd_);
}

DictSharedBlock* SharedSegment::Block() const {
    return &layout_->block;
}

NamedMutex SharedSegment::DictMutex() const {
    return NamedMutex(&layout_->dictMutex);
}

NamedMutex SharedSegment::HistoryMutex() const {
    return NamedMutex(&layout_->historyMutex);
}

std::atomic<std::uint32_t>* SharedSegment::StoreGenerations() const {
    return layout_->storeGenerations;
}

} // namespace platform
