/*
 * Splits shape-source text into trimmed comma-separated fields and reads numbers from them. Blank
 * text gives no fields, but empty fields between commas are kept, so "1,,2" gives three.
 * Parentheses and blanks anywhere in a token are removed before strtol reads it in base 10. Hex
 * digits are read one character at a time.
 */
#include "shp_tokens.h"

#include <cstdlib>

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Only the whole text is tested for blankness; after that, a trailing comma still adds one empty
// field.
std::vector<std::string> split_shp_fields(std::string_view text) {
  std::vector<std::string> fields;
  if (trimmed(text).empty()) return fields;
  for (;;) {
    std::size_t const comma = text.find(',');
    fields.emplace_back(trimmed(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return fields;
}

std::string shp_number_text(std::string_view token) {
  std::string out;
  for (char c : token)
    if (c != '(' && c != ')' && !is_blank(c)) out.push_back(c);
  return out;
}

long shp_number(std::string_view token) {
  std::string const text = shp_number_text(token);
  return std::strtol(text.c_str(), nullptr, 10);
}

int shp_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
