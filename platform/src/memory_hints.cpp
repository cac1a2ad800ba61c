#include "platform/memory_hints.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

void PreferHugePages(void* begin, std::size_t bytes) {
  // Blocks of a few huge pages gain little and are left as they are.
  if (begin == nullptr || bytes < 2 * kHugePageBytes) return;
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t from = (first + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  const std::uintptr_t to = (first + bytes) / kHugePageBytes * kHugePageBytes;
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace platform
