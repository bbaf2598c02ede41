#pragma once

#include <atomic>

// A stop request that one thread (a stop button, a closing view) sets and a long walk on another
// thread polls between steps. Non-zero means stop; the owner resets it before the next walk.
using CancelFlag = std::atomic<unsigned char>;
