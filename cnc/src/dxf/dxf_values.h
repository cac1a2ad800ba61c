#pragma once
// Numbers of DXF values, read in the C locale whatever the process's locale:
// leading blanks and a plus sign are skipped, every "," counts as "." (files
// written with a decimal comma), and the number is read from the leading
// characters. Anything else reads as 0.
#include <cstdint>
#include <numbers>
#include <string_view>

// DXF angles are in degrees.
inline constexpr double kDegree = std::numbers::pi / 180.0;

// A real; 0 for text that is not a number and for values that overflow a
// double or are not finite.
double DxfReal(std::string_view value);
// A decimal integer; 0 for text that is not one and for values outside the
// 32-bit range.
std::int32_t DxfInt(std::string_view value);
