/*
 * Turns the bytes of DXF texts into bytes of the program's code page. SetVersion and SetCodePage
 * take the header's values and set which encoding later texts are read in: UTF-8, a named code
 * page, or the program's own. ToKernel reads that state on each call and passes a text unchanged
 * where no conversion is needed. Otherwise it goes through UTF-8, re-encodes each code point on
 * its own into the program code page, and escapes any code point that page cannot hold.
 */
#include "dxf/dxf_strings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "dxf/dxf_values.h"
#include "platform/text/text_codec.h"

namespace {

constexpr int kUtf8CodePage = 65001;

// An empty text counts as all ASCII, so ToKernel hands it back unchanged.
bool AllAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the UTF-8 sequence starting at s[i] and its code point;
// a byte that starts no valid sequence is one character U+FFFD.
std::size_t NextCodePoint(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  std::size_t n = 0;
  char32_t c = 0;
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and continuation bytes start
  // nothing, so both leave n at 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, c = lead & 0x07;
  }
  // A sequence that would run past the end is one U+FFFD of length 1, so the caller's loop always
  // moves forward by at least one byte.
  if (n == 0 || i + n > s.size()) {
    cp = 0xFFFD;
    return 1;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      cp = 0xFFFD;
      return 1;
    }
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  // Example: E0 80 80 decodes to 0, which is below 0x800, so it is overlong: U+FFFD, and only the
  // lead byte is consumed.
  const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
  const bool invalid = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
  cp = overlong || invalid ? 0xFFFD : c;
  return overlong || invalid ? 1 : n;
}

std::string Escape(char32_t cp) {
  char buf[16];
  // %04X pads to at least four digits: U+E9 gives "\U+00E9", and U+1F600 keeps all five.
  std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

// "AC1015" reads as 1015, so utf8_ becomes false; "AC1021" and above set it true.
void DxfStringDecoder::SetVersion(std::string_view acadver) {
  // "AC1021" and later; anything unreadable stays on the older rule.
  if (acadver.size() >= 6 && acadver.substr(0, 2) == "AC")
    utf8_ = DxfInt(acadver.substr(2)) >= 1021;
}

void DxfStringDecoder::SetCodePage(std::string_view name) {
  for (std::string_view prefix : {"ANSI_", "ansi_", "DOS", "dos"}) {
    if (name.substr(0, prefix.size()) == prefix) {
      // A negative or unreadable number gives 0, the program's own code page; a name with none of
      // these prefixes also resets it to 0.
      code_page_ = std::max(0, DxfInt(name.substr(prefix.size())));
      return;
    }
  }
  code_page_ = 0;
}

std::string DxfStringDecoder::ToKernel(std::string_view bytes) const {
  if (AllAscii(bytes)) return std::string(bytes);
  const int target = platform::ProgramCodePage();
  // An older file in the program's code page, or one that names no code page, is already in kernel
  // form.
  if (!utf8_ && (code_page_ == 0 || code_page_ == target)) return std::string(bytes);
  const std::string text =
      utf8_ ? std::string(bytes) : platform::Utf8FromCodePage(bytes, code_page_);
  if (target == kUtf8CodePage) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = NextCodePoint(text, i, cp);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else {
      // A U+FFFD that stands for one bad byte is not offered to the converter and is escaped; a
      // real U+FFFD in the text, three bytes long, is offered.
      const std::string bytes_out =
          cp == 0xFFFD && n == 1 ? std::string()
                                 : platform::CodePageFromUtf8(text.substr(i, n), target);
      // The converter marks what it cannot hold with '?', which no
      // double-byte character contains.
      const bool held = !bytes_out.empty() && bytes_out.find('?') == std::string::npos;
      out += held ? bytes_out : Escape(cp);
    }
    // n is at least 1, so the loop always ends.
    i += n;
  }
  return out;
}
