// Any bytes as a picture file the import is about to take: the header check
// against the file's length, and, for every file it lets through, the
// decoding of the whole file as a BMP (ASan, UBSan). A file the check
// calls sound that claims pixels past its end would read out of bounds
// here.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/picture/picture.h"
#include "shell/document/bmp_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const BmpHeaderCheck whole = CheckBmpHeaders(bytes.substr(0, kBmpHeadBytes), size);
  if (whole.sound && !whole.bmp) std::abort();
  // A shorter file with the same head is never sounder than the longer one.
  if (size > 0 && CheckBmpHeaders(bytes.substr(0, kBmpHeadBytes), size - 1).sound && !whole.sound)
    std::abort();
  if (!whole.sound) return 0;
  CxImage picture;
  picture.Decode(data, size, kPictureBmp);
  return 0;
}
