#pragma once
// Hints to the system about large blocks of memory the suite is about to fill
// at once: a window-sized canvas, a planned path of millions of points. Such
// a block is otherwise faulted in a small page at a time.
#include <cstddef>
#include <vector>

namespace platform {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages behind the whole huge pages inside the range; only a
// hint, which the system may decline (then nothing changes).
void PreferHugePages(void* begin, std::size_t bytes);

// Reserves room for n elements and hints the part not yet filled.
template <typename T>
void ReserveLarge(std::vector<T>& v, std::size_t n) {
  v.reserve(n);
  PreferHugePages(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

}  // namespace platform
