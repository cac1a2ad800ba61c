// PNG through libpng, from and to memory. libpng reports errors by longjmp:
// the functions that call it keep every C++ object in the caller's context,
// so the jump never skips a destructor.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "picture/picture_store.h"

namespace {

// Shared by the read callback, which advances pos through data, and by the decode steps. Each
// entry of rows points either into scratch or straight at a row of the store.
struct Png_Reader {
  std::span<BYTE const> data;
  std::size_t pos = 0;
  Picture_Store* out = nullptr;
  Decode_Job* job = nullptr;  // counts what the file makes us hold
  std::vector<BYTE> scratch;  // rows with alpha before they are split
  std::vector<png_bytep> rows;
  char const* error = nullptr;
};

void png_read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Png_Reader*>(png_get_io_ptr(png));
  // pos only moves after this check passes, so pos never exceeds the data size and the subtraction
  // cannot wrap. A short file calls png_error, which jumps back to png_decode with r.error unset,
  // so it is reported as the generic decode failure.
  if (n > r->data.size() - r->pos) png_error(png, "truncated PNG");
  std::memcpy(out, r->data.data() + r->pos, n);
  r->pos += n;
}

// Never returns: it jumps to the setjmp in png_decode or png_encode and drops libpng's message
// text.
void png_quiet_error(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void png_quiet_warning(png_structp, png_const_charp) {}

// Reads the header, sets the transforms and the store; false on a refused
// size (r.error set) or when the file may not ask for that much (the job's
// error set).
bool png_prepare(png_structp png, png_infop info, Png_Reader& r, int& channels) {
  // Reads the chunks up to the first IDAT. A bad header jumps out from here.
  png_read_info(png, info);
  png_uint_32 const w = png_get_image_width(png, info);
  png_uint_32 const h = png_get_image_height(png, info);
  int const depth = png_get_bit_depth(png, info);
  int const colour = png_get_color_type(png, info);
  // Checked before anything is held, so an oversized header costs nothing.
  if (!Picture_Store::size_allowed(w, h)) {
    r.error = "picture size out of range";
    return false;
  }
  bool const trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // These transforms give 8-bit samples in BGR order, with tRNS turned into an alpha channel. A
  // palette with tRNS is first expanded to RGB so that it comes out as four channels. Interlace
  // handling lets png_read_image run every pass.
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colour == PNG_COLOR_TYPE_PALETTE && trns) png_set_palette_to_rgb(png);
  if (trns) png_set_tRNS_to_alpha(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  // channels must be read after this update so that it counts the transforms. For example, grey
  // with tRNS gives 2 channels, a palette without tRNS stays at 1 channel of indices, and RGB with
  // tRNS gives 4.
  png_read_update_info(png, info);
  channels = png_get_channels(png, info);
  bool const paletted = colour == PNG_COLOR_TYPE_PALETTE && !trns;
  bool const grey = channels <= 2 && !paletted;
  // Rows with alpha are read whole before they are split into the alpha channel.
  std::uint64_t const pixels = static_cast<std::uint64_t>(w) * h;
  // Rows with alpha need the whole scratch image and the alpha plane, which is one byte per pixel.
  // A 100x100 RGBA file therefore takes 10000 × 5 = 50000 bytes, plus one row pointer per line.
  std::uint64_t const split = channels == 2 || channels == 4 ? pixels * (channels + 1) : 0;
  if (!r.job->take(split + sizeof(png_bytep) * h) ||
      !r.job->allocate(*r.out, static_cast<int>(w), static_cast<int>(h), grey || paletted ? 8 : 24))
    return false;
  if (paletted) {
    png_colorp table = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &table, &n);
    // All 256 entries are written, and those past the file's n entries are zeroed. RGBQUAD holds
    // blue first.
    for (int i = 0; i < 256; ++i)
      r.out->palette()[i] =
          i < n ? RGBQUAD{table[i].blue, table[i].green, table[i].red, 0} : RGBQUAD{0, 0, 0, 0};
  }
  png_uint_32 res_x = 0, res_y = 0;
  int unit = 0;
  // Only a resolution in metres is converted; any other unit leaves the store's dpi as it is.
  if (png_get_pHYs(png, info, &res_x, &res_y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
    r.out->xdpi = dpi_from_ppm(res_x);
    r.out->ydpi = dpi_from_ppm(res_y);
  }
  return true;
}

// Scratch rows run top-down while the store's rows and the alpha plane run bottom-up, so scratch
// row 0 lands at y = height − 1.
void png_split_alpha(Png_Reader& r, int channels) {
  Picture_Store& p = *r.out;
  // Every pixel starts opaque and is then overwritten from the file.
  p.alpha.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 255);
  std::size_t const line = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(channels);
  for (int row = 0; row < p.height; ++row) {
    BYTE const* s = r.scratch.data() + static_cast<std::size_t>(row) * line;
    int const y = p.height - 1 - row;
    BYTE* a = p.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
    // Copies the BGR bytes and the alpha byte directly into the row, skipping the per-pixel store
    // calls.
    if (channels == 4 && p.bpp == 24) {  // colour and alpha straight into the row
      BYTE* d = p.row(y);
      for (int x = 0; x < p.width; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        a[x] = s[3];
      }
      continue;
    }
    for (int x = 0; x < p.width; ++x) {
      BYTE const* q = s + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
      if (channels == 2) {
        p.set_index(x, y, q[0]);
        a[x] = q[1];
      } else {
        p.set_colour(x, y, RGBQUAD{q[0], q[1], q[2], 0});
        a[x] = q[3];
      }
    }
  }
}

