// Windows bitmaps (files, packed bitmaps without a file header, icons):
// parsed here with every size and offset checked against the bytes there are.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "picture/byte_reader.h"
#include "picture/picture_store.h"

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kAlphaBitfields = 6;

struct Dib_Header {
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows; negative: top-down
  unsigned bpp = 0;
  std::uint32_t compression = kRgb;
  std::int64_t xppm = 0;
  std::int64_t yppm = 0;
  std::uint32_t colours_used = 0;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
};

// One colour channel from a bitfield, scaled to 8 bits. Only a mask that is
// one run of set bits names a channel; read_dib refuses any other.
struct Channel {
  int shift = 0;
  int bits = 0;
  std::uint32_t mask = 0;
  static bool usable(std::uint32_t m) {
    if (m == 0) return false;
    std::uint32_t const run = m >> std::countr_zero(m);
    return (run & (run + 1)) == 0;  // all ones up to its top bit (wraps for 32 of them)
  }
  explicit Channel(std::uint32_t m)
      : shift(m == 0 ? 0 : std::countr_zero(m)), bits(std::popcount(m)), mask(m) {}
  BYTE get(std::uint32_t v) const {
    if (bits == 0) return 0;
    std::uint64_t const c = (v & mask) >> shift;
    std::uint64_t const top = (std::uint64_t{1} << bits) - 1;
    return static_cast<BYTE>((c * 255 + top / 2) / top);
  }
};

bool read_header(Byte_Reader& r, Dib_Header& h, std::string& error) {
  h.size = r.u32le();
  if (h.size == 12) {
    h.width = r.u16le();
    h.height = static_cast<std::int16_t>(r.u16le());
    r.u16le();  // planes
    h.bpp = r.u16le();
  } else if (h.size >= 40 && h.size <= 124) {
    h.width = r.i32le();
    h.height = r.i32le();
    r.u16le();
    h.bpp = r.u16le();
    h.compression = r.u32le();
    r.u32le();  // image size
    h.xppm = r.i32le();
    h.yppm = r.i32le();
    h.colours_used = r.u32le();
    r.u32le();  // important colours
    if (h.size >= 52) {
      for (auto& m : h.masks) m = r.u32le();
    }
    r.seek(r.pos() - std::min<std::size_t>(r.pos(), h.size >= 52 ? 52 : 40) + h.size);
  } else {
    error = "unknown bitmap header";
    return false;
  }
  if (r.failed()) {
    error = "truncated bitmap header";
    return false;
  }
  return true;
}

// Columns and rows are 64-bit and checked before every write: a stream of
// runs and deltas can push them past any 32-bit range.
bool decode_rle(std::span<BYTE const> src, Dib_Header const& h, Picture_Store& p) {
  Byte_Reader r(src);
  std::int64_t x = 0;
  std::int64_t y = 0;  // from the bottom
  bool const four = h.compression == kRle4;
  auto put = [&](BYTE index) {
    if (x >= 0 && x < p.width && y >= 0 && y < p.height)
      p.set_index(static_cast<int>(x), static_cast<int>(y), index);
    ++x;
  };
  while (r.ok() && y < p.height) {
    unsigned const count = r.u8();
    unsigned const code = r.u8();
    if (r.failed()) return false;
    if (count > 0) {
      if (x >= p.width) {
        x += count;  // the whole run falls past the row
        continue;
      }
      for (unsigned i = 0; i < count; ++i)
        put(four ? static_cast<BYTE>((i & 1) ? code & 0x0F : code >> 4) : static_cast<BYTE>(code));
    } else if (code == 0) {  // end of line
      x = 0;
      ++y;
    } else if (code == 1) {  // end of bitmap
      return true;
    } else if (code == 2) {  // delta
      x += r.u8();
      y += r.u8();
    } else {  // a run of literal pixels, padded to a 16-bit boundary
      std::size_t const bytes = four ? (code + 1) / 2 : code;
      auto lit = r.bytes(bytes);
      if (r.failed()) return false;
      for (unsigned i = 0; i < code; ++i)
        put(four ? static_cast<BYTE>((i & 1) ? lit[i / 2] & 0x0F : lit[i / 2] >> 4) : lit[i]);
      if (bytes & 1) r.u8();
    }
  }
  return r.ok() || y >= p.height;
}

// Where a compressed bitmap's stream ends, walked as decode_rle walks it:
// just past its end-of-bitmap escape or the escape that takes it past its
// last row; all of `src` when the stream runs out first. Bytes after that
// code no pixel.
std::size_t rle_coded_size(std::span<BYTE const> src, bool four, std::int64_t rows) {
  Byte_Reader r(src);
  std::int64_t y = 0;
  while (r.ok() && y < rows) {
    unsigned const count = r.u8();
    unsigned const code = r.u8();
    if (count > 0) continue;
    if (code == 0) {
      ++y;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      r.u8();
      y += r.u8();
    } else {
      std::size_t const bytes = four ? (code + 1) / 2 : code;
      r.skip(bytes + (bytes & 1));
    }
  }
  return r.pos();
}

