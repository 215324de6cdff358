#include "engine/Allocation.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fw {

#if defined(__GLIBC__)
namespace {
std::atomic<bool> tuned{false};
}  // namespace
#endif

void tuneAllocation() {
#if defined(__GLIBC__)
  const char* setting = std::getenv("FW_MALLOC_TUNING");
  if (setting != nullptr && std::strcmp(setting, "0") == 0) return;
  // Blocks from this size up are mapped on their own: every picture but the small ones. Set,
  // it is no longer raised as big blocks are freed, which left freed pictures in the heap in
  // pieces too scattered to serve the next one.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 2);
  tuned = true;
#endif
}

void giveBackFreedMemory() {
#if defined(__GLIBC__)
  if (tuned) malloc_trim(0);
#endif
}

bool giveBackPages(void* from, std::size_t bytes) {
#if defined(__linux__)
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
  return true;
#else
  (void)from;
  (void)bytes;
  return false;
#endif
}

}  // namespace fw
