/*
 * Holds the process's tap in an atomic pointer that any thread may set or read.
 */
#include "platform/base/files/FileWriteTap.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<FileWriteTap*> g_tap{nullptr};

} // namespace

void SetFileWriteTap(FileWriteTap* tap) {
    g_tap.store(tap);
}

FileWriteTap* CurrentFileWriteTap() {
    return g_tap.load(std::memory_order_relaxed);
}

} // namespace platform
