#pragma once
// The headers of a BMP file checked against the file's length before the
// picture is decoded: a file whose headers promise more than it holds (an
// offset past its end, rows it does not have, a palette running into the
// pixels) or a picture without pixels is refused whole.
#include <cstdint>
#include <filesystem>
#include <string_view>

struct BmpHeaderCheck {
  bool bmp = false;    // the file starts with "BM"
  bool sound = false;  // the headers agree with each other and the length
  int bit_count = 0;   // bits per pixel, from the information header
};

// The bytes a check needs at most: the file header and the longest
// information header.
inline constexpr std::size_t kBmpHeadBytes = 14 + 124;

// `head` holds the file's first bytes (up to kBmpHeadBytes, fewer only when
// the file is shorter); `length` is the whole file's length.
BmpHeaderCheck CheckBmpHeaders(std::string_view head, std::uint64_t length);

// Reads the head of the file and checks it; a file that cannot be read is
// no BMP file.
BmpHeaderCheck CheckBmpFile(const std::filesystem::path& path);
