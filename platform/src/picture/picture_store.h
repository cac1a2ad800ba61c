#pragma once
// What a CxImage holds, shared by the picture class and its codecs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture/picture.h"

// One raster: the packed bitmap (header, colour table, rows bottom-up) kept
// in one block, so that GetDIB hands it out as it is.
struct Picture_Store {
  static constexpr std::size_t kHeaderSize = 40;

  std::vector<BYTE> dib;
  int width = 0;
  int height = 0;
  int bpp = 0;
  std::vector<BYTE> alpha;  // width × height, rows bottom-up; empty: opaque
  DWORD type = kPictureUnknown;
  long xdpi = 0;
  long ydpi = 0;
  long trans_index = -1;
  RGBQUAD trans_color{};
  std::string error;

  // Frames of the last load and which one the next load picks.
  long frame = 0;
  long num_frames = 0;
  bool keep_frames = false;
  std::vector<CxImage> frames;
  int jpeg_quality = 90;

  bool valid() const { return !dib.empty(); }
  static std::size_t row_bytes(int width, int bpp) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp) + 31) / 32) * 4;
  }
  std::size_t stride() const { return row_bytes(width, bpp); }
  int palette_entries() const { return bpp <= 8 && bpp > 0 ? 1 << bpp : 0; }
  RGBQUAD* palette() { return reinterpret_cast<RGBQUAD*>(dib.data() + kHeaderSize); }
  RGBQUAD const* palette() const {
    return reinterpret_cast<RGBQUAD const*>(dib.data() + kHeaderSize);
  }
  BYTE* bits() { return dib.data() + kHeaderSize + palette_entries() * 4; }
  BYTE const* bits() const { return dib.data() + kHeaderSize + palette_entries() * 4; }
  BYTE* row(int y) { return bits() + static_cast<std::size_t>(y) * stride(); }
  BYTE const* row(int y) const { return bits() + static_cast<std::size_t>(y) * stride(); }

  // Whether a picture of that size may be made under picture_limits().
  static bool size_allowed(long long width, long long height);
  // Bytes of the packed bitmap of a picture of that size.
  static std::size_t bytes_for(int width, int height, int bpp);
  // New pixels, all zero, with a grey colour table; false (and the store
  // left empty, `error` set) when the size is refused or memory runs out.
  bool allocate(int width, int height, int bpp);
  void clear_pixels();
  // Everything but the pixels, the alpha channel and the retrieved frames:
  // format, resolution, transparency, frame choice and JPEG quality.
  void copy_attributes(Picture_Store const& src);
  // Writes the header fields from width, height, bpp and the resolution.
  void write_header();

  // Pixel helpers without bounds checks (callers check IsInside).
  BYTE index_at(int x, int y) const;
  void set_index(int x, int y, BYTE index);
  RGBQUAD colour_at(int x, int y) const;
  void set_colour(int x, int y, RGBQUAD c);
  BYTE nearest_index(RGBQUAD c) const;

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
};

// What a file may make its decoder hold at once: a small picture whatever
// the file, and beyond that a share of the bytes its picture codes generous
// enough for the best compression the formats reach in practice (a decoder
// that finds where its picture ends first narrows the job's data to it, or
// counts the bytes that code it in the job, so that bytes after the end,
// such as padding, or beside the coded data buy nothing). Formats whose layout
// fixes the bytes a picture needs check those bytes exactly, before this;
// a Huffman-coded JPEG checks the fewest bytes its blocks can be coded in.
inline constexpr std::uint64_t kDecodeFloorBytes = std::uint64_t{32} << 20;
inline constexpr std::uint64_t kDecodeBytesPerInputByte = 16384;

// Formats that carry their coded data among chunks, blocks or tags of
// other kinds (notes, profiles, private data) count only the coded data,
// and for the headers beside it (descriptors, a colour table, a
// transparency table) a fixed share that covers full tables; never more
// than the bytes up to the file's end marker, or the file.
inline constexpr std::uint64_t kCodedHeaderBytes = 2048;

