// The small raster formats that no maintained library here reads: Targa,
// PCX, wireless bitmaps, the portable any-maps, Sun raster and PGX. Every
// count and offset is checked against the bytes there are.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "picture/byte_reader.h"
#include "picture/picture_store.h"

namespace {

// Refuses sizes the store does not allow before narrowing to int, then allocates the job's picked
// picture at the given bits per pixel.
bool allocate(Decode_Job& job, long long w, long long h, int bpp) {
  if (!Picture_Store::size_allowed(w, h)) return job.fail("picture size out of range");
  return job.allocate(job.picked, static_cast<int>(w), static_cast<int>(h), bpp);
}

// The product is taken in unsigned 64 bits, so sizes up to the store's limits cannot overflow;
// with Targa's 16-bit fields, 65535 by 65535 gives about 4.3e9.
std::uint64_t pixel_count(long long w, long long h) {
  return static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
}

// Rows arrive top-down in most of these formats.
int bottom_row(Picture_Store const& p, int top_row) {
  // The store keeps rows bottom-up, so a file's top row lands last: with a height of 10, row 0
  // becomes store row 9 and row 9 becomes row 0.
  return p.height - 1 - top_row;
}

// ---- Targa -----------------------------------------------------------------------

bool tga_pixels(Decode_Job& job, Byte_Reader& r, bool rle, unsigned bytes_per_pixel,
                std::vector<BYTE>& out) {
  // The byte count of the whole decoded picture; the job is charged for it before the buffer
  // grows, and a refused charge ends the decode.
  std::size_t const total = static_cast<std::size_t>(job.picked.width) *
                            static_cast<std::size_t>(job.picked.height) * bytes_per_pixel;
  if (!job.take(total)) return false;
  if (!rle) {
    auto src = r.bytes(total);
    if (r.failed()) return job.fail("truncated Targa pixels");
    out.assign(src.begin(), src.end());
    return true;
  }
  out.clear();
  out.reserve(total);
  // Each pass reads one packet header; a packet that would overrun the picture is cut at `total`,
  // so the output never holds more than the picture's bytes.
  while (out.size() < total) {
    unsigned const head = r.u8();
    // The low seven bits count one less than the pixels, so a packet covers 1 to 128 pixels: a
    // header of 0x85 repeats one pixel 6 times.
    unsigned const n = (head & 0x7F) + 1;
    if (head & 0x80) {
      auto px = r.bytes(bytes_per_pixel);
      if (r.failed()) return job.fail("truncated Targa run");
      for (unsigned i = 0; i < n && out.size() < total; ++i)
        out.insert(out.end(), px.begin(), px.end());
    } else {
      // A raw packet carries its n pixels in full, even when only part of them still fits.
      auto px = r.bytes(std::size_t{n} * bytes_per_pixel);
      if (r.failed()) return job.fail("truncated Targa run");
      std::size_t const room = total - out.size();
      out.insert(out.end(), px.begin(), px.begin() + static_cast<long>(std::min(room, px.size())));
    }
  }
  return true;
}

}  // namespace

