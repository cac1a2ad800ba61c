/*
 * Converts controller texts between UTF-8 and code page 936 through iconv. The shared Convert loop
 * turns each character it cannot convert into '?' and carries on. ToCodePage encodes, then trims
 * the bytes to a limit without cutting a character. FromCodePage decodes. FieldText gives the text
 * of a fixed field up to its first zero byte.
 */
#include "gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace motionlink {
namespace {

constexpr const char* kCodePage = "CP936";

// Converts with iconv; an input sequence that cannot be converted becomes '?'
// and is skipped (one UTF-8 character, or one code-page character).
std::string Convert(const char* to, const char* from, std::string_view in, bool from_utf8) {
  iconv_t cd = iconv_open(to, from);
  // When iconv cannot open the pair, the input comes back unchanged rather than empty.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    // E2BIG only means the 256-byte buffer filled. Its bytes are already appended, so the loop
    // goes on with an empty buffer. A successful call has used up `left`, which ends the loop.
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace one character and go on.
    out.push_back('?');
    size_t skip = 1;
    unsigned char lead = static_cast<unsigned char>(*src);
    // Example: UTF-8 bytes E4 B8 41. Lead E4 is bad and B8 matches 10xxxxxx, so skip is 2. The
    // output gets '?' and then 'A'.
    if (from_utf8) {
      while (skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
    } else if (lead >= 0x81 && lead <= 0xFE && left >= 2) {
      skip = 2;
    }
    src += skip;
    left -= skip;
    // Resets the converter's shift state after the skip, so that the next call starts clean.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string ToCodePage(std::string_view utf8, std::size_t max_bytes) {
  std::string bytes = Convert(kCodePage, "UTF-8", utf8, true);
  std::size_t keep = 0;
  while (keep < bytes.size()) {
    unsigned char lead = static_cast<unsigned char>(bytes[keep]);
    // Example with max_bytes 3 and the bytes 'A', then two double-byte characters: keep goes 1,
    // then 3, then 5 would exceed 3, so 3 bytes remain.
    std::size_t width = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
    if (keep + width > max_bytes) break;
    keep += width;
  }
  // A lone lead byte at the end counts as width 2, so keep can pass the size by one.
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

std::string FromCodePage(std::string_view bytes) {
  return Convert("UTF-8", kCodePage, bytes, false);
}

std::string_view FieldText(const void* field, std::size_t width) {
  const char* text = static_cast<const char*>(field);
  // strnlen stops at `width`, so a field with no zero byte is never read past its end.
  return std::string_view(text, strnlen(text, width));
}

}  // namespace motionlink
