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

}  // namespace platform::detail
