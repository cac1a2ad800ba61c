/*
 * Splits a byte buffer into DXF code and value pairs: NextLine returns each line without its line
 * end and counts lines, and Next reads two lines and parses the first as the integer group code.
 */
#include "dxf/dxf_pairs.h"

#include <cstring>

#include "dxf/dxf_values.h"

bool DxfPairScanner::NextLine(std::string_view& line) {
  if (pos_ >= bytes_.size()) return false;
  const char* start = bytes_.data() + pos_;
  const std::size_t left = bytes_.size() - pos_;
  const void* nl = std::memchr(start, '\n', left);
  std::size_t len = nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - start)
                                  : left;
  // The position skips the newline, and a last line without one ends at the buffer's end.
  pos_ += nl != nullptr ? len + 1 : len;
  while (len > 0 && (start[len - 1] == '\r' || start[len - 1] == '\n')) --len;
  line = std::string_view(start, len);
  ++lines_read_;
  return true;
}

bool DxfPairScanner::Next(DxfPair& pair) {
  std::string_view code;
  if (!NextLine(code)) return false;
  const std::int64_t code_line = lines_read_;
  std::string_view value;
  if (!NextLine(value)) return false;
  // Records the code's line, and only once both lines of the pair exist.
  line_ = code_line;
  while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.remove_suffix(1);
  pair.code = DxfInt(code);
  pair.value = value;
  return true;
}
