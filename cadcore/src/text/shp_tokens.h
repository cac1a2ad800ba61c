#pragma once
// Fields of shape-source text: comma-separated tokens, blanks around them
// dropped; numbers may carry the parentheses of a coordinate pair.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> split_shp_fields(std::string_view text);
// The token without blanks and parentheses ("(-2" -> "-2", "6)" -> "6").
std::string shp_number_text(std::string_view token);
// Its leading decimal integer; 0 when it has none.
long shp_number(std::string_view token);
// The value of a hexadecimal digit; -1 for any other character.
int shp_hex_digit(char c);
