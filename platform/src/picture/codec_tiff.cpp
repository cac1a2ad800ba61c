// TIFF through libtiff, over memory. Every page is a frame; pages are read
// through libtiff's RGBA interface, so any layout it knows becomes a 24-bit
// picture (with an alpha channel when the page has one), or an 8-bit grey
// one. A black-and-white page in strips is read a row at a time into a
// 1-bit picture: a scanned drawing is mostly such pages, coded so tightly
// (a blank fax-coded row takes one bit) that the 32-bit raster of the RGBA
// interface would ask far more than its file may.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "picture/jpeg_warnings.h"
#include "picture/picture_store.h"

namespace {

struct Tiff_Memory {
  std::span<BYTE const> in;
  std::vector<BYTE>* out = nullptr;
  toff_t pos = 0;
  bool damaged = false;  // libtiff warned of a strip, tile or row that misses pixels
};

tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<Tiff_Memory*>(h);
  if (m->in.empty() || n <= 0 || m->pos >= m->in.size()) return 0;
  std::size_t const take =
      std::min<std::size_t>(static_cast<std::size_t>(n), m->in.size() - m->pos);
  std::memcpy(buf, m->in.data() + m->pos, take);
  m->pos += take;
  return static_cast<tmsize_t>(take);
}

tmsize_t tiff_write(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<Tiff_Memory*>(h);
  if (m->out == nullptr || n < 0) return 0;
  std::size_t const end = static_cast<std::size_t>(m->pos) + static_cast<std::size_t>(n);
  if (end > m->out->size()) m->out->resize(end);
  std::memcpy(m->out->data() + m->pos, buf, static_cast<std::size_t>(n));
  m->pos = end;
  return n;
}

toff_t tiff_size(thandle_t h) {
  auto* m = static_cast<Tiff_Memory*>(h);
  return m->out != nullptr ? m->out->size() : m->in.size();
}

toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<Tiff_Memory*>(h);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = m->pos;
  if (whence == SEEK_END) base = tiff_size(h);
  toff_t const target = base + off;
  if (target > (std::size_t{1} << 40)) return static_cast<toff_t>(-1);
  m->pos = target;
  return m->pos;
}

int tiff_close(thandle_t) {
  return 0;
}
int tiff_map(thandle_t, void**, toff_t*) {
  return 0;
}
void tiff_unmap(thandle_t, void*, toff_t) {}
int tiff_quiet(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Whether a warning of libtiff's fax decoders (Group 3 in one or two
// dimensions, Group 4, Modified Huffman) says a row did not decode: its
// strip ended within it, it met a code word no fax code has, or its runs
// did not add up to the page's width. The decoder pads or clips the row and
// goes on, so a cut Group 4 strip gives white rows, and a scrambled Modified
// Huffman strip rows of noise, without a row failing.
bool fax_damage_warning(char const* module, char const* text) {
  static constexpr char const* kModules[] = {"Fax3Decode1D", "Fax3Decode2D", "Fax3DecodeRLE",
                                             "Fax4Decode"};
  static constexpr char const* kTexts[] = {"Premature EOF", "Premature EOL", "Line length mismatch",
                                           "Bad code word"};
  if (module == nullptr || std::none_of(std::begin(kModules), std::end(kModules),
                                        [&](char const* m) { return std::strcmp(module, m) == 0; }))
    return false;
  return std::any_of(std::begin(kTexts), std::end(kTexts),
                     [&](char const* t) { return std::strncmp(text, t, std::strlen(t)) == 0; });
}

// Whether libtiff passes a warning of libjpeg's on under this module name:
// its JPEG codec (compression 7) names it "JPEGLib", its old-style JPEG
// codec (compression 6) "LibJpeg".
bool jpeg_module(char const* module) {
  static constexpr char const* kModules[] = {"JPEGLib", "LibJpeg"};
  return module != nullptr &&
         std::any_of(std::begin(kModules), std::end(kModules),
                     [&](char const* m) { return std::strcmp(module, m) == 0; });
}

// libtiff warns, and carries on, where a JPEG strip or tile cannot fill its
// part of the page: its bytes end early or are corrupt (libjpeg's warnings,
// passed on by either JPEG codec), or it codes fewer pixels than the strip
// or tile holds; and where a fax-coded row does not decode. The rest stays
// blank, and the page would import padded. Every other warning (a tag
// libtiff does not know, a value it corrects) touches no pixel and is let
// pass.
bool tiff_damage_warning(char const* module, char const* text) {
  if (jpeg_module(module)) return jpeg_warning_text_is_damage(text);
  if (fax_damage_warning(module, text)) return true;
  static constexpr char kImproperSize[] = "Improper JPEG strip/tile size";
  return std::strncmp(text, kImproperSize, sizeof kImproperSize - 1) == 0;
}

int tiff_warning(TIFF*, void* memory, const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  if (memory != nullptr && tiff_damage_warning(module, text))
    static_cast<Tiff_Memory*>(memory)->damaged = true;
  return 1;
}

// libtiff's own buffers are held to `max_single` bytes each.
TIFF* tiff_open(Tiff_Memory& m, char const* mode, std::uint64_t max_single) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiff_quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiff_warning, &m);
  Picture_Limits const& limits = picture_limits();
  std::uint64_t const cap =
      std::min(static_cast<std::uint64_t>(limits.max_pixels) * 4 + 65536, max_single);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(cap));
  TIFF* tif = TIFFClientOpenExt("memory", mode, &m, tiff_read, tiff_write, tiff_seek, tiff_close,
                                tiff_size, tiff_map, tiff_unmap, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

long tiff_dpi(TIFF* tif, ttag_t tag) {
  float res = 0;
  std::uint16_t unit = RESUNIT_INCH;
  if (TIFFGetField(tif, tag, &res) != 1 || !(res > 0) || res > 1e6f) return 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_CENTIMETER) return static_cast<long>(res * 2.54f + 0.5f);
  if (unit == RESUNIT_INCH) return static_cast<long>(res + 0.5f);
  return 0;
}

