/*
 * Turns a text into the sequence of font codes the stroke road draws, taking one step per
 * character or escape as the header lays out. Multi-byte lead bytes, "%%" escapes and backslash
 * escapes are recognised before the plain one-byte case. Each step records which font the code
 * belongs to. Steps are read from the left and the result keeps their order.
 */
#include "annotation/stroke_text_codes.h"

#include <cstring>

#include "annotation/code_page_chars.h"

namespace {

// Answers -1 for a byte that is not a hexadecimal digit, which is what lets hex4 stop there.
int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The leading hexadecimal digits of four bytes; 0 when the first is none.
std::uint16_t hex4(unsigned char const* p) {
  // Reads at most four bytes and stops at the first non-digit, so "1A2z" gives 0x1A2, that is 418.
  // Callers check beforehand that four bytes remain.
  unsigned value = 0;
  for (int i = 0; i < 4 && hex_digit(p[i]) >= 0; ++i) value = value * 16 + hex_digit(p[i]);
  return static_cast<std::uint16_t>(value);
}

bool is_escape_letter(unsigned char c, char upper) {
  // For an ASCII upper-case letter, adding 32 gives its lower-case form, so 'U' also matches 'u'.
  return c == static_cast<unsigned char>(upper) || c == static_cast<unsigned char>(upper + 32);
}

}  // namespace

std::vector<Stroke_Code> stroke_text_codes(char const* text, bool has_big_font) {
  std::vector<Stroke_Code> out;
  if (text == nullptr) return out;
  auto const* t = reinterpret_cast<unsigned char const*>(text);
  std::size_t const n = std::strlen(text);
  Stroke_Code::Font const escape_font = has_big_font ? Stroke_Code::kBig : Stroke_Code::kMain;
  // Each step consumes at least one byte, so the byte count bounds the number of codes.
  out.reserve(n);
  for (std::size_t i = 0; i < n;) {
    std::size_t const left = n - i;
    unsigned char const b = t[i];
    if (b >= 0x80) {
      // A lead byte standing alone as the last byte ends the text rather than being drawn.
      if (left < 2) break;
      // The two bytes form one code, so 0xB0 followed by 0xA1 gives 176 * 256 + 161 = 45217.
      // Without a big font the character is kept as kNone, and it then draws no strokes.
      out.push_back({static_cast<std::uint16_t>(b * 256 + t[i + 1]),
                     has_big_font ? Stroke_Code::kBig : Stroke_Code::kNone});
      i += 2;
      continue;
    }
    if (b == '%' && left >= 2 && t[i + 1] == '%') {
      // A "%%" as the last two bytes ends the text.
      if (left < 3) break;
      std::uint16_t code = 0;
      switch (t[i + 2]) {
        case '%':
          code = 37;
          break;
        case 'c':
        case 'C':
          code = 8709;
          break;
        case 'd':
        case 'D':
          code = 176;
          break;
        case 'p':
        case 'P':
          code = 177;
          break;
        default:
          break;
      }
      // An unknown third byte still consumes all three bytes and yields code 0 from the main font.
      out.push_back({code, Stroke_Code::kMain});
      i += 3;
      continue;
    }
    if (b == '\\' && left >= 3 && t[i + 2] == '+') {
      unsigned char const letter = t[i + 1];
      if (is_escape_letter(letter, 'U')) {
        // The escape needs seven bytes: backslash, letter, '+' and four hex digits.
        if (left < 7) break;
        out.push_back({unicode_to_code_page(hex4(t + i + 3)), escape_font});
        i += 7;
        continue;
      }
      if (is_escape_letter(letter, 'M')) {
        // The byte after "\M+" is skipped, so the hex digits start at offset 4 and the escape
        // spans eight bytes.
        if (left < 8) break;
        out.push_back({hex4(t + i + 4), escape_font});
        i += 8;
        continue;
      }
      if (is_escape_letter(letter, 'S')) {
        out.push_back({0, escape_font});
        // Only the backslash and letter are consumed, so the '+' comes back next as an ordinary
        // byte.
        i += 2;
        continue;
      }
    }
    out.push_back({b, Stroke_Code::kMain});
    ++i;
  }
  return out;
}
