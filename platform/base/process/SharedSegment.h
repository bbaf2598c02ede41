#pragma once

#include "platform/base/process/DictSharedBlock.h"
#include "platform/base/process/NamedMutex.h"
#include "platform/base/process/SystemCalls.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The shared-memory segment "QuorinSharedMem" of one user: the DictSharedBlock and the two mutexes
// "Quorin_DictMutex" and "Quorin_HistoryMutex" through which the suite's processes coordinate.
//
// It lives as long as a named mapping of the original platform: the first process to attach
// creates it (ProcessCount 1, IndexUserClassDicts 1, counters 0, mutexes free), later ones attach
// to it and raise ProcessCount, and once every attached process has ended the next one starts from
// a fresh segment. Every attachment holds a shared lock on a liveness file in the runtime folder;
// whoever gets that lock exclusively knows that nobody else is attached. A separate
// initialisation lock serialises attaching and detaching, because turning a shared lock into an
// exclusive one is not atomic.
//
// One process may attach more than once (each attachment counts in ProcessCount).
class SharedSegment {
public:
    // Attaches through the user's runtime folder (RuntimeDir). On failure returns null and sets
    // error to what went wrong and why; the program should then refuse to start.
    static std::unique_ptr<SharedSegment> Attach(SystemFailure& error);
    // Attaches through the lock files in runtimeDir: processes that give the same folder share
    // one segment.
    static std::unique_ptr<SharedSegment> Attach(const std::string& runtimeDir,
                                                 SystemFailure& error);
    // The shared-memory object of runtimeDir: "/QuorinSharedMem-<uid>-<hash of runtimeDir>".
    static std::string SegmentName(const std::string& runtimeDir);

    // Detaches: lowers ProcessCount and, when this was the last attachment, removes the segment.
    // Handles of its mutexes must not be used afterwards.
    ~SharedSegment();
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    DictSharedBlock* Block() const;
    NamedMutex DictMutex() const;
    NamedMutex HistoryMutex() const;

    // Change generations of the stores' files: kStoreGenerationSlots counters, all 0 in a new
    // segment. A store that changed a file raises the counter that the file's identity hashes to,
    // so that other processes learn which files changed, not only that some store of a kind did.
    // Files that share a slot only make each other's readers look again.
    static constexpr std::size_t kStoreGenerationSlots = 1024;
    std::atomic<std::uint32_t>* StoreGenerations() const;

    // Bytes kept for the runtime folder's path in the segment, its terminating NUL included;
    // Attach refuses a longer path.
    static constexpr std::size_t kRuntimeDirBytes = 4096;

private:
    struct Layout;

    // Removes the user's segments other than ownName whose processes all ended without detaching
    // (killed): nobody holds the liveness lock in the runtime folder the segment names, or that
    // folder is gone. Segments of another layout, of another user or being attached are kept.
    static void RemoveOrphanedSegments(const std::string& ownName);

    SharedSegment(std::string runtimeDir, std::string name, Layout* layout, int livenessFd);

    std::string runtimeDir_;
    std::string name_; // of the shared-memory object
    Layout* layout_;   // the mapping
    int livenessFd_;   // holds this attachment's shared lock on the liveness file
};

} // namespace platform