bool fax_coded(std::uint16_t compression) {
  return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW ||
         compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;
}

// Whether each strip (or tile) of the current page lies inside the file
// and has bytes, and, uncompressed, all the bytes of its rows, or, fax
// coded, a bit for each of its rows. A page whose height outgrows its strip
// table gets empty strips from libtiff, which reads an empty uncompressed
// strip from the start of the file and says nothing: the picture would be
// made of the file's header. The strips' bytes are added to `strip_bytes`.
bool strips_hold_rows(TIFF* tif, std::uint32_t height, std::uint64_t file_size,
                      std::uint64_t& strip_bytes) {
  bool const tiled = TIFFIsTiled(tif) != 0;
  std::uint32_t const count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  std::uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1;
  std::uint32_t rows_per_strip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
  std::uint32_t const planes =
      planar == PLANARCONFIG_SEPARATE ? std::max<std::uint16_t>(samples, 1) : 1;
  std::uint32_t const per_plane = std::max<std::uint32_t>(count / planes, 1);
  if (count == 0) return false;
  std::uint32_t tile_rows = 0;
  if (tiled) TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_rows);
  for (std::uint32_t s = 0; s < count; ++s) {
    std::uint64_t const offset = TIFFGetStrileOffset(tif, s);
    std::uint64_t const bytes = TIFFGetStrileByteCount(tif, s);
    if (bytes == 0 || offset > file_size || bytes > file_size - offset) return false;
    strip_bytes += bytes;
    std::uint64_t const first = static_cast<std::uint64_t>(s % per_plane) * rows_per_strip;
    std::uint64_t const rows =
        tiled ? tile_rows
              : std::min<std::uint64_t>(rows_per_strip,
                                        height - std::min<std::uint64_t>(first, height));
    // No fax code takes less than a bit for a row.
    if (fax_coded(compression) && rows > bytes * 8) return false;
    if (compression != COMPRESSION_NONE) continue;
    std::uint64_t const needed =
        tiled ? TIFFTileSize64(tif) : TIFFVStripSize64(tif, static_cast<std::uint32_t>(rows));
    if (bytes < needed) return false;
  }
  return true;
}

// An old-style JPEG page whose directory names its JPEG stream whole (from
// its start marker to its end marker, as writers of that code mostly laid
// it out): libtiff hands libjpeg that stream but leaves it after the page's
// last row, so libjpeg never reads on to the end marker, where it would
// find the bytes the scan did not need, and bytes put into the scan decode
// to rows of noise without a warning. The JPEG reader reads such a stream
// through; one it finds damaged refuses the page.
bool old_jpeg_stream_damaged(TIFF* tif, std::span<BYTE const> file) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (compression != COMPRESSION_OJPEG) return false;
  std::uint64_t at = 0, length = 0;
  if (TIFFGetField(tif, TIFFTAG_JPEGIFOFFSET, &at) != 1 ||
      TIFFGetField(tif, TIFFTAG_JPEGIFBYTECOUNT, &length) != 1 || at >= file.size() ||
      length > file.size() - at)
    return false;
  return jpeg_stream_damaged(
      file.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length)));
}

