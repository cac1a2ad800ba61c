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
  const std::size_t n = Utf8CutLength(face, sizeof(out) - 1);
  std::memset(out, 0, sizeof(out));
  std::memcpy(out, face.data(), n);
}

std::size_t Utf8CutLength(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  // The byte after the cut continues a character: the cut goes before it.
  std::size_t n = max;
  while (n > 0 && IsContinuation(static_cast<unsigned char>(text[n]))) --n;
  return n;
}

std::string PrintableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    char32_t cp = 0;
    if (!DecodeAt(text, i, cp, i)) {
      // Each byte of it: a stray 0x9B alone is a C1 escape to some terminals.
      out.append(i - start, '?');
      continue;
    }
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    if (control)
      out += '?';
    else
      out.append(text.substr(start, i - start));
  }
  return out;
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
