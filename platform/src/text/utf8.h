#pragma once
// UTF-8 helpers for text that reaches the layer.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::detail {

// Decodes UTF-8; a malformed sequence gives U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);

// Copies `face` into a LOGFONT face-name field (32 bytes with terminator),
// cut on a character boundary.
void CopyFaceName(std::string_view face, char (&out)[32]);

// The length of the longest start of `text` of at most `max` bytes that
// does not end inside a character.
std::size_t Utf8CutLength(std::string_view text, std::size_t max);

// `text` as a line a terminal may print: every control character (C0, DEL
// and C1, U+0080..U+009F, the escapes of 8-bit terminals) and every byte of
// a malformed sequence becomes '?'; the other characters stay as they are.
std::string PrintableUtf8(std::string_view text);

}  // namespace platform::detail
