// The picture class: its store, loading and saving by format, frames, size,
// colour table, pixels and alpha.
#include "platform/picture/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "picture/file_bytes.h"
#include "picture/picture_store.h"

// A single function-local static, built on the first call and shared by every caller, so a change
// made through the returned reference holds for every later size check here and for the byte cap
// that Load passes when reading files.
Picture_Limits& picture_limits() {
  static Picture_Limits limits;
  return limits;
}

// ---- store -------------------------------------------------------------------------

bool Picture_Store::size_allowed(long long w, long long h) {
  // Sides come in as long long so the area check cannot overflow; for example, 50000 by 50000
  // gives 2.5e9, which would wrap in an int but here is compared with max_pixels as it is. Zero or
  // negative sides are refused.
  Picture_Limits const& l = picture_limits();
  return w > 0 && h > 0 && w <= l.max_side && h <= l.max_side && w * h <= l.max_pixels;
}

std::size_t Picture_Store::bytes_for(int w, int h, int depth) {
  // The colour table takes four bytes per entry: depth 1 gives 8 bytes, 4 gives 64, 8 gives 1024,
  // and 24 gives none. Negative sides count as 0, so the result is never less than the header plus
  // the table.
  std::size_t const table = depth > 0 && depth <= 8 ? (std::size_t{1} << depth) * 4 : 0;
  return kHeaderSize + table +
         row_bytes(std::max(w, 0), depth) * static_cast<std::size_t>(std::max(h, 0));
}

bool Picture_Store::allocate(int w, int h, int depth) {
  // The old picture is dropped first, so every failure below leaves an empty store rather than
  // half of the old one.
  clear_pixels();
  if (depth != 1 && depth != 4 && depth != 8 && depth != 24) return fail("unsupported bit depth");
  if (!size_allowed(w, h)) return fail("picture size out of range");
  // assign zero-fills the new buffer; an allocation failure is turned into a reported error
  // instead of escaping as an exception.
  try {
    dib.assign(bytes_for(w, h, depth), 0);
  } catch (std::bad_alloc const&) {
    dib.clear();
    return fail("out of memory");
  }
  // The size and depth are set only after the buffer exists, and palette_entries and write_header
  // read them.
  width = w;
  height = h;
  bpp = depth;
  int const n = palette_entries();
  for (int i = 0; i < n; ++i) {
    // A grey ramp from black to white: with 2 entries it gives 0 and 255, with 16 entries i*17,
    // with 256 entries i itself.
    auto const v = static_cast<BYTE>(n > 1 ? i * 255 / (n - 1) : 0);
    palette()[i] = RGBQUAD{v, v, v, 0};
  }
  // The header goes last because it records the width, height, depth and table size set just
  // above.
  write_header();
  return true;
}

void Picture_Store::clear_pixels() {
  dib.clear();
  // shrink_to_fit hands the memory back instead of only emptying the vectors. The type, dpi, frame
  // settings and frames are left as they were.
  dib.shrink_to_fit();
  alpha.clear();
  alpha.shrink_to_fit();
  width = height = bpp = 0;
  trans_index = -1;
}

// Copies every setting except the pixels, alpha, frames and error text.
void Picture_Store::copy_attributes(Picture_Store const& src) {
  type = src.type;
  xdpi = src.xdpi;
  ydpi = src.ydpi;
  trans_index = src.trans_index;
  trans_color = src.trans_color;
  frame = src.frame;
  num_frames = src.num_frames;
  keep_frames = src.keep_frames;
  jpeg_quality = src.jpeg_quality;
}