void copy_rows(std::span<BYTE const> src, std::size_t src_stride, Dib_Header const& h,
               Picture_Store& p) {
  bool const top_down = h.height < 0;
  Channel const red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
  for (int y = 0; y < p.height; ++y) {
    std::size_t const src_row =
        top_down ? static_cast<std::size_t>(p.height - 1 - y) : static_cast<std::size_t>(y);
    BYTE const* s = src.data() + src_row * src_stride;
    BYTE* d = p.row(y);
    switch (h.bpp) {
      case 1:
      case 4:
      case 8:
        std::memcpy(d, s, std::min(src_stride, p.stride()));
        break;
      case 24:
        std::memcpy(d, s, static_cast<std::size_t>(p.width) * 3);
        break;
      case 16:
      case 32:
        for (int x = 0; x < p.width; ++x) {
          std::uint32_t v = 0;
          if (h.bpp == 16)
            v = static_cast<std::uint32_t>(s[2 * x] | (s[2 * x + 1] << 8));
          else
            std::memcpy(&v, s + 4 * static_cast<std::size_t>(x), 4);  // little-endian host
          BYTE* o = d + 3 * static_cast<std::size_t>(x);
          o[0] = blue.get(v);
          o[1] = green.get(v);
          o[2] = red.get(v);
        }
        break;
      default:
        break;
    }
  }
}

// The compression, depth and masks of a header, checked and completed.
bool check_format(Byte_Reader& r, Dib_Header& h, std::string& error) {
  if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
    if (h.size == 40) {
      for (auto& m : h.masks) m = r.u32le();
      if (h.compression == kAlphaBitfields) r.u32le();
    }
    if (h.bpp != 16 && h.bpp != 32) return (error = "bitfields need 16 or 32 bits"), false;
    for (std::uint32_t const m : h.masks)
      if (!Channel::usable(m)) return (error = "bad bitfield mask"), false;
  } else if (h.compression == kRgb) {
    if (h.bpp == 16) h.masks = {0x7C00, 0x03E0, 0x001F};
    if (h.bpp == 32) h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  } else if (!((h.compression == kRle8 && h.bpp == 8) || (h.compression == kRle4 && h.bpp == 4))) {
    return (error = "unsupported bitmap compression"), false;
  }
  if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
    return (error = "unsupported bit depth"), false;
  if (h.compression != kRgb && h.compression != kBitfields && h.compression != kAlphaBitfields &&
      h.height < 0)
    return (error = "top-down compressed bitmap"), false;
  return true;
}

// The colour table of a bitmap of 8 bits or less; entries it does not hold are black.
bool read_colour_table(Byte_Reader& r, Dib_Header const& h, std::array<RGBQUAD, 256>& table,
                       std::string& error) {
  table.fill(RGBQUAD{0, 0, 0, 0});
  std::uint32_t const max_entries = 1u << h.bpp;
  std::uint32_t const entries = h.colours_used == 0 ? max_entries : h.colours_used;
  if (entries > 4096) return (error = "colour table too large"), false;
  for (std::uint32_t i = 0; i < entries; ++i) {
    BYTE const b = r.u8(), g = r.u8(), rd = r.u8();
    if (h.size != 12) r.u8();  // four-byte entries
    if (i < max_entries) table[i] = RGBQUAD{b, g, rd, 0};
  }
  if (r.failed()) return (error = "truncated colour table"), false;
  return true;
}

// The icon's mask after the colour rows, when the file holds it, as alpha.
void read_icon_mask(Byte_Reader& r, Picture_Store& p) {
  std::size_t const mask_stride = Picture_Store::row_bytes(p.width, 1);
  auto mask = r.bytes(mask_stride * static_cast<std::size_t>(p.height));
  if (r.failed()) return;
  p.alpha.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 255);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if ((mask[static_cast<std::size_t>(y) * mask_stride + (x >> 3)] >> (7 - (x & 7))) & 1)
        p.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                static_cast<std::size_t>(x)] = 0;
}