inline std::uint64_t coding_bytes(std::uint64_t coded_data, std::uint64_t to_end) {
  return std::min(coded_data + kCodedHeaderBytes, to_end);
}

// Whether `available` bytes of input can decode to `needed` bytes under a
// code that makes at most `expansion` bytes of each byte it reads.
inline bool input_can_hold(std::uint64_t needed, std::uint64_t available,
                           std::uint64_t expansion = 1) {
  return (needed + expansion - 1) / expansion <= available;
}

// The decoder's side: which frame to pick and what it found.
struct Decode_Job {
  std::span<BYTE const> data;  // the file; or the bytes its picture codes, once found
  // The bytes that buy what the file may ask for, where the decoder counts
  // them itself (see coding_bytes); all of `data` otherwise.
  std::optional<std::uint64_t> coding;
  long want_frame = 0;
  bool keep_all = false;
  Picture_Store picked;            // the frame asked for
  std::vector<Picture_Store> all;  // every frame, when keep_all
  long frame_count = 0;
  std::string error;
  std::uint64_t held = 0;  // bytes of pictures and buffers the decoder holds now

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
  std::uint64_t budget() const {
    std::uint64_t const bytes = coding.value_or(static_cast<std::uint64_t>(data.size()));
    return kDecodeFloorBytes + kDecodeBytesPerInputByte * bytes;
  }
  // Counts `bytes` more before they are allocated; false (and the job
  // failed) when the file cannot ask for that much.
  bool take(std::uint64_t bytes) {
    if (bytes > budget() || held > budget() - bytes) return fail("picture too large for its file");
    held += bytes;
    return true;
  }
  void give_back(std::uint64_t bytes) { held -= std::min(held, bytes); }
  // New pixels in `p` (see Picture_Store::allocate), counted against the budget.
  bool allocate(Picture_Store& p, int width, int height, int bpp) {
    if (!take(Picture_Store::bytes_for(width, height, bpp))) return false;
    if (!p.allocate(width, height, bpp)) return fail(p.error);
    return true;
  }
};

struct Picture_Codec_Access {
  static Picture_Store& store(CxImage& p) { return *p.store_; }
  static Picture_Store const& store(CxImage const& p) { return *p.store_; }
};

// Decoders fill job.picked (and job.all); encoders append the file bytes.
bool decode_bmp(Decode_Job& job);
bool decode_ico(Decode_Job& job);
bool decode_gif(Decode_Job& job);
bool decode_jpeg(Decode_Job& job);
bool decode_png(Decode_Job& job);
bool decode_tiff(Decode_Job& job);
bool decode_tga(Decode_Job& job);
bool decode_pcx(Decode_Job& job);
bool decode_wbmp(Decode_Job& job);
bool decode_pnm(Decode_Job& job);
bool decode_ras(Decode_Job& job);
bool decode_pgx(Decode_Job& job);

bool encode_bmp(Picture_Store const& p, std::vector<BYTE>& out);
bool encode_jpeg(Picture_Store const& p, int quality, std::vector<BYTE>& out);
bool encode_png(Picture_Store const& p, std::vector<BYTE>& out);
bool encode_tiff(Picture_Store const& p, std::vector<BYTE>& out);
bool encode_gif(Picture_Store const& p, std::vector<BYTE>& out);

// A decoded single picture becomes the job's only frame.
inline bool single_frame(Decode_Job& job) {
  job.frame_count = 1;
  if (job.want_frame > 0) return job.fail("the file has one frame");
  return true;
}

// Resolution from pixels per metre, rounded; 0 stays 0.
inline long dpi_from_ppm(long long ppm) {
  if (ppm <= 0 || ppm > 100000000) return 0;
  return static_cast<long>((static_cast<double>(ppm) * 0.0254) + 0.5);
}
inline long ppm_from_dpi(long dpi) {
  if (dpi <= 0) return 0;
  return static_cast<long>(static_cast<double>(dpi) / 0.0254 + 0.5);
}
