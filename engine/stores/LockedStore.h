#pragma once

#include "platform/base/process/NamedMutex.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

struct EngineContext;

// The common part of every store whose files other processes change (user dictionaries, the
// phrase store, histories, the list of counted files): the lock around each use, and catching up
// with the changes of other processes.
//
// Lock waits for the cross-process mutex of the store's kind. Having it, the store compares the
// shared change counter of its kind with the value it saw last; when a store of that kind changed
// since, it asks whether its own files changed (FilesChanged) and only then closes and reopens
// them (the data file too: a file that another process replaced stays open under its old
// contents). Unlock flushes the store's files, tells the other stores which files changed
// (AnnounceChange) and raises the change counter, and gives the mutex back.
//
// The lock belongs to a thread, and a store serves only the thread that holds it: a thread whose
// Lock failed finds every operation failing and its Unlock doing nothing, while the thread that
// holds the lock goes on undisturbed. Locks nest within one thread: only the outermost Lock looks
// for changes, and the outermost Unlock announces them. A mutex whose previous owner died while
// holding it counts as acquired; the store then raises every store generation, reopens its files
// and announces a change, so that every store of every process reopens its files too (the dead
// owner may have changed any of them).
class CLockedStore {
public:
    // The mutex and change counter a store goes by, with the longest wait for its mutex.
    enum class Kind {
        Dictionary, // "Quorin_DictMutex" and DictChangeCount; 3000 ms
        History,    // "Quorin_HistoryMutex" and HistoryChangeCount; 1000 ms
    };

    CLockedStore(const CLockedStore&) = delete;
    CLockedStore& operator=(const CLockedStore&) = delete;

    // Takes the lock for the calling thread and makes sure the store's files are open and up to
    // date. False when the wait timed out or failed (the caller holds nothing then), or when the
    // files could not be opened (the caller holds the lock then and must still Unlock). Every
    // Lock is followed by an Unlock, whatever it returned. waitMs replaces the kind's longest wait
    // for the mutex (a thread that must not be held up long passes a short one).
    bool Lock(std::optional<std::uint32_t> waitMs = std::nullopt);
    // Gives back one Lock of the calling thread; with close, the store's files are closed too.
    // False when the store's changes could not be flushed to disk (they are announced anyway,
    // since the files did change). A thread that does not hold the lock changes nothing.
    [[nodiscard]] bool Unlock(bool close = false);
    // Unlock for a lock under which the calling thread wrote nothing (it read, or its Lock
    // failed): nothing of its own can be lost, so there is no failure to say.
    void UnlockAfterReading(bool close = false) { static_cast<void>(Unlock(close)); }
    // Takes the lock and gives it back: the store catches up with the changes of other processes.
    // Returns what Lock returned.
    bool CatchUp();

    // The store's files are open (whichever thread holds the lock).
    bool IsOpen() const { return m_open; }
    // The calling thread holds the lock (whether or not the files are open).
    bool IsLockedByCallingThread() const;

protected:
    explicit CLockedStore(Kind kind);
    // Derived classes close their files in their own destructors.
    virtual ~CLockedStore() = default;

    // Takes the mutex handle of the store's kind and the shared block from the engine's context;
    // until then every Lock fails.
    void SetContext(const EngineContext* context);
    const EngineContext* GetContext() const { return m_context; }

    // True when the calling thread holds the lock and the files are open: every operation on the
    // store's files asks this first.
    bool HoldsLock() const;
    // Records that the store wrote something during the current lock.
    void MarkChanged() { m_changed = true; }
    // Under the calling thread's lock: closes the files when open and opens them again. Returns
    // whether they are open.
    bool ReopenFiles();
    // The change generations of the stores' files in the shared segment
    // (platform::SharedSegment::kStoreGenerationSlots counters); null without a context.
    std::atomic<std::uint32_t>* StoreGenerations() const;

    // Opens the store's files; false leaves them closed.
    virtual bool OpenFiles() = 0;
    virtual void CloseFiles() = 0;
    // Makes what was written durable; false when that failed.
    virtual bool FlushFiles() = 0;
    // Whether the open files were changed by anyone else since this store opened them or last
    // announced its own change: asked under the lock when the change counter of the store's kind
    // moved. True also when a path no longer names the file held open.
    virtual bool FilesChanged() = 0;
    // Tells the other stores that this store changed its open files (raises their generations);
    // called at the outermost Unlock of a lock that wrote.
    virtual void AnnounceChange() = 0;
    // Called at the outermost Lock once the files are open (or could not be): what the lock
    // changes starts from here.
    virtual void LockTaken() {}

private:
    std::atomic<std::uint32_t>* SharedCounter() const;

    Kind m_kind;
    const EngineContext* m_context = nullptr; // not owned
    platform::NamedMutex m_mutex;             // the context's mutex of the store's kind
    std::uint32_t m_lastSeen = 0;             // the shared change counter as the store last knew it
    bool m_changed = false;                   // written something during the current lock
    std::atomic<bool> m_open = false;         // the files are open
    // The thread holding the lock and how often it took it; both change only under the mutex.
    std::atomic<std::thread::id> m_owner;
    int m_depth = 0;
};

// Holds a store's lock for a scope: Lock when made, Unlock when it goes (whatever Lock returned,
// as every Lock wants).
class ScopedStoreLock {
public:
    explicit ScopedStoreLock(CLockedStore& store,
                             std::optional<std::uint32_t> waitMs = std::nullopt)
        : store_(store), locked_(store.Lock(waitMs)) {}
    ~ScopedStoreLock() {
        if (!released_) {
            static_cast<void>(store_.Unlock());
        }
    }
    ScopedStoreLock(const ScopedStoreLock&) = delete;
    ScopedStoreLock& operator=(const ScopedStoreLock&) = delete;

    // What Lock returned: the lock is held and the store's files are open.
    bool IsLocked() const { return locked_; }
    // Gives the lock back now and returns what Unlock returned (false: the changes could not be
    // flushed).
    [[nodiscard]] bool Release() {
        released_ = true;
        return store_.Unlock();
    }

private:
    CLockedStore& store_;
    bool locked_;
    bool released_ = false;
};
