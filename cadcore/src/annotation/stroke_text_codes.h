#pragma once
// How the stroke road reads a text: each step consumes some bytes and asks
// one font for one 16-bit code (or none, for a double-byte character without
// a big font). Escapes: "%%%" 37, "%%c" 8709, "%%d" 176, "%%p" 177, "%%" and
// any other byte 0; "\U+XXXX" the code-page code of that Unicode value,
// "\M+" a skipped byte and XXXX that code, "\S+" the code 0 (the "+" read as
// an ordinary byte next), these three from the big font when the style has
// one. A lead byte, a "%%" or an escape cut off by the end ends the text; a
// backslash that starts no escape is an ordinary byte.
#include <cstdint>
#include <vector>

struct Stroke_Code {
  enum Font : std::uint8_t { kMain, kBig, kNone };
  std::uint16_t code = 0;
  Font font = kMain;
};

std::vector<Stroke_Code> stroke_text_codes(char const* text, bool has_big_font);
