// JPEG through libjpeg-turbo, from and to memory. Errors leave libjpeg by
// longjmp to the one function that set the jump; it keeps every C++ object
// in its caller's context.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <jpeglib.h>

// After jpeglib.h, whose configuration decides which messages it declares.
#include <jerror.h>

#include "picture/jpeg_warnings.h"
#include "picture/picture_store.h"

namespace {

// Why a file with damaged coded data is refused.
constexpr char kCorrupt[] = "corrupt JPEG data";

struct Jpeg_Error {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool scanning = false;  // the headers before the first scan are read
  bool damaged = false;   // left through a warning of corrupt data
};

void jpeg_quiet_exit(j_common_ptr info) {
  auto* e = reinterpret_cast<Jpeg_Error*>(info->err);
  std::longjmp(e->jump, 1);
}
void jpeg_quiet_message(j_common_ptr) {}

// Where a file ends early, or its coded data is corrupt (cut short before
// a marker, holding bytes no block needed, a code no table has, a restart
// marker out of its place, a progressive scan refining what no earlier scan
// coded, such as the detail of blocks whose means are missing), libjpeg
// warns and carries on with blank, misplaced or meanless blocks, which a
// laser would burn as grey. Here each fails. Stray bytes among the headers
// before the first scan touch no pixel and are let pass, as libjpeg lets them.
constexpr int kDamageWarnings[] = {
    JWRN_EXTRANEOUS_DATA, JWRN_JPEG_EOF,    JWRN_HIT_MARKER,        JWRN_HUFF_BAD_CODE,
    JWRN_ARITH_BAD_CODE,  JWRN_MUST_RESYNC, JWRN_BOGUS_PROGRESSION,
};

bool jpeg_damage_warning(int code, bool scanning) {
  if (code == JWRN_EXTRANEOUS_DATA) return scanning;
  return std::find(std::begin(kDamageWarnings), std::end(kDamageWarnings), code) !=
         std::end(kDamageWarnings);
}

void jpeg_strict_emit(j_common_ptr info, int level) {
  auto* e = reinterpret_cast<Jpeg_Error*>(info->err);
  if (level < 0 && jpeg_damage_warning(e->mgr.msg_code, e->scanning)) {
    e->damaged = true;
    e->mgr.error_exit(info);
  }
}

// A sound file codes every block of every component at least once, from
// bits that are there (data that runs out, and detail scans without the DC
// scans they refine, fail above), and a Huffman code is at least one bit
// long: a progressive DC scan spends one bit on a blank block, a sequential
// scan two (its DC code and its end of block). So a file that codes its
// picture in n bytes (up to its end marker) holds at most 8n blocks; twice
// that is allowed, for whatever this count may have missed. Arithmetic
// coding spends far less than a bit on a blank block (a blank page of any
// size fits in a few hundred bytes), so it has no such bound and keeps the
// general one.
constexpr std::uint64_t kBlocksPerByte = 16;

bool bytes_can_code(jpeg_decompress_struct const& d, std::size_t bytes) {
  if (d.arith_code) return true;
  std::uint64_t blocks = 0;
  for (int i = 0; i < d.num_components; ++i)
    blocks += static_cast<std::uint64_t>(d.comp_info[i].width_in_blocks) *
              d.comp_info[i].height_in_blocks;
  return blocks <= kBlocksPerByte * static_cast<std::uint64_t>(bytes);
}

// Where the picture a JPEG file codes ends: just past its end-of-image
// marker, found as libjpeg finds it. Segments are skipped by their lengths;
// any other byte (coded data, a stuffed 0xFF 0x00, stray bytes, fill before
// a marker) is passed over to the next 0xFF; restart markers and the like
// carry no length. libjpeg reads nothing after that marker, so bytes there,
// such as padding, code no pixel. 0 when the bytes end before it.
std::size_t jpeg_coded_size(std::span<BYTE const> b) {
  std::size_t at = 2;  // past the start-of-image marker
  while (at < b.size()) {
    if (b[at++] != 0xFF) continue;
    while (at < b.size() && b[at] == 0xFF) ++at;
    if (at >= b.size()) break;
    BYTE const code = b[at++];
    if (code == 0xD9) return at;
    bool const bare = code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8);
    if (bare) continue;
    if (b.size() - at < 2) break;
    std::size_t const length = static_cast<std::size_t>(b[at] << 8 | b[at + 1]);
    at += std::max<std::size_t>(length, 2);
  }
  return 0;
}

