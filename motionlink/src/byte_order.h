#pragma once
// Little-endian reads and writes at byte offsets of frames and records.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace motionlink {

template <class T>
void PutLe(std::uint8_t* at, T value) {
  using U = std::make_unsigned_t<T>;
  U v = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <class T>
T GetLe(const std::uint8_t* at) {
  using U = std::make_unsigned_t<T>;
  U v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    v = static_cast<U>(v | static_cast<U>(U(at[i]) << (8 * i)));
  return static_cast<T>(v);
}

}  // namespace motionlink
