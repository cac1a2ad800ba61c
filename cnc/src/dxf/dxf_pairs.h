#pragma once
// The group-code / value pairs of an ASCII DXF file, read from its bytes in
// place. Every line is read whole, whatever its length, so a long value can
// never shift the codes and values that follow it out of step.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct DxfPair {
  int code = 0;
  // The value line without its line end (CR and LF); points into the bytes.
  std::string_view value;
};

class DxfPairScanner {
 public:
  explicit DxfPairScanner(std::string_view bytes) : bytes_(bytes) {}

  // The next pair; false at the end of the bytes, also when a code line has
  // no value line after it. The code line loses its blanks, tabs and line
  // end at both sides and reads as a decimal integer (0 when it is none).
  bool Next(DxfPair& pair);

  // The 1-based line of the last pair's code line.
  std::int64_t line() const { return line_; }
  // Bytes read so far, and those left.
  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  bool NextLine(std::string_view& line);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::int64_t line_ = 0;
  std::int64_t lines_read_ = 0;
};
