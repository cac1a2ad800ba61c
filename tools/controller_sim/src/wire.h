/*
 * Reads and writes little-endian integers and zero-ended names in byte spans. The readers return
 * 0, or stop short, when a field runs past the end; the writers assume the span has room.
 */
#pragma once
// Little-endian helpers of the simulated controller.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

inline std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  // The bytes {0x78,0x56,0x34,0x12} read as 0x12345678.
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
inline std::int32_t GetI32(std::span<const std::uint8_t> b, std::size_t at) {
  // The same bits are read as two's complement, so four 0xFF bytes give -1.
  return static_cast<std::int32_t>(GetU32(b, at));
}
inline std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
inline void PutU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint8_t At(std::span<const std::uint8_t> b, std::size_t at) {
  return at < b.size() ? b[at] : 0;
}

// A fixed name field (up to `width` bytes, zero padded or not) as its bytes.
inline std::string NameField(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
  std::string name;
  // Stops at a zero byte, after width bytes, or at the span's end, whichever comes first.
  for (std::size_t i = 0; i < width && at + i < b.size() && b[at + i] != 0; ++i)
    name.push_back(char(b[at + i]));
  return name;
}

}  // namespace sim