// Reads a bitmap whose header starts at `header_at`. The rows start at
// `bits_at`, or right after the colour table when that is 0. For icons the
// header counts the mask rows too (the height is halved) and the mask that
// follows the colour rows becomes the alpha channel. Uncompressed rows must
// all be in the file before the pixels are allocated.
bool read_dib(Decode_Job& job, std::span<BYTE const> data, std::size_t header_at,
              std::size_t bits_at, bool icon) {
  Picture_Store& p = job.picked;
  std::string& error = job.error;
  Byte_Reader r(data);
  r.seek(header_at);
  Dib_Header h;
  if (r.failed() || !read_header(r, h, error)) {
    if (error.empty()) error = "truncated bitmap";
    return false;
  }
  if (icon) h.height /= 2;
  if (!check_format(r, h, error)) return false;
  std::int64_t const rows = h.height < 0 ? -h.height : h.height;
  if (!Picture_Store::size_allowed(h.width, rows))
    return (error = "bitmap size out of range"), false;
  int const width = static_cast<int>(h.width);
  int const height = static_cast<int>(rows);
  std::array<RGBQUAD, 256> table{};
  if (h.bpp <= 8 && !read_colour_table(r, h, table, error)) return false;
  std::size_t const headers = r.pos();
  if (bits_at != 0) r.seek(bits_at);
  if (r.failed()) return (error = "pixel offset out of the file"), false;
  bool const rle = h.compression == kRle8 || h.compression == kRle4;
  // Compressed rows buy what they may ask for with their headers and their
  // stream, not with a gap before it or what follows its end.
  if (rle) job.coding = headers + rle_coded_size(r.rest(), h.compression == kRle4, rows);
  std::size_t const src_stride = Picture_Store::row_bytes(width, static_cast<int>(h.bpp));
  std::size_t const src_bytes = src_stride * static_cast<std::size_t>(height);
  if (!rle && !input_can_hold(src_bytes, r.left())) return (error = "truncated pixel rows"), false;

  if (!job.allocate(p, width, height, h.bpp <= 8 ? static_cast<int>(h.bpp) : 24)) return false;
  if (h.bpp <= 8) std::copy_n(table.begin(), p.palette_entries(), p.palette());
  if (rle) {
    if (!decode_rle(r.rest(), h, p)) return (error = "truncated compressed bitmap"), false;
  } else {
    copy_rows(r.bytes(src_bytes), src_stride, h, p);
  }
  p.xdpi = dpi_from_ppm(h.xppm);
  p.ydpi = dpi_from_ppm(h.yppm);
  if (icon && h.bpp != 32) {
    if (!job.take(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)))
      return false;
    read_icon_mask(r, p);
  }
  p.write_header();
  return true;
}

}  // namespace

bool decode_bmp(Decode_Job& job) {
  Byte_Reader r(job.data);
  std::size_t header_at = 0;
  std::size_t bits_at = 0;
  if (job.data.size() >= 2 && job.data[0] == 'B' && job.data[1] == 'M') {
    r.skip(10);
    bits_at = r.u32le();
    header_at = 14;
    if (r.failed() || bits_at < header_at + 12 || bits_at > job.data.size())
      return job.fail("bad bitmap file header");
  }
  if (!read_dib(job, job.data, header_at, bits_at, false)) return false;
  return single_frame(job);
}

bool decode_ico(Decode_Job& job) {
  Byte_Reader r(job.data);
  r.u16le();
  unsigned const kind = r.u16le();
  unsigned const count = r.u16le();
  if (r.failed() || (kind != 1 && kind != 2) || count == 0) return job.fail("bad icon directory");
  // The largest entry, then the deepest.
  std::uint32_t best_offset = 0, best_bytes = 0;
  long long best_score = -1;
  for (unsigned i = 0; i < count; ++i) {
    unsigned const w = r.u8(), h = r.u8();
    r.skip(4);  // colours, reserved, planes
    unsigned const bpp = r.u16le();
    std::uint32_t const bytes = r.u32le();
    std::uint32_t const offset = r.u32le();
    if (r.failed()) return job.fail("truncated icon directory");
    long long const score =
        static_cast<long long>(w == 0 ? 256 : w) * (h == 0 ? 256 : h) * 64 + bpp;
    if (score > best_score) {
      best_score = score;
      best_offset = offset;
      best_bytes = bytes;
    }
  }
  if (best_offset >= job.data.size() || best_bytes > job.data.size() - best_offset)
    return job.fail("icon image out of the file");
  auto image = job.data.subspan(best_offset, best_bytes);
  if (image.size() >= 8 && std::memcmp(image.data(), "\x89PNG", 4) == 0) {
    Decode_Job inner;
    inner.data = image;
    if (!decode_png(inner)) return job.fail(inner.error);
    job.picked = std::move(inner.picked);
  } else if (!read_dib(job, image, 0, 0, true)) {
    return false;
  }
  return single_frame(job);
}

bool encode_bmp(Picture_Store const& p, std::vector<BYTE>& out) {
  std::size_t const total = 14 + p.dib.size();
  if (total > 0xFFFFFFFFu) return false;
  out.reserve(total);
  auto u16 = [&](unsigned v) {
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  u32(static_cast<std::uint32_t>(total));
  u32(0);
  u32(static_cast<std::uint32_t>(14 + Picture_Store::kHeaderSize + p.palette_entries() * 4));
  out.insert(out.end(), p.dib.begin(), p.dib.end());
  return true;
}
