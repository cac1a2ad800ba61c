#pragma once
// Numbers read from the start of a text the way the drawing formats write
// them: leading blanks skipped, reading stops at the first character that
// does not belong to the number, and text without a number reads as 0.
// Nothing here overflows: values that do not fit are limited.
#include <string_view>

// The real at the start of `text` ("12.5e1xyz" gives 125, "x" gives 0),
// after leading blanks and one sign; 0 when it does not fit a double.
double LeadingNumber(std::string_view text);

// The integer at the start of `text`: blanks, an optional sign, then digits
// ("-12.7x" gives -12, "x" gives 0). Values beyond the int range are
// limited to it.
int LeadingInteger(std::string_view text);

// Blanks as the readers skip them: space, tab, CR, LF, form feed, vertical tab.
inline bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
