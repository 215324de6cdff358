#pragma once

#include <cstddef>

namespace fw {

// Asks the C library to map each big block (a picture's pixels, a GPU driver's copy of one) on
// its own, so that it goes back to the system when freed instead of staying in the heap for
// later, and to serve all threads from a few arenas (each keeps what its thread freed). Called
// by a window before its threads start. Nothing changes where the C library has no such
// settings, or with FW_MALLOC_TUNING=0 in the environment (to compare against).
void tuneAllocation();
// Gives back to the system what was freed in bulk (pictures let go) but is still held by the
// C library; only once tuneAllocation() has tuned it.
void giveBackFreedMemory();

// Gives the whole pages within these bytes of a block still held back to the system: they
// read as zeros from then on, so only for bytes that are never read again. False (nothing
// changes) where this cannot be done.
bool giveBackPages(void* from, std::size_t bytes);

}  // namespace fw