bool decode_tga(Decode_Job& job) {
  Byte_Reader r(job.data);
  // The fixed 18-byte header is read field by field; a short file only sets the reader's failed
  // flag, which is tested once after the last field.
  unsigned const id_length = r.u8();
  unsigned const map_type = r.u8();
  unsigned const image_type = r.u8();
  unsigned const map_first = r.u16le();
  unsigned const map_length = r.u16le();
  unsigned const map_bits = r.u8();
  r.skip(4);  // origin
  unsigned const width = r.u16le();
  unsigned const height = r.u16le();
  unsigned const bits = r.u8();
  unsigned const descriptor = r.u8();
  if (r.failed()) return job.fail("truncated Targa header");
  // Types 9 to 11 are the run-coded forms of 1 to 3, so type 10 gives kind 2; any other type, 0
  // among them, fails the range test below.
  bool const rle = image_type >= 9;
  unsigned const kind = rle ? image_type - 8 : image_type;
  if (kind < 1 || kind > 3 || map_type > 1) return job.fail("unsupported Targa type");
  if (kind == 1 && (bits != 8 || map_type != 1)) return job.fail("bad Targa colour map");
  if (kind == 3 && bits != 8) return job.fail("bad Targa grey depth");
  if (kind == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
    return job.fail("bad Targa depth");
  // The image id sits between the header and the colour map, and nothing reads it.
  r.skip(id_length);
  std::vector<RGBQUAD> map;
  if (map_type == 1) {
    // 15- and 16-bit entries take 2 bytes, 24-bit entries 3 and 32-bit entries 4, whose fourth
    // byte is dropped.
    unsigned const entry = (map_bits + 7) / 8;
    if (entry < 2 || entry > 4) return job.fail("bad Targa colour map");
    for (unsigned i = 0; i < map_length; ++i) {
      auto e = r.bytes(entry);
      if (r.failed()) return job.fail("truncated Targa colour map");
      if (entry == 2) {
        unsigned const v = e[0] | (e[1] << 8);
        // A 2-byte entry packs five bits each of blue, green and red from the low end, widened to
        // 0..255: 31 becomes 255 and 16 becomes 131.
        map.push_back(RGBQUAD{static_cast<BYTE>((v & 0x1F) * 255 / 31),
                              static_cast<BYTE>(((v >> 5) & 0x1F) * 255 / 31),
                              static_cast<BYTE>(((v >> 10) & 0x1F) * 255 / 31), 0});
      } else {
        map.push_back(RGBQUAD{e[0], e[1], e[2], 0});
      }
    }
  }
  // Bytes per stored pixel: 15 and 16 bits take 2, 24 take 3 and 32 take 4.
  unsigned const bpp_bytes = (bits + 7) / 8;
  // A raw pixel is its bytes; a run packet of at least a header and a pixel
  // makes at most 128 pixels.
  std::uint64_t const pixels = pixel_count(width, height);
  if (rle ? !input_can_hold(pixels * (1 + bpp_bytes), r.left(), 128)
          : !input_can_hold(pixels * bpp_bytes, r.left()))
    return job.fail("truncated Targa pixels");
  // True-colour pages become 24-bit pictures; mapped and grey pages keep their 8-bit indices.
  if (!allocate(job, width, height, kind == 2 ? 24 : 8)) return false;
  Picture_Store& p = job.picked;
  if (kind == 1) {
    for (int i = 0; i < 256; ++i) {
      // Index i reads map entry i minus the first entry's index: with map_first 16, index 16 takes
      // entry 0, and indices outside the map stay black.
      long const k = static_cast<long>(i) - static_cast<long>(map_first);
      p.palette()[i] = k >= 0 && k < static_cast<long>(map.size())
                           ? map[static_cast<std::size_t>(k)]
                           : RGBQUAD{0, 0, 0, 0};
    }
  }
  std::vector<BYTE> px;
  if (!tga_pixels(job, r, rle, bpp_bytes, px)) return false;
  // Bit 5 of the descriptor marks a file stored from the top row, which is then sent through
  // bottom_row; otherwise file row r is store row r.
  bool const top_down = (descriptor & 0x20) != 0;
  bool const right_left = (descriptor & 0x10) != 0;
  // The low four descriptor bits give the attribute bits per pixel; only a 32-bit true-colour page
  // with some of them keeps its fourth byte as alpha.
  bool const has_alpha = kind == 2 && bits == 32 && (descriptor & 0x0F) != 0;
  // The alpha plane, one byte a pixel, is charged to the job before it is filled with opaque 255s.
  if (has_alpha && !job.take(pixels)) return false;
  if (has_alpha)
    p.alpha.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 255);
  for (int row = 0; row < p.height; ++row) {
    int const y = top_down ? bottom_row(p, row) : row;
    for (int col = 0; col < p.width; ++col) {
      // Bit 4 of the descriptor marks pixels stored right to left, so column col is written at the
      // mirrored x.
      int const x = right_left ? p.width - 1 - col : col;
      // The source is addressed by the file's row and column, while x and y carry the flips, so
      // each flip touches only the destination.
      BYTE const* s =
          px.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(p.width) +
                       static_cast<std::size_t>(col)) *
                          bpp_bytes;
      if (kind != 2) {
        p.set_index(x, y, s[0]);
      } else if (bpp_bytes == 2) {
        unsigned const v = s[0] | (s[1] << 8);
        p.set_colour(x, y,
                     RGBQUAD{static_cast<BYTE>((v & 0x1F) * 255 / 31),
                             static_cast<BYTE>(((v >> 5) & 0x1F) * 255 / 31),
                             static_cast<BYTE>(((v >> 10) & 0x1F) * 255 / 31), 0});
      } else {
        p.set_colour(x, y, RGBQUAD{s[0], s[1], s[2], 0});
        if (has_alpha)
          p.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                  static_cast<std::size_t>(x)] = s[3];
      }
    }
  }
  return single_frame(job);
}

