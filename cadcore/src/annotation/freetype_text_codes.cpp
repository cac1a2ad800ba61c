#include <cstring>
#include <string>

#include "cadcore/annotation/freetype_text.h"

namespace {

// The UTF-8 character at text[i] (U+FFFD for a malformed one); i moves past it.
char32_t next_utf8(unsigned char const* text, std::size_t n, std::size_t& i) {
  unsigned char const lead = text[i++];
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || lead > 0xF4) return 0xFFFD;
  char32_t c = lead & (0x3F >> more);
  for (; more > 0; --more) {
    if (i >= n || (text[i] & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (text[i++] & 0x3F);
  }
  return c;
}

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::u32string freetype_text_codes(char const* text) {
  std::u32string codes;
  if (text == nullptr) return codes;
  auto const* t = reinterpret_cast<unsigned char const*>(text);
  std::size_t const n = std::strlen(text);
  for (std::size_t i = 0; i < n;) {
    if (t[i] == '%' && i + 2 < n && t[i + 1] == '%') {
      char32_t escaped = 0;
      switch (t[i + 2]) {
        case 'c':
        case 'C':
          escaped = 934;  // diameter, drawn as capital phi
          break;
        case 'd':
        case 'D':
          escaped = 176;
          break;
        case 'p':
        case 'P':
          escaped = 177;
          break;
        case '%':
          escaped = '%';
          break;
        default:
          break;
      }
      if (escaped != 0) {
        codes.push_back(escaped);
        i += 3;
        continue;
      }
    }
    if (t[i] == '\\' && i + 6 < n && (t[i + 1] == 'u' || t[i + 1] == 'U') && t[i + 2] == '+' &&
        hex_value(t[i + 3]) >= 0) {
      // Up to four hexadecimal digits, as "%X" reads them.
      char32_t value = 0;
      for (std::size_t k = i + 3; k < i + 7 && hex_value(t[k]) >= 0; ++k)
        value = value * 16 + static_cast<char32_t>(hex_value(t[k]));
      codes.push_back(value);
      i += 7;
      continue;
    }
    codes.push_back(next_utf8(t, n, i));
  }
  return codes;
}
