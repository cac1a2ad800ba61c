#pragma once
// Double-byte codes of the GB2312 character set (lead × 256 + trail, both
// 0xA1..0xFE) and the characters they stand for, through the program's code
// page conversion (iconv).
#include <cstdint>
#include <utility>
#include <vector>

namespace shxfonts {

// Every GB2312 code with its Unicode character, in code order.
std::vector<std::pair<std::uint16_t, char32_t>> gb2312_characters();
// The GB2312 code of a character; 0 when it has none.
std::uint16_t gb2312_code(char32_t c);

}  // namespace shxfonts
