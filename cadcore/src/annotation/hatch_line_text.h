#pragma once
// Reading hatch definition lines: "angle, x0, y0, dx, dy[, dash...]",
// numbers in the C locale whatever the process runs in.
#include <string>
#include <string_view>
#include <vector>

class Dw_String;

namespace hatch_detail {

struct Hatch_Line {
  double angle = 0, x0 = 0, y0 = 0, dx = 0, dy = 0;
  std::vector<double> dashes;
};

// The line's bytes (wide text narrowed, non-ASCII characters as '?').
std::string line_text(Dw_String const& line);

// The whole line, or false when it has fewer than five fields or a field
// that is not a finite number.
bool parse_hatch_line(std::string_view text, Hatch_Line& out);

// Field i (from 0) read as the C library's atof reads it: the number its
// text starts with, 0 when there is none or no such field.
double hatch_field(std::string_view text, int i);

}  // namespace hatch_detail
