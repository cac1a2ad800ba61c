/*
 * Converts single characters between the program code page and Unicode by going through the
 * platform text codec. Code-page bytes are converted to UTF-8 and the first decoded code point is
 * kept. A code point is encoded as UTF-8 by hand and then converted back to code-page bytes.
 */
#include "annotation/code_page_chars.h"

#include <string>

#include "platform/text/text_codec.h"

namespace {

// The first character of a UTF-8 text; U+FFFD for none or a malformed one.
char32_t first_utf8(std::string const& s) {
  if (s.empty()) return 0xFFFD;
  auto const lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return lead;
  // The lead byte's high bits give the number of continuation bytes: 0xF0 and above three, 0xE0
  // two, 0xC0 one. A byte in 0x80–0xBF cannot start a character.
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  // A string shorter than the lead plus its continuation bytes gives U+FFFD.
  if (more < 0 || static_cast<std::size_t>(more) >= s.size()) return 0xFFFD;
  // Keeps the lead's payload bits, e.g. 0xC3 & 0x1F = 0x03; a following 0xA9 adds 0x29, giving
  // (0x03 << 6) | 0x29 = U+00E9.
  char32_t c = lead & (0x3F >> more);
  for (int i = 1; i <= more; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

char32_t code_page_to_unicode(unsigned char lead, unsigned char trail) {
  std::string bytes(1, static_cast<char>(lead));
  // A trail of 0 means a single-byte character, so no second byte is sent.
  if (trail != 0) bytes += static_cast<char>(trail);
  return first_utf8(platform::Utf8FromCodePage(bytes, platform::ProgramCodePage()));
}

std::uint16_t unicode_to_code_page(char32_t code) {
  // Surrogates and values past Unicode are no characters.
  if (code == 0) return 0;
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return '?';
  std::string const bytes = platform::CodePageFromUtf8(utf8_of(code), platform::ProgramCodePage());
  if (bytes.empty()) return '?';
  auto const first = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) return first;
  // The first two bytes are packed lead-first: lead 0xB0 and trail 0xA1 give 0xB0A1.
  return static_cast<std::uint16_t>(first * 256 + static_cast<unsigned char>(bytes[1]));
}