bool png_decode(png_structp png, png_infop info, Png_Reader& r) {
  // Set before any libpng call that can fail, so each later error lands here.
  if (setjmp(png_jmpbuf(png))) {
    if (r.error == nullptr) r.error = "cannot decode the PNG data";
    return false;
  }
  png_set_read_fn(png, &r, png_read_bytes);
  Picture_Limits const& limits = picture_limits();
  // libpng then refuses any width or height above max_side while it reads the header.
  png_set_user_limits(png, static_cast<png_uint_32>(limits.max_side),
                      static_cast<png_uint_32>(limits.max_side));
  int channels = 0;
  if (!png_prepare(png, info, r, channels)) return false;
  Picture_Store& p = *r.out;
  bool const with_alpha = channels == 2 || channels == 4;
  std::size_t const line = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(channels);
  if (with_alpha) r.scratch.resize(line * static_cast<std::size_t>(p.height));
  r.rows.resize(static_cast<std::size_t>(p.height));
  // Without alpha, libpng writes straight into the store, flipped so that file row 0 fills the
  // store's last row.
  for (int row = 0; row < p.height; ++row)
    r.rows[static_cast<std::size_t>(row)] =
        with_alpha ? r.scratch.data() + static_cast<std::size_t>(row) * line
                   : p.row(p.height - 1 - row);
  png_read_image(png, r.rows.data());
  // Reads the remaining chunks up to IEND; damage found there still fails the decode.
  png_read_end(png, nullptr);
  if (with_alpha) png_split_alpha(r, channels);
  return true;
}

// Holds the palette, the scratch rows and the row pointers, which libpng reads during
// png_write_image.
struct Png_Writer {
  std::vector<BYTE>* out = nullptr;
  std::vector<png_color> table;
  std::vector<BYTE> scratch;
  std::vector<png_bytep> rows;
};

void png_write_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* w = static_cast<Png_Writer*>(png_get_io_ptr(png));
  // Appends each block, so the bytes follow whatever out already holds.
  w->out->insert(w->out->end(), data, data + n);
}
// Nothing is buffered outside out, so there is nothing to flush.
void png_flush_nothing(png_structp) {}

