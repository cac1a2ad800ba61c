#pragma once
// Code-page conversion at the edge of files and devices (iconv). Text inside
// is UTF-8; code page 936 is GBK, 950 Big5, 1251 and 1252 the Cyrillic and
// western ones, 1200 and 1201 UTF-16 (little and big endian).
#include <string>
#include <string_view>

namespace platform {
// Bytes in `code_page` to UTF-8; a byte sequence that cannot be converted
// becomes U+FFFD. Code page 65001 (UTF-8) is passed through.
std::string Utf8FromCodePage(std::string_view bytes, int code_page);
// UTF-8 to bytes in `code_page`; characters it cannot hold become '?'.
std::string CodePageFromUtf8(std::string_view text, int code_page);
// The code page of the suite's files and of the controller when nothing else
// names one: a program setting, 936 unless set, never the process locale.
int ProgramCodePage();
void SetProgramCodePage(int code_page);
// Whether `text` is well-formed UTF-8: no stray byte, no sequence cut
// short, overlong, past U+10FFFF or a surrogate.
bool IsUtf8(std::string_view text);
}  // namespace platform
