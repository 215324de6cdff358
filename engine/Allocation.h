#pragma once

#include <cstddef>

namespace fw {

// Gives the whole pages within these bytes of a block still held back to the system: they
// read as zeros from then on, so only for bytes that are never read again. False (nothing
// changes) where this cannot be done.
bool giveBackPages(void* from, std::size_t bytes);

}  // namespace fw
