#pragma once
// A number read from the start of a text, as the file formats and the edit
// boxes of the program write them: leading blanks, one sign, the digits (in
// the C locale, whatever the text's length); 0 when there is none or it
// does not fit a double.
#include <string_view>

// "12.5e1xyz" gives 125, "x" gives 0.
double LeadingNumber(std::string_view text);