bool png_encode(png_structp png, png_infop info, Picture_Store const& p, Png_Writer& w) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &w, png_write_bytes, png_flush_nothing);
  bool const alpha = !p.alpha.empty();
  // A store with alpha is written as RGBA even when it has a palette; colour_at resolves the
  // indices. Paletted files keep the store's bit depth, and all others use 8.
  bool const paletted = p.bpp <= 8 && !alpha;
  int const colour =
      paletted ? PNG_COLOR_TYPE_PALETTE : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
               paletted ? p.bpp : 8, colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (paletted) {
    // PNG palettes are ordered red, green, blue.
    for (int i = 0; i < p.palette_entries(); ++i) {
      RGBQUAD const& c = p.palette()[i];
      w.table.push_back(png_color{c.rgbRed, c.rgbGreen, c.rgbBlue});
    }
    png_set_PLTE(png, info, w.table.data(), static_cast<int>(w.table.size()));
  }
  if (p.xdpi > 0 && p.ydpi > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(ppm_from_dpi(p.xdpi)),
                 static_cast<png_uint_32>(ppm_from_dpi(p.ydpi)), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // Set after the header. Store rows hold blue first; palette indices need no swap.
  if (!paletted) png_set_bgr(png);
  w.rows.resize(static_cast<std::size_t>(p.height));
  // Paletted or 24-bit rows without alpha are handed over as they are, flipped. The const_cast
  // only matches libpng's non-const row type.
  if (paletted || p.bpp == 24) {
    if (!alpha) {
      for (int row = 0; row < p.height; ++row)
        w.rows[static_cast<std::size_t>(row)] = const_cast<BYTE*>(p.row(p.height - 1 - row));
    }
  }
  // Any other depth, or any alpha, is rebuilt as BGR or BGRA through colour_at. For example, width
  // 10 with alpha gives 40-byte lines.
  if (alpha || (!paletted && p.bpp != 24)) {
    std::size_t const line = static_cast<std::size_t>(p.width) * (alpha ? 4 : 3);
    w.scratch.resize(line * static_cast<std::size_t>(p.height));
    for (int row = 0; row < p.height; ++row) {
      int const y = p.height - 1 - row;
      BYTE* d = w.scratch.data() + static_cast<std::size_t>(row) * line;
      for (int x = 0; x < p.width; ++x) {
        RGBQUAD const c = p.colour_at(x, y);
        *d++ = c.rgbBlue;
        *d++ = c.rgbGreen;
        *d++ = c.rgbRed;
        if (alpha)
          *d++ = p.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                         static_cast<std::size_t>(x)];
      }
      w.rows[static_cast<std::size_t>(row)] =
          w.scratch.data() + static_cast<std::size_t>(row) * line;
    }
  }
  png_write_image(png, w.rows.data());
  png_write_end(png, nullptr);
  return true;
}

// The bytes a PNG file codes its picture in: the data of its IDAT chunks
// before its IEND chunk, where libpng stops reading. Chunks are walked by
// their lengths from past the signature; one that runs past the end counts
// the bytes that are there. Other chunks (text, profiles, private data) and
// whatever follows IEND code no pixel.
std::uint64_t png_coding_bytes(std::span<BYTE const> b) {
  std::uint64_t data = 0;
  std::size_t at = 8;
  // Each step needs the 4-byte length and the 4-byte type.
  while (b.size() >= at + 8) {
    std::size_t const length =
        static_cast<std::size_t>(b[at]) << 24 | static_cast<std::size_t>(b[at + 1]) << 16 |
        static_cast<std::size_t>(b[at + 2]) << 8 | static_cast<std::size_t>(b[at + 3]);
    BYTE const* type = b.data() + at + 4;
    at += 8;
    // there is how much of the chunk is present; a cut chunk counts only those bytes.
    std::size_t const there = std::min(length, b.size() - at);
    if (std::memcmp(type, "IEND", 4) == 0)
      return coding_bytes(data, std::min(at + there + 4, b.size()));
    if (std::memcmp(type, "IDAT", 4) == 0) data += there;
    if (there < length) break;
    // Only reached when the whole chunk is present, so this jump stays within bounds.
    at += length + 4;  // and the CRC
  }
  return coding_bytes(data, b.size());
}

}  // namespace

bool decode_png(Decode_Job& job) {
  // Counted from the raw bytes before libpng reads anything.
  job.coding = png_coding_bytes(job.data);
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
  if (png == nullptr) return job.fail("out of memory");
  png_infop info = png_create_info_struct(png);
  Png_Reader r;
  r.data = job.data;
  r.out = &job.picked;
  r.job = &job;
  bool const ok = info != nullptr && png_decode(png, info, r);
  // Passes a null info pointer when the info struct could not be created.
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) {
    job.picked.clear_pixels();
    // r.error comes first, then any error set by take or allocate, and otherwise the generic
    // message.
    if (r.error != nullptr) return job.fail(r.error);
    return job.error.empty() ? job.fail("cannot decode the PNG data") : false;
  }
  // The header is written only after a full decode.
  job.picked.write_header();
  return single_frame(job);
}

bool encode_png(Picture_Store const& p, std::vector<BYTE>& out) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  Png_Writer w;
  w.out = &out;
  bool const ok = info != nullptr && png_encode(png, info, p, w);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  // The write callback may already have appended part of a file, so those bytes are discarded.
  if (!ok) out.clear();
  return ok;
}
