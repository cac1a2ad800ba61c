/*
 * Hints to the kernel that the whole huge pages lying inside a given range should be backed by
 * huge pages.
 */
#include "platform/base/memory_hints.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

void PreferHugePages(void* begin, std::size_t bytes) {
  if (begin == nullptr || bytes < kHugePageBytes) return;
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  // Rounds the start up and the end down, so only aligned huge pages wholly inside the range get
  // the hint.
  const std::uintptr_t from = (first + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  const std::uintptr_t to = (first + bytes) / kHugePageBytes * kHugePageBytes;
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace platform