namespace {

// Bytes are written low byte first, whatever the host's order, as the bitmap header needs.
void put16(BYTE* p, unsigned v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void put32(BYTE* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

}  // namespace

void Picture_Store::write_header() {
  // A cleared store has no header to fill, so nothing is written.
  if (dib.size() < kHeaderSize) return;
  BYTE* h = dib.data();
  // The fields follow the BITMAPINFOHEADER layout: size, width, a positive height (rows stored
  // bottom-up), one plane, bit count, compression, image bytes as stride times height, pixels per
  // metre from the dpi, and colours used.
  put32(h + 0, kHeaderSize);
  put32(h + 4, static_cast<std::uint32_t>(width));
  put32(h + 8, static_cast<std::uint32_t>(height));
  put16(h + 12, 1);
  put16(h + 14, static_cast<unsigned>(bpp));
  put32(h + 16, 0);  // BI_RGB
  put32(h + 20, static_cast<std::uint32_t>(stride() * static_cast<std::size_t>(height)));
  put32(h + 24, static_cast<std::uint32_t>(ppm_from_dpi(xdpi)));
  put32(h + 28, static_cast<std::uint32_t>(ppm_from_dpi(ydpi)));
  put32(h + 32, static_cast<std::uint32_t>(palette_entries()));
  put32(h + 36, 0);
}

// Indices are packed from the high bits. At 4 bits, x=5 reads byte 2, low nibble; at 1 bit, x=10
// reads byte 1, bit 5. There is no bounds check, so callers pass checked coordinates; 24-bit
// pictures give 0.
BYTE Picture_Store::index_at(int x, int y) const {
  BYTE const* r = row(y);
  switch (bpp) {
    case 8:
      return r[x];
    case 4:
      return static_cast<BYTE>((x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4));
    case 1:
      return static_cast<BYTE>((r[x >> 3] >> (7 - (x & 7))) & 1);
    default:
      return 0;
  }
}

// Only the target pixel's bits change. At 4 bits, an index above 15 keeps its low nibble; at 1
// bit, only the index's lowest bit counts.
void Picture_Store::set_index(int x, int y, BYTE index) {
  BYTE* r = row(y);
  switch (bpp) {
    case 8:
      r[x] = index;
      break;
    case 4: {
      BYTE& b = r[x >> 1];
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F))
                  : static_cast<BYTE>((b & 0x0F) | (index << 4));
      break;
    }
    case 1: {
      BYTE const bit = static_cast<BYTE>(0x80 >> (x & 7));
      r[x >> 3] =
          (index & 1) ? static_cast<BYTE>(r[x >> 3] | bit) : static_cast<BYTE>(r[x >> 3] & ~bit);
      break;
    }
    default:
      break;
  }
}

// Stored 24-bit pixels are blue, green, red, the same order as RGBQUAD's first three bytes. The
// palette's reserved byte is cleared so that it never reads as alpha.
RGBQUAD Picture_Store::colour_at(int x, int y) const {
  if (bpp == 24) {
    BYTE const* p = row(y) + static_cast<std::size_t>(x) * 3;
    return RGBQUAD{p[0], p[1], p[2], 0};
  }
  RGBQUAD c = palette()[index_at(x, y)];
  c.rgbReserved = 0;
  return c;
}

void Picture_Store::set_colour(int x, int y, RGBQUAD c) {
  if (bpp == 24) {
    BYTE* p = row(y) + static_cast<std::size_t>(x) * 3;
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
  } else {
    // Paletted pictures take the closest table entry, so the stored colour may differ from the one
    // asked for.
    set_index(x, y, nearest_index(c));
  }
}

