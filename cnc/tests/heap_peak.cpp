/*
 * Counts heap bytes process-wide in three relaxed atomics: bytes held now, the most held since
 * Start, and the gross total taken since Start. In a sanitizer build, malloc and free hooks
 * installed by the first Start feed the counts; otherwise the replaced global operator new and
 * delete feed them through Took and Gave. Start records the held count as a base and resets the
 * peak and the gross total, so Peak and Held report only growth past that base, clamped at zero.
 * The readings mean nothing for a piece of code until Start has run before it.
 */
#include "heap_peak.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// Set by GCC's sanitizer macro or by Clang's __has_feature check; either one chooses the hook path
// over replacing operator new.
#define HEAP_PEAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_PEAK_SANITIZED 1
#endif
#endif

namespace {

// Bytes currently held as counted, raised by Took and lowered by Gave.
std::atomic<std::size_t> g_held{0};
// Highest value g_held has reached since Start; it only rises between Starts.
std::atomic<std::size_t> g_peak{0};
// Sum of every Took since Start; frees never lower it.
std::atomic<std::size_t> g_allocated{0};
// Plain rather than atomic because only Start writes it.
std::size_t g_base = 0;

// The peak is raised with a compare-exchange loop so racing threads never lower it: a failed
// exchange reloads `peak`, and the loop ends once `peak >= now` or the store succeeds. With a peak
// of 100 and threads at 150 and 120, the 150 thread retries until the peak is 150.
void Took(std::size_t bytes) {
  g_allocated.fetch_add(bytes, std::memory_order_relaxed);
  const std::size_t now = g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

// Lowers only the held count; the peak and the gross total keep what they had.
void Gave(std::size_t bytes) {
  g_held.fetch_sub(bytes, std::memory_order_relaxed);
}

}  // namespace

#ifdef HEAP_PEAK_SANITIZED
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtime has these entry points without shipping their header.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
}
#endif

namespace {

// The malloc hook is given the size, so it is counted directly.
void OnMalloc(const volatile void*, std::size_t size) {
  Took(size);
}
// The free hook gets only the pointer, so the block's size is looked up; a free of null counts
// nothing.
void OnFree(const volatile void* p) {
  if (p != nullptr) Gave(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}

// Counting starts with the first measurement: what was allocated before is
// never given back through the hook's count.
bool InstallHooks() {
  // Seeding with the sanitizer's current total keeps the unsigned count from wrapping below zero
  // when blocks made before the hooks are freed through OnFree.
  g_held = __sanitizer_get_current_allocated_bytes();
  return __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
}

}  // namespace

namespace heap_peak {

void Start() {
  // A function-local static, so the hooks are installed once, on the first Start, under the
  // language's thread-safe static initialisation.
  static const bool installed = InstallHooks();
  (void)installed;
  // The peak starts at the base, so Peak reads 0 until the held count passes it.
  g_base = g_held.load();
  g_peak = g_base;
  g_allocated = 0;
}

}  // namespace heap_peak

#else

// A zero-byte request gets one byte so each call returns a distinct non-null pointer. The usable
// size, not the request, is counted so that delete, which has only the pointer, subtracts the same
// figure.
void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Took(malloc_usable_size(p));
  return p;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
// This delete is the pair of the new above, which takes its memory from
// malloc; the compiler cannot see that and warns of a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  // Null is returned before malloc_usable_size is asked about it.
  if (p == nullptr) return;
  Gave(malloc_usable_size(p));
  std::free(p);
}
#pragma GCC diagnostic pop
void operator delete[](void* p) noexcept {
  operator delete(p);
}
// The sized forms ignore the size they are given, so every release subtracts malloc_usable_size,
// matching what new added.
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace heap_peak {

void Start() {
  g_base = g_held.load();
  g_peak = g_base;
  g_allocated = 0;
}

}  // namespace heap_peak

#endif

namespace heap_peak {

// With a base of 1000 and a peak of 1500, this returns 500.
std::size_t Peak() {
  const std::size_t peak = g_peak.load();
  return peak > g_base ? peak - g_base : 0;
}

std::size_t Allocated() {
  return g_allocated.load();
}

// Blocks made before Start and freed after it can take the held count below the base; with a base
// of 1000 and 800 held, this returns 0.
std::size_t Held() {
  const std::size_t held = g_held.load();
  return held > g_base ? held - g_base : 0;
}

}  // namespace heap_peak
