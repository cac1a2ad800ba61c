/*
 * Lists GB2312 double-byte codes with their Unicode characters and maps a character back to its
 * code. Both go through the platform's code page conversion, with UTF-8 in between; small local
 * UTF-8 routines turn single characters to and from that form.
 */
#include "shxfonts/gbk_codes.h"

#include <string>

#include "platform/text/text_codec.h"

namespace shxfonts {
namespace {

constexpr int kGbk = 936;

std::u32string decode_utf8(std::string const& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto const c = static_cast<unsigned char>(s[i]);
    // The lead byte sets how many continuation bytes follow, and its low bits, masked by 0x3F >>
    // more, start the value.
    int const more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t v = more == 0 ? c : c & (0x3F >> more);
    // E4 B8 80 gives 4, then 0x138, then 0x4E00; a sequence cut off at the end keeps the bits it
    // has.
    for (int k = 1; k <= more && i + k < s.size(); ++k) v = (v << 6) | (s[i + k] & 0x3F);
    out.push_back(v);
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

std::string encode_utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

bool in_gb2312(int lead, int trail) {
  return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

}  // namespace

std::vector<std::pair<std::uint16_t, char32_t>> gb2312_characters() {
  std::vector<std::pair<std::uint16_t, char32_t>> out;
  for (int lead = 0xA1; lead <= 0xF7; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      // Each lead and trail pair is converted on its own, as a two-byte string.
      std::string const bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::u32string const c = decode_utf8(platform::Utf8FromCodePage(bytes, kGbk));
      // User-defined rows map into the private use area: no character.
      if (c.size() != 1 || c[0] == 0xFFFD || (c[0] >= 0xE000 && c[0] <= 0xF8FF)) continue;
      // Lead 0xB0 and trail 0xA1 give code 0xB0A1.
      out.emplace_back(static_cast<std::uint16_t>(lead << 8 | trail), c[0]);
    }
  return out;
}

std::uint16_t gb2312_code(char32_t c) {
  std::string const bytes = platform::CodePageFromUtf8(encode_utf8(c), kGbk);
  // Single-byte results and codes outside the GB2312 rows give 0.
  if (bytes.size() != 2) return 0;
  int const lead = static_cast<unsigned char>(bytes[0]), trail = static_cast<unsigned char>(bytes[1]);
  return in_gb2312(lead, trail) ? static_cast<std::uint16_t>(lead << 8 | trail) : 0;
}

}  // namespace shxfonts
