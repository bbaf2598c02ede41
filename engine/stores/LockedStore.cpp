#include "engine/stores/LockedStore.h"

#include "engine/support/EngineContext.h"

namespace {

// Longest waits for the mutexes, in milliseconds.
constexpr std::uint32_t kDictionaryWaitMs = 3000;
constexpr std::uint32_t kHistoryWaitMs = 1000;

} // namespace

CLockedStore::CLockedStore(Kind kind) : m_kind(kind) {}

void CLockedStore::SetContext(const EngineContext* context) {
    m_context = context;
    m_mutex = {};
    if (m_context) {
        m_mutex = m_kind == Kind::Dictionary ? m_context->dictMutex : m_context->historyMutex;
    }
}

std::atomic<std::uint32_t>* CLockedStore::SharedCounter() const {
    DictSharedBlock* block = m_context ? m_context->sharedBlock : nullptr;
    if (!block) {
        return nullptr;
    }
    return m_kind == Kind::Dictionary ? &block->DictChangeCount : &block->HistoryChangeCount;
}

std::atomic<std::uint32_t>* CLockedStore::StoreGenerations() const {
    return m_context && m_context->sharedSegment ? m_context->sharedSegment->StoreGenerations()
                                                 : nullptr;
}

bool CLockedStore::Lock(std::optional<std::uint32_t> waitMs) {
    std::atomic<std::uint32_t>* counter = SharedCounter();
    if (!counter) {
        return false;
    }
    const platform::WaitResult result = m_mutex.Wait(
        waitMs.value_or(m_kind == Kind::Dictionary ? kDictionaryWaitMs : kHistoryWaitMs));
    if (result != platform::WaitResult::Signaled && result != platform::WaitResult::Abandoned) {
        return false;
    }
    // A nested lock finds the store as the outer one left it: the files are never reopened
    // under an operation of the same thread.
    if (m_depth > 0 && m_owner.load() == std::this_thread::get_id()) {
        ++m_depth;
        return m_open;
    }
    m_owner = std::this_thread::get_id();
    ++m_depth;
    const bool abandoned = result == platform::WaitResult::Abandoned;
    if (abandoned) {
        m_changed = true;
        // The dead owner may have written to any store's files.
        if (std::atomic<std::uint32_t>* generations = StoreGenerations()) {
            for (size_t i = 0; i < platform::SharedSegment::kStoreGenerationSlots; ++i) {
                generations[i].fetch_add(1);
            }
        }
    }
    // The counters wrap after 2^32 changes: any difference means a change.
    const std::uint32_t shared = counter->load();
    if (abandoned || (m_open && shared != m_lastSeen && FilesChanged())) {
        static_cast<void>(ReopenFiles());
    } else if (!m_open) {
        m_open = OpenFiles();
    }
    m_lastSeen = shared;
    LockTaken();
    return m_open;
}

bool CLockedStore::ReopenFiles() {
    if (m_open) {
        CloseFiles();
    }
    m_open = OpenFiles();
    return m_open;
}

bool CLockedStore::Unlock(bool close) {
    // The owner is cleared before the mutex is released, so only a holder finds itself here.
    if (m_owner.load() != std::this_thread::get_id()) {
        return true;
    }
    bool flushed = true;
    if (m_depth == 1 && m_changed) {
        flushed = !m_open || FlushFiles();
        if (m_open) {
            AnnounceChange();
        }
        m_lastSeen = SharedCounter()->fetch_add(1) + 1;
        m_changed = false;
    }
    if (close && m_open) {
        CloseFiles();
        m_open = false;
    }
    if (--m_depth == 0) {
        m_owner = std::thread::id();
    }
    static_cast<void>(m_mutex.Release());
    return flushed;
}

bool CLockedStore::CatchUp() {
    const bool locked = Lock();
    static_cast<void>(Unlock());
    return locked;
}

bool CLockedStore::HoldsLock() const {
    return m_open && IsLockedByCallingThread();
}

bool CLockedStore::IsLockedByCallingThread() const {
    return m_owner.load() == std::this_thread::get_id();
}
