#pragma once
// Controller texts travel as code-page 936 bytes; inside the program they are
// UTF-8. Conversion happens here, at the edge.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace motionlink {

// UTF-8 text as code-page bytes, cut to at most `max_bytes` without splitting
// a double-byte character. Characters the code page lacks become '?'.
std::string ToCodePage(std::string_view utf8, std::size_t max_bytes);

// Code-page bytes as UTF-8; undecodable bytes become '?'.
std::string FromCodePage(std::string_view bytes);

// The text of a fixed field: its bytes up to the first zero or the field end.
std::string_view FieldText(const void* field, std::size_t width);

}  // namespace motionlink
