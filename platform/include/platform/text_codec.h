#pragma once
// Code-page conversion at the edge of files and devices (iconv). Text inside
// is UTF-8; code page 936 is GBK.
#include <string>
#include <string_view>

namespace platform {
// Bytes in `code_page` to UTF-8; a byte sequence that cannot be converted
// becomes U+FFFD. Code page 65001 (UTF-8) is passed through.
std::string Utf8FromCodePage(std::string_view bytes, int code_page);
// UTF-8 to bytes in `code_page`; characters it cannot hold become '?'.
std::string CodePageFromUtf8(std::string_view text, int code_page);
}  // namespace platform