// Progressive files can ask for any number of scans; a sane encoder writes
// a dozen or so.
constexpr int kMostScans = 256;

void jpeg_limit_scans(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostScans)
    info->err->error_exit(info);
}

struct Jpeg_Reader {
  std::span<BYTE const> data;
  Picture_Store* out = nullptr;
  Decode_Job* job = nullptr;  // counts what the file makes us hold
  std::vector<BYTE> line;
  jpeg_progress_mgr progress{};
  char const* error = nullptr;
};

void store_density(jpeg_decompress_struct const& d, Picture_Store& p) {
  if (d.density_unit == 1) {
    p.xdpi = d.X_density;
    p.ydpi = d.Y_density;
  } else if (d.density_unit == 2) {
    p.xdpi = static_cast<long>(d.X_density * 2.54 + 0.5);
    p.ydpi = static_cast<long>(d.Y_density * 2.54 + 0.5);
  }
}

void put_line(jpeg_decompress_struct const& d, Jpeg_Reader& r, int y) {
  Picture_Store& p = *r.out;
  BYTE const* s = r.line.data();
  BYTE* o = p.row(y);
  int const n = static_cast<int>(d.output_components);
  for (int x = 0; x < p.width; ++x, s += n) {
    if (n == 1) {
      o[x] = s[0];
    } else if (n == 3) {
      BYTE* q = o + 3 * static_cast<std::size_t>(x);
      q[0] = s[2];
      q[1] = s[1];
      q[2] = s[0];
    } else {  // CMYK as Adobe writes it: inverted
      BYTE* q = o + 3 * static_cast<std::size_t>(x);
      unsigned const k = s[3];
      q[0] = static_cast<BYTE>(s[2] * k / 255);
      q[1] = static_cast<BYTE>(s[1] * k / 255);
      q[2] = static_cast<BYTE>(s[0] * k / 255);
    }
  }
}

bool jpeg_decode(jpeg_decompress_struct& d, Jpeg_Error& err, Jpeg_Reader& r) {
  if (setjmp(err.jump)) {
    if (r.error == nullptr) r.error = err.damaged ? kCorrupt : "cannot decode the JPEG data";
    return false;
  }
  jpeg_create_decompress(&d);
  d.progress = &r.progress;
  jpeg_mem_src(&d, r.data.data(), static_cast<unsigned long>(r.data.size()));
  jpeg_read_header(&d, TRUE);
  err.scanning = true;
  if (d.jpeg_color_space == JCS_YCCK || d.jpeg_color_space == JCS_CMYK)
    d.out_color_space = JCS_CMYK;
  else if (d.num_components == 1)
    d.out_color_space = JCS_GRAYSCALE;
  else
    d.out_color_space = JCS_RGB;
  if (!Picture_Store::size_allowed(d.image_width, d.image_height)) {
    r.error = "picture size out of range";
    return false;
  }
  if (!bytes_can_code(d, r.data.size())) {
    r.error = "picture too large for its file";
    return false;
  }
  // The picture and a line are held first; libjpeg's own buffers (whole
  // coefficient planes for a progressive file) get what is left.
  Picture_Store& p = *r.out;
  bool const grey = d.out_color_space == JCS_GRAYSCALE;
  if (!r.job->allocate(p, static_cast<int>(d.image_width), static_cast<int>(d.image_height),
                       grey ? 8 : 24) ||
      !r.job->take(static_cast<std::uint64_t>(d.image_width) * 4))
    return false;
  d.mem->max_memory_to_use = static_cast<long>(r.job->budget() - r.job->held);
  jpeg_start_decompress(&d);
  if (d.output_width != d.image_width || d.output_height != d.image_height ||
      (d.output_components == 1) != grey) {
    r.error = "unexpected JPEG output";
    return false;
  }
  store_density(d, p);
  r.line.resize(static_cast<std::size_t>(d.output_width) *
                static_cast<std::size_t>(d.output_components));
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = r.line.data();
    int const y = p.height - 1 - static_cast<int>(d.output_scanline);
    if (jpeg_read_scanlines(&d, &row, 1) != 1) {
      r.error = "truncated JPEG data";
      return false;
    }
    put_line(d, r, y);
  }
  jpeg_finish_decompress(&d);
  return true;
}

