#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The 16-byte block that every process of the suite shares ("QuorinSharedMem"): how many
// dictionary managers are attached and the two change counters through which a store learns that
// another process changed a store of its kind.
//
// The counters only grow, and wrap after 2^32 changes: a store compares the shared value with the
// one it saw last for inequality, never for "greater", so that a wrap does not hide a change.
// ProcessCount and the counters are atomic, so that attaching processes and changing stores never
// lose a count.
struct DictSharedBlock {
    std::atomic<std::uint32_t> ProcessCount; // dictionary managers attached, in all processes
    std::uint8_t Reserved;                   // 0; not used
    std::uint8_t IndexUserClassDicts;        // 1, set by the creator and never changed
    std::uint8_t Padding[2];
    std::atomic<std::uint32_t> DictChangeCount;    // raised once per changing user-dictionary
                                                   // or phrase-store operation
    std::atomic<std::uint32_t> HistoryChangeCount; // raised once per changing history operation
};

// Every process maps the same bytes, so the layout is fixed: u32 at 0, u8 at 4 and 5, two bytes
// of padding, u32 at 8 and 12.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free,
              "the counters must be address-free atomics to live in shared memory");
static_assert(std::is_standard_layout_v<DictSharedBlock>);
static_assert(sizeof(DictSharedBlock) == 16);
static_assert(offsetof(DictSharedBlock, ProcessCount) == 0);
static_assert(offsetof(DictSharedBlock, Reserved) == 4);
static_assert(offsetof(DictSharedBlock, IndexUserClassDicts) == 5);
static_assert(offsetof(DictSharedBlock, DictChangeCount) == 8);
static_assert(offsetof(DictSharedBlock, HistoryChangeCount) == 12);
