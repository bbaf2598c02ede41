/*
 * Guards a dictionary or history store with the manager's cross-process mutex and shared change
 * counter. Lock waits for the mutex, counts nesting on the owning thread and reopens the files
 * when another holder changed them. Unlock, at the outermost level and only when something
 * changed, flushes and bumps the counter, then releases one level. SetManager must choose the
 * mutex before Lock is used.
 */
#include "engine/LockedStore.h"

#include "engine/DictManager.h"

namespace {

// Longest waits for the mutexes, in milliseconds.
constexpr std::uint32_t kDictionaryWaitMs = 3000;
constexpr std::uint32_t kHistoryWaitMs = 1000;

} // namespace

CLockedStore::CLockedStore(Kind kind) : kind_(kind) {}

void CLockedStore::SetManager(CDictManager* manager) {
    manager_ = manager;
    mutex_ = {};
    if (manager_) {
        mutex_ = kind_ == Kind::Dictionary ? manager_->m_hDictMutex : manager_->m_hHistoryMutex;
    }
}

std::atomic<std::uint32_t>* CLockedStore::SharedCounter() const {
    DictSharedBlock* block = manager_ ? manager_->m_pSharedBlock : nullptr;
    if (!block) {
        return nullptr;
    }
    return kind_ == Kind::Dictionary ? &block->DictChangeCount : &block->HistoryChangeCount;
}

bool CLockedStore::Lock() {
    std::atomic<std::uint32_t>* counter = SharedCounter();
    if (!counter) {
        return false;
    }
    // Only a signaled or abandoned wait counts as having the mutex; a timeout or error returns
    // false without touching owner or depth.
    const platform::WaitResult result =
        mutex_.Wait(kind_ == Kind::Dictionary ? kDictionaryWaitMs : kHistoryWaitMs);
    if (result != platform::WaitResult::Signaled && result != platform::WaitResult::Abandoned) {
        return false;
    }
    owner_ = std::this_thread::get_id();
    ++depth_;
    const bool abandoned = result == platform::WaitResult::Abandoned;
    if (abandoned) {
        // An abandoned mutex makes the files reopen now and marks the store changed, so the
        // outermost Unlock flushes and advances the counter.
        changed_ = true;
    }
    // The counters wrap after 2^32 changes: any difference means a change.
    const std::uint32_t shared = counter->load();
    // With lastSeen_ at 5 and the counter at 7, the files are closed and reopened, and lastSeen_
    // becomes 7.
    if (abandoned || shared != lastSeen_) {
        if (open_) {
            CloseFiles();
        }
        open_ = OpenFiles();
        lastSeen_ = shared;
    } else if (!open_) {
        open_ = OpenFiles();
    }
    return open_;
}

bool CLockedStore::Unlock(bool close) {
    // The owner is cleared before the mutex is released, so only a holder finds itself here.
    if (owner_.load() != std::this_thread::get_id()) {
        return true;
    }
    bool flushed = true;
    if (depth_ == 1 && changed_) {
        flushed = !open_ || FlushFiles();
        // fetch_add returns the old value: with the counter at 7 it becomes 8 and lastSeen_
        // becomes 8, so this holder's own change does not make its next Lock reopen the files.
        lastSeen_ = SharedCounter()->fetch_add(1) + 1;
        changed_ = false;
    }
    if (close && open_) {
        CloseFiles();
        open_ = false;
    }
    if (--depth_ == 0) {
        owner_ = std::thread::id();
    }
    static_cast<void>(mutex_.Release());
    return flushed;
}

bool CLockedStore::CatchUp() {
    // When this thread holds no other lock, a Lock that failed before taking the mutex leaves the
    // owner unset and the Unlock returns at once; a Lock that got the mutex but could not open the
    // files is released here.
    const bool locked = Lock();
    static_cast<void>(Unlock());
    return locked;
}

bool CLockedStore::HoldsLock() const {
    return open_ && owner_.load() == std::this_thread::get_id();
}