// The current page through the RGBA interface into an 8-bit grey or a
// 24-bit picture; its raster counts against the job while it is read.
bool read_rgba(TIFF* tif, Decode_Job& job, Picture_Store& p, std::uint32_t w, std::uint32_t h,
               bool grey, bool alpha) {
  std::uint64_t const pixels = static_cast<std::uint64_t>(w) * h;
  std::uint64_t const raster_bytes = pixels * sizeof(std::uint32_t);
  if (!job.allocate(p, static_cast<int>(w), static_cast<int>(h), grey ? 8 : 24) ||
      (alpha && !job.take(pixels)) || !job.take(raster_bytes))
    return false;
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(pixels), 0);
  auto* memory = static_cast<Tiff_Memory*>(TIFFClientdata(tif));
  memory->damaged = false;
  // Stopped at the first strip or tile that does not read: a file cut
  // short would otherwise make a picture whose missing part is black.
  if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_BOTLEFT, 1) != 1) {
    p.clear_pixels();
    return job.fail("cannot decode the TIFF page");
  }
  if (memory->damaged) {
    p.clear_pixels();
    return job.fail("corrupt TIFF data");
  }
  if (alpha) p.alpha.assign(static_cast<std::size_t>(w) * h, 255);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::size_t const k = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                            static_cast<std::size_t>(x);
      std::uint32_t const v = raster[k];
      RGBQUAD const c{static_cast<BYTE>(TIFFGetB(v)), static_cast<BYTE>(TIFFGetG(v)),
                      static_cast<BYTE>(TIFFGetR(v)), 0};
      if (grey)
        p.set_index(x, y, c.rgbRed);
      else
        p.set_colour(x, y, c);
      if (alpha) p.alpha[k] = static_cast<BYTE>(TIFFGetA(v));
    }
  raster = {};
  job.give_back(raster_bytes);
  return true;
}

// Whether the current page is black and white, one bit a pixel, in strips
// whose rows run from the top or the bottom left, as scanners and fax
// writers make them, in a code libtiff decodes a row at a time.
bool bilevel_rows(TIFF* tif) {
  std::uint16_t bits = 1, orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  bool const by_rows = fax_coded(compression) || compression == COMPRESSION_NONE ||
                       compression == COMPRESSION_PACKBITS || compression == COMPRESSION_LZW ||
                       compression == COMPRESSION_ADOBE_DEFLATE ||
                       compression == COMPRESSION_DEFLATE;
  return bits == 1 && by_rows && TIFFIsTiled(tif) == 0 &&
         (orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_BOTLEFT);
}

// The current black-and-white page, a row at a time, into a 1-bit picture
// whose index 0 is black and 1 white, the colours the RGBA interface gives.
bool read_bilevel(TIFF* tif, Decode_Job& job, Picture_Store& p, std::uint32_t w, std::uint32_t h,
                  bool white_is_zero) {
  tmsize_t const line = TIFFScanlineSize(tif);
  std::size_t const used = (static_cast<std::size_t>(w) + 7) / 8;
  if (line <= 0 || static_cast<std::size_t>(line) < used)
    return job.fail("unsupported TIFF layout");
  if (!job.allocate(p, static_cast<int>(w), static_cast<int>(h), 1) ||
      !job.take(static_cast<std::uint64_t>(line)))
    return false;
  std::vector<BYTE> buffer(static_cast<std::size_t>(line), 0);
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  BYTE const flip = white_is_zero ? 0xFF : 0;
  auto const last = static_cast<BYTE>(0xFF << ((8 - w % 8) % 8));  // the bits of pixels
  auto* memory = static_cast<Tiff_Memory*>(TIFFClientdata(tif));
  memory->damaged = false;
  for (std::uint32_t row = 0; row < h; ++row) {
    // Stopped at the first row that does not read, as the RGBA interface
    // stops at the first strip, or that libtiff warns it padded.
    if (TIFFReadScanline(tif, buffer.data(), row, 0) != 1) {
      p.clear_pixels();
      return job.fail("cannot decode the TIFF page");
    }
    if (memory->damaged) {
      p.clear_pixels();
      return job.fail("corrupt TIFF data");
    }
    BYTE* out = p.row(static_cast<int>(orientation == ORIENTATION_BOTLEFT ? row : h - 1 - row));
    for (std::size_t i = 0; i < used; ++i) out[i] = buffer[i] ^ flip;
    out[used - 1] &= last;
  }
  buffer = {};
  job.give_back(static_cast<std::uint64_t>(line));
  return true;
}

