#pragma once
// The 32-bit value of a 16.16 FIXED and back.
#include <cstdint>
#include <cstring>

#include "platform/gdi/glyph_outline.h"

inline std::int32_t fixed_bits(FIXED f) {
  std::int32_t v = 0;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

// The low 32 bits of v as a FIXED.
inline FIXED fixed_from_bits(std::int64_t v) {
  auto const bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
  FIXED f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
