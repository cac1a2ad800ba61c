#include "utf8.h"

#include <cstring>

namespace platform::detail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    for (; j <= i + extra && j < text.size() && IsContinuation(static_cast<unsigned char>(text[j]));
         ++j)
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    if (j != i + 1 + extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      i = j;  // skip the lead and the continuation bytes it had
      continue;
    }
    out.push_back(cp);
    i = j;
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