struct Jpeg_Writer {
  Picture_Store const* in = nullptr;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<BYTE> line;
};

bool jpeg_encode(jpeg_compress_struct& c, Jpeg_Error& err, Jpeg_Writer& w, int quality) {
  if (setjmp(err.jump)) return false;
  Picture_Store const& p = *w.in;
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &w.buffer, &w.size);
  c.image_width = static_cast<JDIMENSION>(p.width);
  c.image_height = static_cast<JDIMENSION>(p.height);
  bool const grey =
      p.bpp <= 8 &&
      std::all_of(p.palette(), p.palette() + p.palette_entries(), [](RGBQUAD const& q) {
        return q.rgbRed == q.rgbGreen && q.rgbGreen == q.rgbBlue;
      });
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (p.xdpi > 0 && p.ydpi > 0 && p.xdpi <= 65535 && p.ydpi <= 65535) {
    c.density_unit = 1;
    c.X_density = static_cast<UINT16>(p.xdpi);
    c.Y_density = static_cast<UINT16>(p.ydpi);
  }
  jpeg_start_compress(&c, TRUE);
  w.line.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(c.input_components));
  while (c.next_scanline < c.image_height) {
    int const y = p.height - 1 - static_cast<int>(c.next_scanline);
    BYTE* o = w.line.data();
    for (int x = 0; x < p.width; ++x) {
      RGBQUAD const q = p.colour_at(x, y);
      if (grey) {
        *o++ = q.rgbRed;
      } else {
        *o++ = q.rgbRed;
        *o++ = q.rgbGreen;
        *o++ = q.rgbBlue;
      }
    }
    JSAMPROW row = w.line.data();
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  return true;
}

}  // namespace

bool jpeg_warning_text_is_damage(char const* text) {
  if (text == nullptr) return false;
  jpeg_error_mgr table{};
  jpeg_std_error(&table);
  for (int const code : kDamageWarnings) {
    if (code > table.last_jpeg_message) continue;
    // The fixed start of the message, before the numbers put in it.
    char const* format = table.jpeg_message_table[code];
    std::size_t const fixed = std::strcspn(format, "%");
    if (fixed > 0 && std::strncmp(text, format, fixed) == 0) return true;
  }
  return false;
}

bool jpeg_stream_damaged(std::span<BYTE const> stream) {
  if (stream.size() < 4 || stream[0] != 0xFF || stream[1] != 0xD8 || jpeg_coded_size(stream) == 0)
    return false;
  Decode_Job check;
  check.data = stream;
  return !decode_jpeg(check) && check.error == kCorrupt;
}

bool decode_jpeg(Decode_Job& job) {
  // What the file may cost counts only the bytes up to its end marker, and
  // libjpeg is given no more; a file without one is cut short, as libjpeg
  // would find at the end of its work.
  if (job.data.size() >= 2 && job.data[0] == 0xFF && job.data[1] == 0xD8) {
    std::size_t const coded = jpeg_coded_size(job.data);
    if (coded == 0) return job.fail(kCorrupt);
    job.data = job.data.first(coded);
  }
  jpeg_decompress_struct d{};
  Jpeg_Error err{};
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_quiet_exit;
  err.mgr.output_message = jpeg_quiet_message;
  err.mgr.emit_message = jpeg_strict_emit;
  Jpeg_Reader r;
  r.data = job.data;
  r.out = &job.picked;
  r.job = &job;
  r.progress.progress_monitor = jpeg_limit_scans;
  bool const ok = jpeg_decode(d, err, r);
  jpeg_destroy_decompress(&d);
  if (!ok) {
    job.picked.clear_pixels();
    if (r.error != nullptr) return job.fail(r.error);
    return job.error.empty() ? job.fail("cannot decode the JPEG data") : false;
  }
  job.picked.write_header();
  return single_frame(job);
}

bool encode_jpeg(Picture_Store const& p, int quality, std::vector<BYTE>& out) {
  jpeg_compress_struct c{};
  Jpeg_Error err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_quiet_exit;
  err.mgr.output_message = jpeg_quiet_message;
  Jpeg_Writer w;
  w.in = &p;
  bool const ok = jpeg_encode(c, err, w, quality);
  jpeg_destroy_compress(&c);
  if (ok && w.buffer != nullptr) out.assign(w.buffer, w.buffer + w.size);
  std::free(w.buffer);
  return ok && !out.empty();
}
