#pragma once
// Numbers written into and read from the kernel's own texts (line-type and
// pattern definitions, format codes) use the C locale whatever the process
// locale: a German locale would write "0,5" and split a field in two.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

// The decimal number at the start of a field, as atof reads it (blanks and
// a plus sign skipped, the rest after the number ignored); 0 when the field
// starts with none.
inline double c_number(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double v = 0.0;
  std::from_chars(field.data(), field.data() + field.size(), v);
  return v;
}

// The whole number at the start of a field, as atoi reads it; 0 for none.
inline long c_integer(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  long v = 0;
  std::from_chars(field.data(), field.data() + field.size(), v);
  return v;
}

// v with `decimals` digits after the point.
inline std::string c_fixed(double v, int decimals) {
  char buffer[400];
  auto const end =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return end.ec == std::errc() ? std::string(buffer, end.ptr) : std::string("0");
}
