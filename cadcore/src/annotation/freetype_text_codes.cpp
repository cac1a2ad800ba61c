/*
 * Turns a narrow drawing string into the character codes that FreeType is asked for. A "%%" escape
 * becomes one symbol, and "\U+" with hexadecimal digits becomes the code they spell. Bytes below
 * 0x80 pass through unchanged. Any other byte pairs with the byte after it to form one code-page
 * character.
 */
#include <cstring>
#include <string>

#include "annotation/code_page_chars.h"
#include "cadcore/annotation/freetype_text.h"

namespace {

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
    // Three bytes must remain. An unknown letter after "%%" leaves escaped at zero, so the first
    // '%' falls through and is emitted as a plain character.
    if (t[i] == '%' && i + 2 < n && t[i + 1] == '%') {
      char32_t escaped = 0;
      switch (t[i + 2]) {
        case 'c':
        case 'C':
          // For example, "%%d" yields 176, which is the degree code, and "%%%" yields a single
          // '%'.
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
    // The escape needs seven bytes from i. The loop reads digits only while they are hexadecimal,
    // so "\U+41" followed by two more bytes gives 0x41.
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
    if (t[i] < 0x80) {
      codes.push_back(t[i++]);
      continue;
    }
    // A lead byte and its trail byte are one character of the code page.
    unsigned char const trail = i + 1 < n ? t[i + 1] : 0;
    codes.push_back(code_page_to_unicode(t[i], trail));
    i += trail != 0 ? 2 : 1;
  }
  return codes;
}