// ---- PCX ---------------------------------------------------------------------------

bool decode_pcx(Decode_Job& job) {
  Byte_Reader r(job.data);
  // A PCX file opens with the byte 0x0A.
  if (r.u8() != 0x0A) return job.fail("not a PCX file");
  r.u8();  // version
  unsigned const encoding = r.u8();
  unsigned const bits = r.u8();
  // The window corners are unsigned 16-bit fields, so the width and height below are at least 1
  // once x1 >= x0 and y1 >= y0.
  long const x0 = r.u16le(), y0 = r.u16le(), x1 = r.u16le(), y1 = r.u16le();
  long const hdpi = r.u16le(), vdpi = r.u16le();
  // The 16-colour table of 48 bytes at offset 16, used only for 4-plane pages.
  auto ega = r.bytes(48);
  r.u8();
  unsigned const planes = r.u8();
  unsigned const line_bytes = r.u16le();
  // The pixel lines start at offset 128, after the fixed header.
  r.seek(128);
  if (r.failed()) return job.fail("truncated PCX header");
  if (encoding > 1 || x1 < x0 || y1 < y0) return job.fail("bad PCX header");
  // Only four layouts are read: one or four planes of 1 bit, and one or three planes of 8 bits.
  bool const mono = bits == 1 && planes == 1;
  bool const ega16 = bits == 1 && planes == 4;
  bool const indexed = bits == 8 && planes == 1;
  bool const rgb = bits == 8 && planes == 3;
  if (!mono && !ega16 && !indexed && !rgb) return job.fail("unsupported PCX depth");
  long const w = x1 - x0 + 1;
  long const h = y1 - y0 + 1;
  // Writers pad a line to an even count as a rule, but an odd one (an odd
  // width at 8 bits) reads the same.
  if (static_cast<long>(line_bytes) * 8 < w * static_cast<long>(bits))
    return job.fail("bad PCX line size");
  // A decoded scan line holds each plane's line_bytes one after another, so an RGB line is red,
  // then green, then blue.
  std::size_t const scan = static_cast<std::size_t>(line_bytes) * planes;
  // Stored bytes are the lines themselves; a run of two bytes makes at most 63.
  if (!Picture_Store::size_allowed(w, h)) return job.fail("picture size out of range");
  if (!input_can_hold(scan * static_cast<std::uint64_t>(h), r.left(), encoding == 1 ? 32 : 1))
    return job.fail("truncated PCX data");
  // Four 1-bit planes make 4-bit indices; one 1-bit plane makes a 1-bit picture.
  if (!allocate(job, w, h, rgb ? 24 : (ega16 ? 4 : (mono ? 1 : 8)))) return false;
  Picture_Store& p = job.picked;
  p.xdpi = hdpi;
  p.ydpi = vdpi;
  std::vector<BYTE> line(scan);
  for (int row = 0; row < p.height; ++row) {
    std::size_t n = 0;
    while (n < scan) {
      BYTE b = r.u8();
      std::size_t run = 1;
      // A byte with both top bits set gives a count of 0 to 63 in its low bits for the byte after
      // it; a count of 0 writes nothing.
      if (encoding == 1 && (b & 0xC0) == 0xC0) {
        run = b & 0x3F;
        b = r.u8();
      }
      if (r.failed()) return job.fail("truncated PCX data");
      // Bytes of a run past the end of the scan line are dropped, so each line starts at its own
      // packet.
      for (std::size_t i = 0; i < run && n < scan; ++i) line[n++] = b;
    }
    int const y = bottom_row(p, row);
    for (int x = 0; x < p.width; ++x) {
      std::size_t const xi = static_cast<std::size_t>(x);
      if (rgb) {
        // RGBQUAD's field order is blue, green, red, so the planes are taken in reverse.
        p.set_colour(x, y, RGBQUAD{line[2 * line_bytes + xi], line[line_bytes + xi], line[xi], 0});
      } else if (indexed) {
        p.set_index(x, y, line[xi]);
      } else {
        BYTE index = 0;
        // Each plane adds one bit of the index, plane k giving bit k; pixel x lies in bit 7 - (x &
        // 7) of byte x / 8, so x = 10 reads bit 5 of byte 1.
        for (unsigned plane = 0; plane < planes; ++plane)
          index |= static_cast<BYTE>(((line[plane * line_bytes + xi / 8] >> (7 - (xi & 7))) & 1)
                                     << plane);
        p.set_index(x, y, index);
      }
    }
  }
  if (mono) {
    p.palette()[0] = RGBQUAD{0, 0, 0, 0};
    p.palette()[1] = RGBQUAD{255, 255, 255, 0};
  } else if (ega16) {
    for (int i = 0; i < 16; ++i)
      p.palette()[i] = RGBQUAD{ega[3 * i + 2], ega[3 * i + 1], ega[3 * i], 0};
  } else if (indexed) {
    // The 256-colour table closes the file after a 12.
    if (job.data.size() < 769 || job.data[job.data.size() - 769] != 12)
      return job.fail("PCX colour table missing");
    // The 768 bytes after the 12 hold 256 red, green and blue triples.
    BYTE const* t = job.data.data() + job.data.size() - 768;
    for (int i = 0; i < 256; ++i) p.palette()[i] = RGBQUAD{t[3 * i + 2], t[3 * i + 1], t[3 * i], 0};
  }
  p.write_header();
  return single_frame(job);
}

