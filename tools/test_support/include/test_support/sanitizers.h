#pragma once
// Whether the program runs under AddressSanitizer, as the sanitizer build's
// test programs do. The sanitizers make each case several times slower, so
// the long table tests run a sample of their cases there: the same code
// paths, fewer repetitions; the release build runs every case.
namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The step through a long table of cases: every case in the release build,
// every `stride`-th under the sanitizers.
inline constexpr int SanitizedStride(int stride) { return kSanitized ? stride : 1; }

}  // namespace test_support
