#pragma once
// Kernel strings are bytes of the program code page (GBK unless set): a byte
// of 0x80 or above and the byte after it are one double-byte character.
// These turn such characters into Unicode for the TrueType faces, and
// Unicode escapes into code-page codes for the stroke fonts.
#include <cstdint>

// The Unicode value of one character of the program code page: a lead byte
// with its trail byte, or a single byte (trail 0); U+FFFD when the code page
// has no such character.
char32_t code_page_to_unicode(unsigned char lead, unsigned char trail);
// The code-page code of a Unicode value as the stroke fonts are asked for it:
// a double-byte character as lead × 256 + trail, a single byte as itself;
// '?' (0x3F) when the code page cannot hold it.
std::uint16_t unicode_to_code_page(char32_t code);
