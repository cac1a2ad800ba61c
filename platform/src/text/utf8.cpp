#include "utf8.h"

#include <cstring>

namespace platform::detail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

namespace {

// The character that starts at `i`: its code and where the next begins.
// False for a malformed one (a stray byte, a sequence cut short, overlong,
// past U+10FFFF or a surrogate), `next` then past the bytes it took.
bool DecodeAt(std::string_view text, std::size_t i, char32_t& cp, std::size_t& next) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    next = i + 1;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    next = i + 1;
    return false;
  }
  std::size_t j = i + 1;
  for (; j <= i + extra && j < text.size() && IsContinuation(static_cast<unsigned char>(text[j]));
       ++j)
    cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
  next = j;
  return j == i + 1 + extra && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    // A malformed character becomes one replacement for the bytes it took.
    out.push_back(DecodeAt(text, i, cp, i) ? cp : kReplacement);
  }
  return out;
}

void CopyFaceName(std::string_view face, char (&out)[32]) {
  std::size_t n = face.size() < sizeof(out) - 1 ? face.size() : sizeof(out) - 1;
  // Do not end inside a multi-byte character.
  if (n < face.size())
    while (n > 0 && IsContinuation(static_cast<unsigned char>(face[n]))) --n;
  std::memset(out, 0, sizeof(out));
  std::memcpy(out, face.data(), n);
}

}  // namespace platform::detail

namespace platform {

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    if (!detail::DecodeAt(text, i, cp, i)) return false;
  }
  return true;
}

}  // namespace platform
