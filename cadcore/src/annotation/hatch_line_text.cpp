/*
 * Reads hatch definition lines, which are comma-separated number fields. fields splits the text at
 * each comma, and leading_number reads one number with std::from_chars after skipping blanks and a
 * single plus sign, so the reading does not depend on the process locale. parse_hatch_line
 * requires every field to be exactly one finite number. hatch_field takes only the number that one
 * field starts with and forgives anything after it. line_text supplies the narrow text that both
 * readers work on.
 */
#include "annotation/hatch_line_text.h"

#include <charconv>
#include <cmath>

#include "cadcore/kernel/dw_string.h"

namespace hatch_detail {
namespace {

// Only the six C whitespace characters count as blanks, so no locale can change what trimmed and
// leading_number skip.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The number at the start of `s` (after blanks and a plus sign); `used`
// is how many characters it took, 0 when there is none.
double leading_number(std::string_view s, std::size_t& used) {
  std::size_t skip = 0;
  while (skip < s.size() && is_space(s[skip])) ++skip;
  // std::from_chars rejects a leading '+', so the plus is stepped over here. It is not skipped
  // before a '-', which makes "+-5" fail, and a lone trailing '+' fails too.
  if (skip < s.size() && s[skip] == '+' && skip + 1 < s.size() && s[skip + 1] != '-') ++skip;
  double value = 0.0;
  auto const [end, error] = std::from_chars(s.data() + skip, s.data() + s.size(), value);
  if (error != std::errc()) {
    used = 0;
    return 0.0;
  }
  // The count runs from the start of s, so skipped blanks and the plus are included. For "  +2.5"
  // it is 6.
  used = static_cast<std::size_t>(end - s.data());
  return value;
}

// The fields of the line, split at every comma.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t from = 0;;) {
    std::size_t const comma = text.find(',', from);
    // Every comma closes a field, so "a,,b" gives an empty middle field and an empty text gives
    // one empty field; the result is never empty.
    out.push_back(text.substr(from, comma == std::string_view::npos ? text.npos : comma - from));
    if (comma == std::string_view::npos) return out;
    from = comma + 1;
  }
}

}  // namespace

std::string line_text(Dw_String const& line) {
  // An ASCII line is copied as length() bytes; otherwise the wide text is narrowed; a line with
  // neither gives an empty string.
  if (char const* bytes = line.ascii())
    return std::string(bytes, static_cast<std::size_t>(line.length()));
  std::string out;
  if (char16_t const* wide = line.unicode())
    for (int i = 0; i < line.length(); ++i)
      out.push_back(wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?');
  return out;
}

bool parse_hatch_line(std::string_view text, Hatch_Line& out) {
  std::vector<std::string_view> const parts = fields(text);
  if (parts.size() < 5) return false;
  std::vector<double> values;
  for (std::string_view part : parts) {
    std::string_view const field = trimmed(part);
    std::size_t used = 0;
    double const v = leading_number(field, used);
    // The field was trimmed, so anything after the number makes used smaller than the size. "1.5x"
    // gives 3 against 4, and an empty field gives 0; both reject the whole line, as do inf and
    // nan.
    if (used == 0 || used != field.size() || !std::isfinite(v)) return false;
    values.push_back(v);
  }
  out.angle = values[0];
  out.x0 = values[1];
  out.y0 = values[2];
  out.dx = values[3];
  out.dy = values[4];
  // Fields after the fifth are the dashes; a five-field line leaves dashes empty.
  out.dashes.assign(values.begin() + 5, values.end());
  return true;
}

double hatch_field(std::string_view text, int i) {
  std::vector<std::string_view> const parts = fields(text);
  if (i < 0 || static_cast<std::size_t>(i) >= parts.size()) return 0.0;
  std::size_t used = 0;
  // The field is not trimmed here because leading_number skips leading blanks itself, and trailing
  // text is ignored: " 0.125abc" gives 0.125.
  double const v = leading_number(parts[static_cast<std::size_t>(i)], used);
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace hatch_detail
