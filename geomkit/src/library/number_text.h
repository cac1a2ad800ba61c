// Numbers as text in the C locale, whatever locale the process runs in.
#pragma once

#include <charconv>
#include <string>

namespace gk_detail {

// As printf's "%.4f".
inline std::string fixed4(double v) {
  char buf[400];  // the largest double in fixed notation fits
  auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 4);
  return std::string(buf, res.ptr);
}

}  // namespace gk_detail
