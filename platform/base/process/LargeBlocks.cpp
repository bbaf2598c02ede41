/*
 * Sets the C library's mmap threshold to kMappedBlockBytes, once per process.
 */
#include "platform/base/process/LargeBlocks.h"

#include <malloc.h>

namespace platform {

void MapLargeBlocks() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
}

} // namespace platform
