#pragma once

#include <cstddef>

namespace platform {

// The size from which every block the process allocates is a mapping of its own.
inline constexpr std::size_t kMappedBlockBytes = 4 * 1024 * 1024;

// Makes every allocation of at least kMappedBlockBytes a mapping of its own, for the whole
// process. The C library otherwise raises that bound each time a larger block is freed (up to
// 32 MB), and a block under it that keeps growing (the tables of a large text document that an
// annotation run adds to) is copied onto fresh pages at each doubling, which holds the GUI thread
// for 100 ms and more at once; a mapped block grows by remapping its pages. Call once at the
// start of a program, before it starts threads.
void MapLargeBlocks();

} // namespace platform