// Picks the entry with the least squared RGB distance. On ties the lowest index wins, an exact
// match stops the search, and an empty table returns 0.
BYTE Picture_Store::nearest_index(RGBQUAD c) const {
  int best = 0;
  long best_d = std::numeric_limits<long>::max();
  int const n = palette_entries();
  for (int i = 0; i < n; ++i) {
    RGBQUAD const& p = palette()[i];
    long const db = p.rgbBlue - c.rgbBlue;
    long const dg = p.rgbGreen - c.rgbGreen;
    long const dr = p.rgbRed - c.rgbRed;
    long const d = db * db + dg * dg + dr * dr;
    if (d < best_d) {
      best_d = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<BYTE>(best);
}

// ---- construction ----------------------------------------------------------------

CxImage::CxImage(DWORD type) : store_(std::make_unique<Picture_Store>()) {
  // Every constructor leaves store_ non-null; the move operations below keep it that way.
  store_->type = type;
}

CxImage::CxImage(const char* file, DWORD type) : CxImage(type) {
  // The result is dropped; callers check IsValid or GetLastError.
  Load(file, type);
}

CxImage::CxImage(const BYTE* data, DWORD size, DWORD type) : CxImage(type) {
  Decode(data, size, type);
}

// Settings are always copied, the pixels and frames only when copy_pixels is set, and alpha only
// when copy_alpha is set as well. The error text is not copied.
CxImage::CxImage(const CxImage& src, bool copy_pixels, bool, bool copy_alpha) : CxImage() {
  Picture_Store const& s = *src.store_;
  Picture_Store& d = *store_;
  d.copy_attributes(s);
  if (!copy_pixels) return;
  d.dib = s.dib;
  d.width = s.width;
  d.height = s.height;
  d.bpp = s.bpp;
  if (copy_alpha) d.alpha = s.alpha;
  d.frames = s.frames;
}

CxImage::CxImage(const CxImage& src) : CxImage(src, true, true, true) {}

CxImage& CxImage::operator=(const CxImage& src) {
  // Assigns the whole store, error text and frames included.
  if (this != &src) *store_ = *src.store_;
  return *this;
}

CxImage::CxImage(CxImage&& src) noexcept : store_(std::move(src.store_)) {
  // The moved-from object gets a fresh empty store so that it stays usable.
  src.store_ = std::make_unique<Picture_Store>();
}

CxImage& CxImage::operator=(CxImage&& src) noexcept {
  // The source ends up holding this object's old picture.
  std::swap(store_, src.store_);
  return *this;
}

CxImage::~CxImage() = default;

// ---- loading and saving -----------------------------------------------------------

namespace {

bool starts_with(BYTE const* d, std::size_t n, char const* magic, std::size_t m) {
  // The length is checked first, so a buffer shorter than the signature is never read past its
  // end.
  return n >= m && std::memcmp(d, magic, m) == 0;
}

}  // namespace

DWORD CxImage::DetectType(const BYTE* d, std::size_t n) {
  if (d == nullptr) return kPictureUnknown;
  // Each signature is compared byte for byte, embedded zero bytes included. PNM is 'P' followed by
  // a digit from '1' to '6'; PCX is 0x0A followed by a second byte of at most 5.
  if (starts_with(d, n, "\x89PNG\r\n\x1a\n", 8)) return kPicturePng;
  if (starts_with(d, n, "\xFF\xD8\xFF", 3)) return kPictureJpg;
  if (starts_with(d, n, "GIF87a", 6) || starts_with(d, n, "GIF89a", 6)) return kPictureGif;
  if (starts_with(d, n, "II*\0", 4) || starts_with(d, n, "MM\0*", 4)) return kPictureTif;
  if (starts_with(d, n, "BM", 2)) return kPictureBmp;
  if (starts_with(d, n, "\x59\xA6\x6A\x95", 4)) return kPictureRas;
  if (starts_with(d, n, "\0\0\1\0", 4)) return kPictureIco;
  if (starts_with(d, n, "PG", 2)) return kPicturePgx;
  if (n >= 2 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6') return kPicturePnm;
  if (n >= 2 && d[0] == 0x0A && d[1] <= 5) return kPicturePcx;
  return kPictureUnknown;
}

bool CxImage::Load(const char* file, DWORD type) {
  std::vector<BYTE> bytes;
  std::string error;
  // File size is capped by the shared limits. On a read failure the picture and frames are
  // cleared, but the requested frame number is kept for the next load.
  if (!read_file_bytes(file, picture_limits().max_input_bytes, bytes, error)) {
    long const frame = store_->frame;
    store_->clear_pixels();
    store_->num_frames = 0;
    store_->frames.clear();
    store_->frame = frame;
    return store_->fail(error);
  }
  return Decode(bytes.data(), bytes.size(), type);
}

bool CxImage::Decode(const BYTE* data, std::size_t size, DWORD type) {
  Picture_Store& s = *store_;
  // The caller's frame choice, frame keeping and JPEG quality are saved before the store is
  // cleared, so they survive the decode.
  long const frame = s.frame;
  bool const keep = s.keep_frames;
  int const quality = s.jpeg_quality;
  s.clear_pixels();
  s.frames.clear();
  s.num_frames = 0;
  // The dpi is reset so that a format without one does not inherit the last picture's value.
  s.xdpi = s.ydpi = 0;
  // Empty input fails after the old picture is already gone.
  if (data == nullptr || size == 0) return s.fail("no data");
  DWORD const found = DetectType(data, size);
  // The bytes decide where they are sure; the caller's format covers the
  // formats without a signature (TGA, WBMP, packed bitmaps without a file header).
  DWORD const use = found != kPictureUnknown ? found : type;
  Decode_Job job;
  job.data = std::span<BYTE const>(data, size);
  job.want_frame = frame;
  job.keep_all = keep;
  bool ok = false;
  switch (use) {
    case kPictureBmp:
      ok = decode_bmp(job);
      break;
    case kPictureIco:
      ok = decode_ico(job);
      break;
    case kPictureGif:
      ok = decode_gif(job);
      break;
    case kPictureJpg:
      ok = decode_jpeg(job);
      break;
    case kPicturePng:
      ok = decode_png(job);
      break;
    case kPictureTif:
      ok = decode_tiff(job);
      break;
    case kPictureTga:
      ok = decode_tga(job);
      break;
    case kPicturePcx:
      ok = decode_pcx(job);
      break;
    case kPictureWbmp:
      ok = decode_wbmp(job);
      break;
    case kPicturePnm:
      ok = decode_pnm(job);
      break;
    case kPictureRas:
      ok = decode_ras(job);
      break;
    case kPicturePgx:
      ok = decode_pgx(job);
      break;
    default:
      job.error = "format not supported";
      break;
  }
  // A decoder that reports success but picks no valid picture also fails. In that case num_frames
  // still reports the decoder's frame count, so the caller can see how many frames exist.
  if (!ok || !job.picked.valid()) {
    s.fail(job.error.empty() ? "cannot decode the picture" : job.error);
    s.frame = frame;
    s.keep_frames = keep;
    s.num_frames = ok ? job.frame_count : 0;
    return false;
  }
  // Move-assigning replaces every field of the store, so the caller's settings are put back just
  // after it.
  s = std::move(job.picked);
  s.type = use;
  s.frame = frame;
  s.keep_frames = keep;
  s.jpeg_quality = quality;
  s.num_frames = job.frame_count;
  s.error.clear();
  // The header is rewritten because the decoder may have set a new dpi.
  s.write_header();
  if (keep) {
    s.frames.reserve(job.all.size());
    // Each decoded frame is moved into its own CxImage with its own header, and leaves job.all
    // empty.
    for (Picture_Store& one : job.all) {
      CxImage f(use);
      *f.store_ = std::move(one);
      f.store_->type = use;
      f.store_->write_header();
      s.frames.push_back(std::move(f));
    }
  }
  return true;
}

bool CxImage::Encode(DWORD type, std::vector<BYTE>& out) const {
  // out is emptied first, so a failure never leaves stale bytes in it. Only these five formats are
  // written, although more can be read.
  out.clear();
  Picture_Store const& s = *store_;
  if (!s.valid()) return false;
  switch (type) {
    case kPictureBmp:
      return encode_bmp(s, out);
    case kPictureJpg:
      return encode_jpeg(s, s.jpeg_quality, out);
    case kPicturePng:
      return encode_png(s, out);
    case kPictureTif:
      return encode_tiff(s, out);
    case kPictureGif:
      return encode_gif(s, out);
    default:
      return false;
  }
}

bool CxImage::Save(const char* file, DWORD type) const {
  if (file == nullptr) return false;
  std::vector<BYTE> bytes;
  // The file is opened only once encoding has worked, so a failed encode leaves an existing file
  // untouched.
  if (!Encode(type, bytes)) return false;
  std::FILE* f = std::fopen(file, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked too, since buffered write errors can surface only at close.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

std::string const& CxImage::GetLastError() const {
  return store_->error;
}

// ---- frames ----------------------------------------------------------------------

long CxImage::GetNumFrames() const {
  return store_->num_frames;
}
void CxImage::SetFrame(long frame) {
  // Negative values become 0. The value takes effect at the next Load or Decode, which passes it
  // as the wanted frame.
  store_->frame = frame < 0 ? 0 : frame;
}
long CxImage::GetFrame() const {
  return store_->frame;
}
void CxImage::SetRetrieveAllFrames(bool on) {
  store_->keep_frames = on;
}

CxImage* CxImage::GetFrame(long i) const {
  // The returned pointer is into the frames vector; the next Decode, Destroy or DestroyFrames
  // invalidates it.
  if (i < 0 || static_cast<std::size_t>(i) >= store_->frames.size()) return nullptr;
  return &store_->frames[static_cast<std::size_t>(i)];
}

void CxImage::DestroyFrames() {
  // num_frames is left unchanged, so GetNumFrames can still report frames that are no longer kept.
  store_->frames.clear();
  store_->frames.shrink_to_fit();
}

// ---- size and memory ----------------------------------------------------------------

bool CxImage::IsValid() const {
  return store_->valid();
}
DWORD CxImage::GetWidth() const {
  return static_cast<DWORD>(store_->width);
}
DWORD CxImage::GetHeight() const {
  return static_cast<DWORD>(store_->height);
}
WORD CxImage::GetBpp() const {
  return static_cast<WORD>(store_->bpp);
}
DWORD CxImage::GetType() const {
  return store_->type;
}
void CxImage::SetType(DWORD type) {
  store_->type = type;
}
long CxImage::GetXDPI() const {
  return store_->xdpi;
}
long CxImage::GetYDPI() const {
  return store_->ydpi;
}

void CxImage::SetXDPI(long dpi) {
  // Negative values are stored as 0, and the header is rewritten so that its pixels per metre
  // follow.
  store_->xdpi = dpi < 0 ? 0 : dpi;
  store_->write_header();
}

void CxImage::SetYDPI(long dpi) {
  store_->ydpi = dpi < 0 ? 0 : dpi;
  store_->write_header();
}

void* CxImage::GetDIB() const {
  // Points at the header, which is followed by the colour table and then the rows, in the order
  // bytes_for counts them.
  return store_->valid() ? store_->dib.data() : nullptr;
}

DWORD CxImage::GetSize() const {
  // Header and table included; 0 after the store is cleared.
  return static_cast<DWORD>(store_->dib.size());
}
DWORD CxImage::GetEffWidth() const {
  return store_->valid() ? static_cast<DWORD>(store_->stride()) : 0;
}
DWORD CxImage::GetPaletteSize() const {
  return static_cast<DWORD>(store_->palette_entries() * 4);
}

BYTE* CxImage::GetBits(DWORD row) const {
  Picture_Store& s = *store_;
  // Row numbers are as stored, bottom-up, so row 0 is the picture's bottom row.
  if (!s.valid() || row >= static_cast<DWORD>(s.height)) return nullptr;
  return s.row(static_cast<int>(row));
}

void* CxImage::Create(DWORD width, DWORD height, DWORD bpp, DWORD type) {
  Picture_Store& s = *store_;
  // Sides above INT_MAX are refused before the cast, where they would turn negative. allocate
  // refuses depths other than 1, 4, 8 and 24, so 32 fails here.
  if (width > static_cast<DWORD>(std::numeric_limits<int>::max()) ||
      height > static_cast<DWORD>(std::numeric_limits<int>::max()) ||
      !s.allocate(static_cast<int>(width), static_cast<int>(height), static_cast<int>(bpp)))
    return nullptr;
  s.type = type;
  // White, as a new picture shows.
  if (bpp == 24) {
    // Only the pixel bytes are set; row padding stays 0.
    for (int y = 0; y < s.height; ++y)
      std::memset(s.row(y), 0xFF, static_cast<std::size_t>(s.width) * 3);
  } else {
    // The white index has every bit set: whole bytes of it, then the bits
    // of the pixels left; the bits and bytes past the last pixel stay 0.
    std::size_t const bits = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.bpp);
    // An all-ones index is the table's last entry, which allocate's ramp makes white. For example,
    // 5 pixels at 4 bits is 20 bits: two 0xFF bytes, then 0xF0.
    for (int y = 0; y < s.height; ++y) {
      BYTE* r = s.row(y);
      std::memset(r, 0xFF, bits / 8);
      if (bits % 8 != 0) r[bits / 8] = static_cast<BYTE>(0xFF00 >> (bits % 8));
    }
  }
  return s.dib.data();
}

bool CxImage::CreateFromArray(const BYTE* pixels, DWORD width, DWORD height, DWORD bpp,
                              DWORD row_bytes, bool bottom_up) {
  // The row-size check is done in 64 bits, so a huge width cannot wrap past it.
  if (pixels == nullptr || (bpp != 24 && bpp != 32)) return false;
  if (static_cast<unsigned long long>(row_bytes) <
      static_cast<unsigned long long>(width) * (bpp / 8))
    return false;
  // The result is always 24-bit; a 32-bit source loses its fourth byte. Source bytes are copied as
  // they are, so they must be blue, green, red.
  if (Create(width, height, 24) == nullptr) return false;
  Picture_Store& s = *store_;
  std::size_t const step = bpp / 8;
  for (int y = 0; y < s.height; ++y) {
    // With bottom_up the source's row order matches the store's; otherwise it is flipped, and
    // store row 0 takes the source's last row.
    std::size_t const src_row =
        bottom_up ? static_cast<std::size_t>(y) : static_cast<std::size_t>(s.height - 1 - y);
    BYTE const* src = pixels + src_row * row_bytes;
    BYTE* dst = s.row(y);
    for (int x = 0; x < s.width; ++x) {
      std::memcpy(dst + static_cast<std::size_t>(x) * 3, src + static_cast<std::size_t>(x) * step,
                  3);
    }
  }
  return true;
}

void CxImage::Destroy() {
  // The type, dpi, frame settings and num_frames survive.
  store_->clear_pixels();
  store_->frames.clear();
}

// ---- colour table ----------------------------------------------------------------

DWORD CxImage::GetNumColors() const {
  return store_->valid() ? static_cast<DWORD>(store_->palette_entries()) : 0;
}

RGBQUAD CxImage::GetPaletteColor(BYTE index) const {
  Picture_Store const& s = *store_;
  // Out-of-range indices and invalid pictures give all zeros.
  if (!s.valid() || index >= s.palette_entries()) return RGBQUAD{0, 0, 0, 0};
  return s.palette()[index];
}

void CxImage::SetPaletteColor(BYTE index, RGBQUAD colour) {
  Picture_Store& s = *store_;
  if (!s.valid() || index >= s.palette_entries()) return;
  // The pixels keep their indices, so every pixel using this entry changes colour.
  s.palette()[index] = colour;
}

void CxImage::SetGrayPalette() {
  Picture_Store& s = *store_;
  int const n = s.valid() ? s.palette_entries() : 0;
  for (int i = 0; i < n; ++i) {
    auto const v = static_cast<BYTE>(n > 1 ? i * 255 / (n - 1) : 0);
    s.palette()[i] = RGBQUAD{v, v, v, 0};
  }
}

// Only the table is checked, not the pixels, and a picture with no table at all gives false.
bool CxImage::IsGrayScale() const {
  Picture_Store const& s = *store_;
  int const n = s.valid() ? s.palette_entries() : 0;
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    RGBQUAD const& c = s.palette()[i];
    if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue) return false;
  }
  return true;
}

// ---- pixels ------------------------------------------------------------------------

bool CxImage::IsInside(long x, long y) const {
  Picture_Store const& s = *store_;
  // Also false for an invalid picture.
  return s.valid() && x >= 0 && y >= 0 && x < s.width && y < s.height;
}

RGBQUAD CxImage::GetPixelColor(long x, long y, bool get_alpha) const {
  if (!IsInside(x, y)) return RGBQUAD{0, 0, 0, 0};
  Picture_Store const& s = *store_;
  RGBQUAD c = s.colour_at(static_cast<int>(x), static_cast<int>(y));
  // Without get_alpha the reserved byte stays 0. With it, a picture that has no alpha plane gives
  // 255.
  if (get_alpha) c.rgbReserved = AlphaGet(x, y);
  return c;
}

BYTE CxImage::GetPixelIndex(long x, long y) const {
  if (!IsInside(x, y)) return 0;
  return store_->index_at(static_cast<int>(x), static_cast<int>(y));
}

void CxImage::SetPixelColor(long x, long y, RGBQUAD colour, bool set_alpha) {
  if (!IsInside(x, y)) return;
  store_->set_colour(static_cast<int>(x), static_cast<int>(y), colour);
  // rgbReserved is stored as alpha only when set_alpha is set and an alpha plane exists.
  if (set_alpha) AlphaSet(x, y, colour.rgbReserved);
}

void CxImage::SetPixelColor(long x, long y, COLORREF colour) {
  // COLORREF holds red in its low byte, so the channels are reordered into RGBQUAD.
  SetPixelColor(x, y, RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0}, false);
}

void CxImage::SetPixelIndex(long x, long y, BYTE index) {
  // 24-bit pictures are ignored. The index is not checked against the table size.
  if (!IsInside(x, y) || store_->bpp > 8) return;
  store_->set_index(static_cast<int>(x), static_cast<int>(y), index);
}

BYTE CxImage::GetNearestIndex(RGBQUAD colour) const {
  return store_->valid() && store_->bpp <= 8 ? store_->nearest_index(colour) : 0;
}

// Gives 0xAARRGGBB values, top row first. For example, stored bytes 10, 20, 30 become 0xFF1E140A,
// and alpha is 0xFF unless an alpha plane exists.
std::vector<std::uint32_t> CxImage::ArgbPixels() const {
  Picture_Store const& s = *store_;
  std::vector<std::uint32_t> out;
  if (!s.valid()) return out;
  const auto w = static_cast<std::size_t>(s.width);
  out.resize(w * static_cast<std::size_t>(s.height));
  std::uint32_t* dst = out.data();
  // The store counts rows from the bottom.
  for (int y = s.height - 1; y >= 0; --y, dst += w) {
    BYTE const* row = s.row(y);
    if (s.bpp == 24) {
      for (std::size_t x = 0; x < w; ++x, row += 3)
        dst[x] =
            0xFF000000u | (std::uint32_t{row[2]} << 16) | (std::uint32_t{row[1]} << 8) | row[0];
    } else {
      for (std::size_t x = 0; x < w; ++x) {
        const RGBQUAD c = s.palette()[s.index_at(static_cast<int>(x), y)];
        dst[x] = 0xFF000000u | (std::uint32_t{c.rgbRed} << 16) | (std::uint32_t{c.rgbGreen} << 8) |
                 c.rgbBlue;
      }
    }
    if (!s.alpha.empty()) {
      // The alpha plane uses the same bottom-up row numbers as the pixels, with width bytes per
      // row and no padding.
      BYTE const* alpha = s.alpha.data() + static_cast<std::size_t>(y) * w;
      for (std::size_t x = 0; x < w; ++x)
        dst[x] = (dst[x] & 0xFFFFFFu) | (std::uint32_t{alpha[x]} << 24);
    }
  }
  return out;
}

// ---- transparency and alpha ----------------------------------------------------------

long CxImage::GetTransIndex() const {
  return store_->trans_index;
}
void CxImage::SetTransIndex(long index) {
  store_->trans_index = index;
}
RGBQUAD CxImage::GetTransColor() const {
  return store_->trans_color;
}
void CxImage::SetTransColor(RGBQUAD colour) {
  store_->trans_color = colour;
}
bool CxImage::AlphaIsValid() const {
  return !store_->alpha.empty();
}

bool CxImage::AlphaCreate() {
  Picture_Store& s = *store_;
  if (!s.valid()) return false;
  // An existing plane is kept as it is; a new one is fully opaque, one byte per pixel.
  if (!s.alpha.empty()) return true;
  try {
    s.alpha.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height), 255);
  } catch (std::bad_alloc const&) {
    return false;
  }
  return true;
}

void CxImage::AlphaDelete() {
  store_->alpha.clear();
  store_->alpha.shrink_to_fit();
}

void CxImage::AlphaSet(BYTE level) {
  // Does nothing when there is no alpha plane.
  std::fill(store_->alpha.begin(), store_->alpha.end(), level);
}

BYTE CxImage::AlphaGet(long x, long y) const {
  Picture_Store const& s = *store_;
  // Gives 255 when there is no plane or the point is outside.
  if (s.alpha.empty() || !IsInside(x, y)) return 255;
  return s.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                 static_cast<std::size_t>(x)];
}

void CxImage::AlphaSet(long x, long y, BYTE level) {
  Picture_Store& s = *store_;
  if (s.alpha.empty() || !IsInside(x, y)) return;
  s.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
          static_cast<std::size_t>(x)] = level;
}

int CxImage::GetJpegQuality() const {
  return store_->jpeg_quality;
}
void CxImage::SetJpegQuality(int quality) {
  // Clamped to 1..100, so 0 becomes 1 and 150 becomes 100. Decode restores it, and Encode uses it
  // for JPEG.
  store_->jpeg_quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
}
