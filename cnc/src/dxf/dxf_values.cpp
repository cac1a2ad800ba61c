/*
 * Reads DXF real and integer values through std::from_chars, which ignores the locale. Leading
 * blanks and a plus sign are removed first. Failures, non-finite reals and integers outside 32
 * bits all come back as 0.
 */
#include "dxf/dxf_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

std::string_view SkipLead(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  v.remove_prefix(i);
  // from_chars takes a minus sign only.
  if (!v.empty() && v.front() == '+' && (v.size() == 1 || v[1] != '-')) v.remove_prefix(1);
  return v;
}

double ParseReal(std::string_view v) {
  double d = 0.0;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::general);
  // "inf" and "nan" parse without error but are turned into 0 here.
  if (r.ec != std::errc() || !std::isfinite(d)) return 0.0;
  return d;
}

}  // namespace

double DxfReal(std::string_view value) {
  const std::string_view v = SkipLead(value);
  // "1,5" is copied as "1.5" and reads as 1.5; a text with no comma is parsed in place without a
  // copy.
  if (v.find(',') == std::string_view::npos) return ParseReal(v);
  std::string dotted(v);
  for (char& c : dotted) {
    if (c == ',') c = '.';
  }
  return ParseReal(dotted);
}

std::int32_t DxfInt(std::string_view value) {
  const std::string_view v = SkipLead(value);
  long long n = 0;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
  if (r.ec != std::errc()) return 0;
  // from_chars into a long long accepts 3000000000, which is then rejected here as 0.
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(n);
}