// ---- wireless bitmap ---------------------------------------------------------------------

namespace {

// Reads a multi-byte integer of 7 bits per byte, most significant first, while bit 7 is set: 0x81
// 0x00 gives 128.
long wbmp_number(Byte_Reader& r) {
  long v = 0;
  for (int i = 0; i < 4; ++i) {
    BYTE const b = r.u8();
    v = (v << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return v;
  }
  // Four bytes that all carry the continuation bit give -1, which the caller refuses as a size.
  return -1;
}

}  // namespace

bool decode_wbmp(Decode_Job& job) {
  Byte_Reader r(job.data);
  // Only type 0, one bit a pixel, is read.
  if (r.u8() != 0) return job.fail("unsupported wireless bitmap type");
  // A fixed header byte with bit 7 set would be followed by extension headers, which are not read.
  if ((r.u8() & 0x80) != 0) return job.fail("extended wireless bitmap header");
  long const w = wbmp_number(r);
  long const h = wbmp_number(r);
  if (r.failed() || w <= 0 || h <= 0) return job.fail("bad wireless bitmap header");
  if (!Picture_Store::size_allowed(w, h)) return job.fail("picture size out of range");
  // Rows are padded to whole bytes: a width of 10 takes 2 bytes a row.
  std::size_t const row = (static_cast<std::size_t>(w) + 7) / 8;
  auto src = r.bytes(row * static_cast<std::size_t>(h));
  if (r.failed()) return job.fail("truncated wireless bitmap");
  if (!allocate(job, w, h, 1)) return false;
  Picture_Store& p = job.picked;
  for (int y = 0; y < p.height; ++y)
    std::memcpy(p.row(bottom_row(p, y)), src.data() + static_cast<std::size_t>(y) * row, row);
  // In a wireless bitmap, bit 0 is black and bit 1 white.
  p.palette()[0] = RGBQUAD{0, 0, 0, 0};
  p.palette()[1] = RGBQUAD{255, 255, 255, 0};
  return single_frame(job);
}

// ---- portable any-map --------------------------------------------------------------------

namespace {

// The first byte after white space and comments (the failed flag set when
// there is none).
BYTE pnm_skip_space(Byte_Reader& r) {
  BYTE c = r.u8();
  // A comment runs to the end of its line; the line break that ends it is then skipped as white
  // space on the next pass.
  while (r.ok()) {
    if (c == '#') {
      while (r.ok() && c != '\n' && c != '\r') c = r.u8();
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      c = r.u8();
    } else {
      break;
    }
  }
  return c;
}

// A plain bitmap's pixel: one digit, with or without white space around it;
// -1 when there is none.
long pbm_digit(Byte_Reader& r) {
  // Plain bitmap digits need no separator, so "0101" is four pixels.
  BYTE const c = pnm_skip_space(r);
  if (r.failed() || (c != '0' && c != '1')) return -1;
  return c - '0';
}

// A decimal field after white space and comments; -1 when there is none.
long pnm_number(Byte_Reader& r) {
  BYTE c = pnm_skip_space(r);
  // A field that does not start with a digit, or input that ran out, gives -1.
  if (r.failed() || c < '0' || c > '9') return -1;
  long v = 0;
  while (c >= '0' && c <= '9') {
    v = v * 10 + (c - '0');
    // Fields above 100000000 are refused, which bounds any width, height or sample before it can
    // overflow.
    if (v > 100000000) return -1;
    // A number that ends the file returns without reading past it, so a last sample with no
    // trailing white space does not set the reader's failed flag.
    if (r.left() == 0) return v;
    c = r.u8();
  }
  return v;
}

}  // namespace

bool decode_pnm(Decode_Job& job) {
  Byte_Reader r(job.data);
  if (r.u8() != 'P') return job.fail("not a portable any-map");
  // P1 to P3 are the plain-text forms of P4 to P6: bitmap, grey and colour.
  int const kind = r.u8() - '0';
  if (kind < 1 || kind > 6) return job.fail("unsupported portable any-map");
  long const w = pnm_number(r);
  long const h = pnm_number(r);
  bool const bitmap = kind == 1 || kind == 4;
  // A bitmap has no maximum value field, so it is fixed at 1.
  long const maxval = bitmap ? 1 : pnm_number(r);
  if (w <= 0 || h <= 0 || maxval <= 0 || maxval > 65535)
    return job.fail("bad portable any-map header");
  bool const colour = kind == 3 || kind == 6;
  bool const ascii = kind <= 3;
  // Binary samples above a maximum of 255 take two bytes, most significant first.
  std::size_t const sample_bytes = maxval > 255 ? 2 : 1;
  if (!Picture_Store::size_allowed(w, h)) return job.fail("picture size out of range");
  // What the pixels take at least: a plain bitmap a digit each, other plain
  // samples a digit and a separator, binary ones their bytes.
  std::uint64_t const samples = pixel_count(w, h) * (colour ? 3 : 1);
  // For a plain grey picture of 3 by 2, six samples need at least 11 bytes, a digit each and five
  // separators; a binary bitmap of width 10 needs 2 bytes a row.
  std::uint64_t const needed = kind == 4   ? (static_cast<std::uint64_t>(w) + 7) / 8 * h
                               : kind == 1 ? samples
                               : ascii     ? 2 * samples - 1
                                           : samples * sample_bytes;
  if (!input_can_hold(needed, r.left())) return job.fail("truncated portable any-map");
  if (!allocate(job, w, h, colour ? 24 : (bitmap ? 1 : 8))) return false;
  Picture_Store& p = job.picked;
  // An index of 1 is black, so a binary bitmap's bits copy straight into the 1-bit rows.
  if (bitmap) {  // 1 is black
    p.palette()[0] = RGBQUAD{255, 255, 255, 0};
    p.palette()[1] = RGBQUAD{0, 0, 0, 0};
  }
  auto sample = [&]() -> long {
    if (kind == 1) return pbm_digit(r);
    if (ascii) return pnm_number(r);
    return sample_bytes == 2 ? r.u16be() : r.u8();
  };
  // Samples are clamped to the maximum and widened to 0..255: with a maximum of 1023, 512 becomes
  // 127.
  auto scale = [&](long v) { return static_cast<BYTE>(std::min(v, maxval) * 255 / maxval); };
  for (int row = 0; row < p.height; ++row) {
    int const y = bottom_row(p, row);
    if (kind == 4) {
      auto src = r.bytes((static_cast<std::size_t>(w) + 7) / 8);
      if (r.failed()) return job.fail("truncated portable bitmap");
      // A binary bitmap row is copied as stored, padded to whole bytes.
      std::memcpy(p.row(y), src.data(), src.size());
      continue;
    }
    for (int x = 0; x < p.width; ++x) {
      if (colour) {
        long const rd = sample(), g = sample(), b = sample();
        if (rd < 0 || g < 0 || b < 0 || r.failed()) return job.fail("truncated portable any-map");
        p.set_colour(x, y, RGBQUAD{scale(b), scale(g), scale(rd), 0});
      } else {
        long const v = sample();
        if (v < 0 || r.failed()) return job.fail("truncated portable any-map");
        // Bitmap samples become index 0 or 1; grey samples become their 0..255 level as the index.
        p.set_index(x, y, bitmap ? static_cast<BYTE>(v != 0) : scale(v));
      }
    }
  }
  return single_frame(job);
}

// ---- Sun raster ---------------------------------------------------------------------------

bool decode_ras(Decode_Job& job) {
  Byte_Reader r(job.data);
  // A Sun raster file opens with this 32-bit magic number, and all eight header words are
  // big-endian.
  if (r.u32be() != 0x59A66A95u) return job.fail("not a Sun raster file");
  // Width and height are read into long long so a full 32-bit word cannot turn negative before the
  // size check.
  long long const w = r.u32be();
  long long const h = r.u32be();
  unsigned const depth = r.u32be();
  r.u32be();  // length
  unsigned const type = r.u32be();
  unsigned const map_type = r.u32be();
  unsigned const map_length = r.u32be();
  if (r.failed()) return job.fail("truncated Sun raster header");
  if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return job.fail("unsupported depth");
  // Types 0 to 3 are read, run coding being type 2 and red-first pixels type 3; the colour map is
  // either absent or three planes of red, green and blue.
  if (type > 3 || map_type > 1) return job.fail("unsupported Sun raster type");
  // The map is read whatever its type, so a map length given without a map type still advances
  // past those bytes.
  auto map = r.bytes(map_length);
  if (r.failed()) return job.fail("truncated Sun raster colour map");
  if (!Picture_Store::size_allowed(w, h)) return job.fail("picture size out of range");
  // Lines are padded to 16 bits: a width of 5 at 8 bits takes 6 bytes.
  std::size_t const line = ((static_cast<std::size_t>(w) * depth + 15) / 16) * 2;
  std::size_t const total = line * static_cast<std::size_t>(h);
  // Runs of three bytes (0x80, count, value) make at most 256 bytes.
  if (!input_can_hold(total, r.left(), type == 2 ? 86 : 1))
    return job.fail("truncated Sun raster pixels");
  if (!allocate(job, w, h, depth >= 24 ? 24 : static_cast<int>(depth))) return false;
  Picture_Store& p = job.picked;
  if (depth == 1) {  // 1 is black
    p.palette()[0] = RGBQUAD{255, 255, 255, 0};
    p.palette()[1] = RGBQUAD{0, 0, 0, 0};
  } else if (depth == 8 && map_type == 1) {
    // The map holds map_length / 3 reds, then as many greens, then as many blues; only the first
    // 256 entries are used.
    std::size_t const n = std::min<std::size_t>(map_length / 3, 256);
    for (std::size_t i = 0; i < n; ++i)
      p.palette()[i] = RGBQUAD{map[2 * n + i], map[n + i], map[i], 0};
  }
  std::vector<BYTE> data;
  std::span<BYTE const> rows;
  if (type == 2) {  // byte runs: 0x80 n v repeats v n+1 times; 0x80 0 is one 0x80
    if (!job.take(total)) return false;
    data.reserve(total);
    while (data.size() < total) {
      BYTE const b = r.u8();
      if (r.failed()) return job.fail("truncated Sun raster runs");
      if (b != 0x80) {
        data.push_back(b);
        continue;
      }
      unsigned const n = r.u8();
      // A count of 0 stands for one literal 0x80 and reads no value byte.
      BYTE const v = n == 0 ? BYTE{0x80} : r.u8();
      if (r.failed()) return job.fail("truncated Sun raster runs");
      // A count n other than 0 writes n + 1 bytes, cut at the decoded total; a count of 0 writes
      // the single 0x80.
      for (unsigned i = 0; i <= (n == 0 ? 0 : n) && data.size() < total; ++i) data.push_back(v);
    }
    rows = data;
  } else {
    // Uncoded rows are read in place from the input.
    rows = r.bytes(total);
  }
  for (int row = 0; row < p.height; ++row) {
    BYTE const* s = rows.data() + static_cast<std::size_t>(row) * line;
    int const y = bottom_row(p, row);
    if (depth <= 8) {
      // Depths of 8 bits or fewer copy the line up to the store's stride, so padding beyond it is
      // dropped.
      std::memcpy(p.row(y), s, std::min(line, p.stride()));
      continue;
    }
    // 24-bit pixels take three bytes and 32-bit ones four, whose first byte is skipped.
    std::size_t const step = depth / 8;
    bool const rgb_order = type == 3;
    for (int x = 0; x < p.width; ++x) {
      BYTE const* q = s + static_cast<std::size_t>(x) * step + (step == 4 ? 1 : 0);
      // Stored bytes are blue, green, red, which is RGBQUAD's order, unless the type is 3, where
      // red comes first and is swapped.
      p.set_colour(x, y, rgb_order ? RGBQUAD{q[2], q[1], q[0], 0} : RGBQUAD{q[0], q[1], q[2], 0});
    }
  }
  return single_frame(job);
}

// ---- PGX (one grey component) -----------------------------------------------------------

bool decode_pgx(Decode_Job& job) {
  Byte_Reader r(job.data);
  if (r.u8() != 'P' || r.u8() != 'G') return job.fail("not a PGX file");
  // "PG ML +8 w h\n" or "PG LM -12 w h\n"
  std::string header;
  // The header text runs to the first line break; 80 bytes without one end the search and fail.
  while (r.ok() && header.size() < 80) {
    BYTE const c = r.u8();
    if (c == '\n') break;
    header.push_back(static_cast<char>(c));
  }
  if (r.failed() || header.size() >= 80) return job.fail("bad PGX header");
  char order[3] = {};
  char sign = '+';
  int depth = 0;
  long w = 0, h = 0;
  // The first form reads a sign character before the depth, as in "ML +8".
  if (std::sscanf(header.c_str(), " %2s %c%d %ld %ld", order, &sign, &depth, &w, &h) != 5) {
    // A first scan that failed may already have stored a character in sign, so it is reset before
    // the unsigned form is tried.
    sign = '+';
    if (std::sscanf(header.c_str(), " %2s %d %ld %ld", order, &depth, &w, &h) != 4)
      return job.fail("bad PGX header");
  }
  // "ML" means two-byte samples are most significant byte first, and "LM" least significant first.
  bool const big = std::strcmp(order, "ML") == 0;
  if ((!big && std::strcmp(order, "LM") != 0) || depth < 1 || depth > 16)
    return job.fail("bad PGX header");
  if (!Picture_Store::size_allowed(w, h)) return job.fail("picture size out of range");
  if (!input_can_hold(pixel_count(w, h) * (depth <= 8 ? 1 : 2), r.left()))
    return job.fail("truncated PGX pixels");
  if (!allocate(job, w, h, 8)) return false;
  Picture_Store& p = job.picked;
  // The largest sample for the depth: 4095 at 12 bits.
  long const top = (1L << depth) - 1;
  for (int row = 0; row < p.height; ++row) {
    for (int x = 0; x < p.width; ++x) {
      // Depths up to 8 take one byte a sample; deeper ones take two, in the header's byte order.
      long v = depth <= 8 ? r.u8() : (big ? r.u16be() : r.u16le());
      if (sign == '-') {
        long const half = 1L << (depth - 1);
        // A signed sample is read as two's complement and moved up by half the range: at 8 bits,
        // 0xFF is -1, which becomes 127.
        if (v >= half && depth <= 15) v -= 2 * half;
        v += half;
      }
      if (r.failed()) return job.fail("truncated PGX pixels");
      // Values outside 0 to top are clamped before they are widened to 0..255.
      v = std::clamp(v, 0L, top);
      // The widened level is the grey index: at 12 bits, 4095 gives 255 and 2048 gives 127.
      p.set_index(x, bottom_row(p, row), static_cast<BYTE>(v * 255 / top));
    }
  }
  return single_frame(job);
}
