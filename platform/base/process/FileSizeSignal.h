#pragma once

namespace platform {

// Makes a write past the file-size limit (RLIMIT_FSIZE, `ulimit -f`) fail with EFBIG, which the
// stores report and survive, instead of ending the process by SIGXFSZ. Every program of the suite
// calls it first in main(), before it starts threads; the programs it starts get SIGXFSZ back at
// its default (ProgramSpawn.h).
void IgnoreFileSizeSignal();

} // namespace platform