// Reads the current page into `p`. What the pages read so far may ask for
// counts their strips' bytes, `coded`, not the bytes between or after them.
bool read_page(TIFF* tif, Decode_Job& job, Picture_Store& p, std::uint64_t& coded) {
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (!Picture_Store::size_allowed(w, h)) return job.fail("TIFF page size out of range");
  char message[1024] = {};
  if (TIFFRGBAImageOK(tif, message) != 1) return job.fail("unsupported TIFF layout");
  if (!strips_hold_rows(tif, h, job.data.size(), coded))
    return job.fail("TIFF strips do not hold the page's rows");
  if (old_jpeg_stream_damaged(tif, job.data)) return job.fail("corrupt TIFF data");
  job.coding = coding_bytes(coded, job.data.size());
  std::uint16_t extra = 0;
  std::uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
  std::uint16_t samples = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  std::uint16_t photometric = PHOTOMETRIC_RGB;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  bool const grey = samples - extra == 1 && (photometric == PHOTOMETRIC_MINISBLACK ||
                                             photometric == PHOTOMETRIC_MINISWHITE);
  if (grey && extra == 0 && bilevel_rows(tif)) {
    if (!read_bilevel(tif, job, p, w, h, photometric == PHOTOMETRIC_MINISWHITE)) return false;
  } else if (!read_rgba(tif, job, p, w, h, grey, extra > 0)) {
    return false;
  }
  p.xdpi = tiff_dpi(tif, TIFFTAG_XRESOLUTION);
  p.ydpi = tiff_dpi(tif, TIFFTAG_YRESOLUTION);
  p.write_header();
  return true;
}

bool tiff_decode(TIFF* tif, Decode_Job& job) {
  Picture_Limits const& limits = picture_limits();
  long pages = 1;
  while (TIFFReadDirectory(tif) == 1)
    if (++pages > limits.max_frames) return job.fail("too many TIFF pages");
  job.frame_count = pages;
  if (job.want_frame >= pages) return job.fail("no such page");
  long long total = 0;
  std::uint64_t coded = 0;
  for (long page = 0; page < pages; ++page) {
    if (page != job.want_frame && !job.keep_all) continue;
    if (TIFFSetDirectory(tif, static_cast<tdir_t>(page)) != 1) return job.fail("bad TIFF page");
    Picture_Store one;
    if (!read_page(tif, job, one, coded)) return false;
    total += static_cast<long long>(one.width) * one.height;
    if (total > limits.max_total_pixels) return job.fail("TIFF pages too large together");
    if (!job.keep_all) {
      job.picked = std::move(one);
      continue;
    }
    if (page == job.want_frame) {
      if (!job.take(one.dib.size() + one.alpha.size())) return false;
      job.picked = one;
    }
    job.all.push_back(std::move(one));
  }
  return true;
}

bool tiff_encode(TIFF* tif, Picture_Store const& p) {
  bool const grey = p.bpp <= 8 && [&] {
    for (int i = 0; i < p.palette_entries(); ++i) {
      RGBQUAD const& c = p.palette()[i];
      if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue) return false;
    }
    return true;
  }();
  bool const paletted = p.bpp <= 8 && !grey;
  int const samples = p.bpp == 24 ? 3 : 1;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(p.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(
      tif, TIFFTAG_PHOTOMETRIC,
      p.bpp == 24 ? PHOTOMETRIC_RGB : (grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  if (p.xdpi > 0 && p.ydpi > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(p.xdpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(p.ydpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  std::vector<std::uint16_t> red(256), green(256), blue(256);
  if (paletted) {
    for (int i = 0; i < p.palette_entries(); ++i) {
      red[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(p.palette()[i].rgbRed * 257);
      green[static_cast<std::size_t>(i)] =
          static_cast<std::uint16_t>(p.palette()[i].rgbGreen * 257);
      blue[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(p.palette()[i].rgbBlue * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  std::vector<BYTE> line(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(samples));
  for (int row = 0; row < p.height; ++row) {
    int const y = p.height - 1 - row;
    for (int x = 0; x < p.width; ++x) {
      if (samples == 3) {
        RGBQUAD const c = p.colour_at(x, y);
        line[3 * static_cast<std::size_t>(x)] = c.rgbRed;
        line[3 * static_cast<std::size_t>(x) + 1] = c.rgbGreen;
        line[3 * static_cast<std::size_t>(x) + 2] = c.rgbBlue;
      } else {
        BYTE const index = p.index_at(x, y);
        line[static_cast<std::size_t>(x)] = grey ? p.palette()[index].rgbRed : index;
      }
    }
    if (TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(row), 0) != 1) return false;
  }
  return TIFFWriteDirectory(tif) == 1;
}

}  // namespace

bool decode_tiff(Decode_Job& job) {
  Tiff_Memory m;
  m.in = job.data;
  TIFF* tif = tiff_open(m, "rm", job.budget());
  if (tif == nullptr) return job.fail("not a TIFF file");
  bool const ok = tiff_decode(tif, job);
  TIFFClose(tif);
  if (!ok) {
    job.picked.clear_pixels();
    job.all.clear();
  }
  return ok;
}

bool encode_tiff(Picture_Store const& p, std::vector<BYTE>& out) {
  Tiff_Memory m;
  m.out = &out;
  out.clear();
  TIFF* tif = tiff_open(m, "wm", std::numeric_limits<std::uint64_t>::max());
  if (tif == nullptr) return false;
  bool const ok = tiff_encode(tif, p);
  TIFFClose(tif);
  if (!ok) out.clear();
  return ok;
}
