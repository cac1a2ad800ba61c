/*
 * Decides from a file's first bytes and its length whether it is a BMP, and whether its headers
 * describe pixels lying inside the file, without decoding any of them. CheckBmpFile reads the head
 * and the size and hands both to CheckBmpHeaders. That function checks the signature and the
 * header size, takes the picture fields out through ReadFields, then tests palette, masks and
 * pixel span against the length. Each failed check returns at once, so `bmp` can be set while
 * `sound` is not.
 */
#include "shell/document/bmp_header.h"

#include <fstream>
#include <string>

namespace {

// Little-endian fields of the header bytes; callers check the size first.
std::uint32_t BmpU32(std::string_view b, std::size_t at) {
  // Each byte is made unsigned before shifting, so a byte at or above 0x80 does not sign-extend
  // into the higher bits.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t BmpU16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

constexpr std::uint64_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12;  // the old OS/2 layout
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kLongestHeader = 124;
// Larger pictures are refused before anything is decoded (the picture
// class's own ceiling is lower still).
constexpr std::uint64_t kMostPixelsPerSide = 1u << 20;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

bool KnownBitCount(unsigned bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

struct PictureFields {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  unsigned bits = 0;
  std::uint32_t compression = kRgb;
  std::uint64_t image_size = 0;
  std::uint64_t colours_used = 0;
  std::uint64_t palette_entry = 4;
  std::uint64_t masks = 0;  // colour masks after a 40-byte header
};

// A 12-byte header holds 16-bit sizes, no compression field and 3-byte palette entries. Larger
// headers hold signed 32-bit sizes, where a negative height means a top-down picture and is taken
// by its magnitude. A width of zero or below, or a zero height, fails.
bool ReadFields(std::string_view head, std::uint32_t header, PictureFields& f) {
  if (header == kCoreHeader) {
    f.width = BmpU16(head, 18);
    f.height = BmpU16(head, 20);
    f.bits = BmpU16(head, 24);
    f.palette_entry = 3;
    return true;
  }
  const auto width = static_cast<std::int32_t>(BmpU32(head, 18));
  const auto height = static_cast<std::int32_t>(BmpU32(head, 22));
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  f.width = static_cast<std::uint64_t>(width);
  f.height = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  f.bits = BmpU16(head, 28);
  f.compression = BmpU32(head, 30);
  f.image_size = BmpU32(head, 34);
  f.colours_used = BmpU32(head, 46);
  if (header == kInfoHeader && f.compression == kBitfields) f.masks = 12;
  return true;
}

// The bytes the pixels take at least.
bool PixelBytes(const PictureFields& f, std::uint64_t& bytes) {
  if (f.compression == kRgb || f.compression == kBitfields) {
    // Rows pad to whole 4-byte words: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes per
    // row.
    const std::uint64_t stride = (f.width * f.bits + 31) / 32 * 4;
    bytes = stride * f.height;
    return true;
  }
  if (f.compression == kRle8 || f.compression == kRle4) {
    // Run-length data has no size fixed by the dimensions, so the header's image size is taken and
    // must be non-zero.
    bytes = f.image_size;
    return bytes > 0;
  }
  return false;  // embedded JPEG or PNG and the rest: not decoded here
}

}  // namespace

BmpHeaderCheck CheckBmpHeaders(std::string_view head, std::uint64_t length) {
  BmpHeaderCheck check;
  if (head.size() < 2 || length < 2 || head[0] != 'B' || head[1] != 'M') return check;
  check.bmp = true;
  // Eighteen bytes are the least that reach the header-size field at offset 14.
  if (head.size() > length || head.size() < kFileHeader + 4) return check;
  const std::uint32_t header = BmpU32(head, 14);
  if (header != kCoreHeader && (header < kInfoHeader || header > kLongestHeader)) return check;
  // The whole header must lie both inside the file and inside the bytes read, since ReadFields
  // reads fields up to offset 49.
  if (kFileHeader + header > length || head.size() < kFileHeader + header) return check;
  PictureFields f;
  if (!ReadFields(head, header, f)) return check;
  if (f.width == 0 || f.height == 0 || f.width > kMostPixelsPerSide ||
      f.height > kMostPixelsPerSide || !KnownBitCount(f.bits))
    return check;
  check.bit_count = static_cast<int>(f.bits);
  std::uint64_t palette = 0;
  // Only pictures of 8 bits or fewer carry a palette. At 8 bits with no colour count it is 256 * 4
  // = 1024 bytes, so after a 40-byte header the pixels can start no earlier than 14 + 40 + 1024 =
  // 1078.
  if (f.bits <= 8) {
    const std::uint64_t most = std::uint64_t{1} << f.bits;
    if (f.colours_used > most) return check;
    palette = (f.colours_used != 0 ? f.colours_used : most) * f.palette_entry;
  }
  const std::uint64_t offset = BmpU32(head, 10);
  // The pixels start after the headers, masks and palette, inside the file.
  if (offset < kFileHeader + header + f.masks + palette || offset >= length) return check;
  std::uint64_t pixels = 0;
  // The offset is already below the length here, so length - offset cannot wrap.
  if (!PixelBytes(f, pixels) || pixels > length - offset) return check;
  check.sound = true;
  return check;
}

BmpHeaderCheck CheckBmpFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::error_code ec;
  const std::uintmax_t length = std::filesystem::file_size(path, ec);
  if (ec) return {};
  std::string head(kBmpHeadBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A short file gives fewer bytes than asked for. The head is cut to what was read, so the size
  // checks see the true count.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return CheckBmpHeaders(head, length);
}
