// Edits of a picture: lines, quarter turns and free rotation, mirror and
// flip, grey levels, dithering to black and white, and drawing into a DC.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

#include "picture/picture_store.h"
#include "platform/gdi/gdi.h"

namespace {

BYTE grey_of(RGBQUAD c) {
  return static_cast<BYTE>((299 * c.rgbRed + 587 * c.rgbGreen + 114 * c.rgbBlue + 500) / 1000);
}

// A new store of the given size and depth with the source's colour table,
// resolution and transparency.
bool like(Picture_Store const& src, int w, int h, int bpp, Picture_Store& out) {
  if (!out.allocate(w, h, bpp)) return false;
  if (bpp <= 8 && bpp == src.bpp)
    std::memcpy(out.palette(), src.palette(), static_cast<std::size_t>(src.palette_entries()) * 4);
  out.copy_attributes(src);
  return true;
}

// Moves every pixel (and alpha) through `map(x, y) -> (nx, ny)` into a
// picture of size w × h.
template <typename Map>
bool remap(Picture_Store& p, int w, int h, Map map) {
  Picture_Store out;
  if (!like(p, w, h, p.bpp, out)) return false;
  bool const alpha = !p.alpha.empty();
  if (alpha) out.alpha.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 255);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      auto const [nx, ny] = map(x, y);
      if (p.bpp <= 8)
        out.set_index(nx, ny, p.index_at(x, y));
      else
        std::memcpy(out.row(ny) + 3 * static_cast<std::size_t>(nx),
                    p.row(y) + 3 * static_cast<std::size_t>(x), 3);
      if (alpha)
        out.alpha[static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) +
                  static_cast<std::size_t>(nx)] =
            p.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                    static_cast<std::size_t>(x)];
    }
  out.frames = std::move(p.frames);
  p = std::move(out);
  return true;
}

struct Pixel_Pos {
  int x;
  int y;
};

// Error diffusion kernels: weights right of the pixel on its row, then the
// rows below, each centred on the pixel.
struct Diffusion {
  int divisor;
  int rows;                        // rows that receive error, this one included
  int half;                        // columns on each side
  std::array<int, 3 * 7> weights;  // rows × (2 · half + 1)
};

constexpr Diffusion kFloydSteinberg{16, 2, 1, {0, 0, 7, 3, 5, 1}};
constexpr Diffusion kBurkes{32, 2, 2, {0, 0, 0, 8, 4, 2, 4, 8, 4, 2}};
constexpr Diffusion kStucki{42, 3, 2, {0, 0, 0, 8, 4, 2, 4, 8, 4, 2, 1, 2, 4, 2, 1}};
constexpr Diffusion kJarvis{48, 3, 2, {0, 0, 0, 7, 5, 3, 5, 7, 5, 3, 1, 3, 5, 3, 1}};
constexpr Diffusion kSierra{32, 3, 2, {0, 0, 0, 5, 3, 2, 4, 5, 4, 2, 0, 2, 3, 2, 0}};

struct Tap {
  int dx, dy, weight;
};

// Spreads each pixel's error over its taps (weights out of `divisor`),
// from the top row down, left to right.
void diffuse_taps(std::vector<int>& grey, int w, int h, std::vector<Tap> const& taps, int divisor,
                  std::vector<BYTE>& bits) {
  // Weights in 16-bit fixed point: a multiply and a shift instead of a division.
  std::vector<Tap> fixed = taps;
  for (Tap& t : fixed) t.weight = t.weight * 65536 / divisor;
  for (int y = 0; y < h; ++y) {
    int* row = grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    BYTE* out = bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      int const v = row[x];
      int const on = v >= 128 ? 255 : 0;
      out[x] = on != 0;
      int const err = v - on;
      if (err == 0) continue;
      // Each share is cut toward zero and the last tap takes what is left,
      // so the whole error goes on whatever its sign. Shifting a negative
      // share rounded it down: the -1 of a pixel just under white went on
      // as -1 to every neighbour, never faded, and met its like in black
      // dots, a stray line of them across a white ground, with every grey a
      // little darker than it was.
      int given = 0;
      for (std::size_t i = 0; i < fixed.size(); ++i) {
        Tap const& t = fixed[i];
        int const product = err * t.weight;
        int const share = i + 1 == fixed.size() ? err - given
                          : product >= 0        ? product >> 16
                                                : -(-product >> 16);
        given += share;
        int const nx = x + t.dx, ny = y + t.dy;
        if (nx < 0 || nx >= w || ny >= h) continue;
        row[static_cast<std::ptrdiff_t>(t.dy) * w + nx] += share;
      }
    }
  }
}

void diffuse(std::vector<int>& grey, int w, int h, Diffusion const& k, std::vector<BYTE>& bits) {
  int const span = 2 * k.half + 1;
  std::vector<Tap> taps;
  for (int r = 0; r < k.rows; ++r)
    for (int c = -k.half; c <= k.half; ++c)
      if (int const wgt = k.weights[static_cast<std::size_t>(r * span + c + k.half)]; wgt != 0)
        taps.push_back(Tap{c, r, wgt});
  diffuse_taps(grey, w, h, taps, k.divisor, bits);
}

// Stevenson-Arce works on every other column of the next three rows.
void stevenson_arce(std::vector<int>& grey, int w, int h, std::vector<BYTE>& bits) {
  static std::vector<Tap> const kTaps = {{2, 0, 32}, {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30},
                                         {3, 1, 16}, {-2, 2, 12}, {0, 2, 26},  {2, 2, 12},
                                         {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12},  {3, 3, 5}};
  diffuse_taps(grey, w, h, kTaps, 200, bits);
}

// Index of (x, y) in the n × n Bayer matrix (n a power of two), built as
// M(2n) = [4M, 4M + 2; 4M + 3, 4M + 1].
int bayer(int n, int x, int y) {
  int v = 0;
  for (int bit = 1; bit < n; bit <<= 1) {
    bool const bx = (x & bit) != 0, by = (y & bit) != 0;
    v = v * 4 + (by ? (bx ? 1 : 3) : (bx ? 2 : 0));
  }
  return v;
}

}  // namespace

// ---- lines ---------------------------------------------------------------------------

void CxImage::DrawLine(int start_x, int end_x, int start_y, int end_y, COLORREF colour) {
  Picture_Store& s = *store_;
  if (!s.valid()) return;
  RGBQUAD const c{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
  // Bresenham from start to end, both ends included; y counted from the top.
  // A line that misses the picture, or one absurdly long, draws nothing.
  if (std::max(start_x, end_x) < 0 || std::min(start_x, end_x) >= s.width ||
      std::max(start_y, end_y) < 0 || std::min(start_y, end_y) >= s.height)
    return;
  long long const dx = std::llabs(static_cast<long long>(end_x) - start_x);
  long long const dy = -std::llabs(static_cast<long long>(end_y) - start_y);
  if (dx - dy > (1LL << 26)) return;
  int const sx = start_x < end_x ? 1 : -1;
  int const sy = start_y < end_y ? 1 : -1;
  long long err = dx + dy;
  long x = start_x, y = start_y;
  for (;;) {
    SetPixelColor(x, s.height - 1 - y, c);
    if (x == end_x && y == end_y) break;
    long long const e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// ---- turns and mirrors -------------------------------------------------------------

bool CxImage::RotateLeft() {
  Picture_Store& p = *store_;
  if (!p.valid()) return false;
  int const h = p.height;
  if (!remap(p, p.height, p.width, [h](int x, int y) { return Pixel_Pos{h - 1 - y, x}; }))
    return false;
  std::swap(p.xdpi, p.ydpi);
  p.write_header();
  return true;
}

bool CxImage::RotateRight() {
  Picture_Store& p = *store_;
  if (!p.valid()) return false;
  int const w = p.width;
  if (!remap(p, p.height, p.width, [w](int x, int y) { return Pixel_Pos{y, w - 1 - x}; }))
    return false;
  std::swap(p.xdpi, p.ydpi);
  p.write_header();
  return true;
}

bool CxImage::Rotate180() {
  Picture_Store& p = *store_;
  if (!p.valid()) return false;
  int const w = p.width, h = p.height;
  return remap(p, w, h, [w, h](int x, int y) { return Pixel_Pos{w - 1 - x, h - 1 - y}; });
}

bool CxImage::Mirror() {
  Picture_Store& p = *store_;
  if (!p.valid()) return false;
  int const w = p.width;
  return remap(p, p.width, p.height, [w](int x, int y) { return Pixel_Pos{w - 1 - x, y}; });
}

bool CxImage::Flip() {
  Picture_Store& p = *store_;
  if (!p.valid()) return false;
  int const h = p.height;
  return remap(p, p.width, p.height, [h](int x, int y) { return Pixel_Pos{x, h - 1 - y}; });
}

bool CxImage::Rotate2(float degrees, CxImage* out, int interpolation, int, const RGBQUAD* fill,
                      bool optimise_right_angles, bool keep_size) {
  Picture_Store const& src = *store_;
  if (!src.valid() || !std::isfinite(degrees)) return false;
  CxImage& target = out != nullptr ? *out : *this;
  if (out != nullptr) *out = *this;
  double turns = std::fmod(static_cast<double>(degrees), 360.0);
  if (turns < 0) turns += 360.0;
  if (optimise_right_angles && !keep_size) {
    if (std::fabs(turns) < 1e-9 || std::fabs(turns - 360.0) < 1e-9) return true;
    if (std::fabs(turns - 90.0) < 1e-9) return target.RotateLeft();
    if (std::fabs(turns - 180.0) < 1e-9) return target.Rotate180();
    if (std::fabs(turns - 270.0) < 1e-9) return target.RotateRight();
  }
  Picture_Store& p = *target.store_;
  double const a = turns * std::numbers::pi / 180.0;
  double const ca = std::cos(a), sa = std::sin(a);
  int w = p.width, h = p.height;
  if (!keep_size) {
    double const nw = std::fabs(p.width * ca) + std::fabs(p.height * sa);
    double const nh = std::fabs(p.width * sa) + std::fabs(p.height * ca);
    w = std::max(1, static_cast<int>(std::ceil(nw - 1e-6)));
    h = std::max(1, static_cast<int>(std::ceil(nh - 1e-6)));
  }
  Picture_Store res;
  if (!like(p, w, h, 24, res)) return false;
  RGBQUAD const background = fill != nullptr ? *fill : RGBQUAD{255, 255, 255, 0};
  bool const alpha = !p.alpha.empty();
  res.alpha.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 255);
  bool any_outside = false;
  double const scx = (p.width - 1) / 2.0, scy = (p.height - 1) / 2.0;
  double const dcx = (w - 1) / 2.0, dcy = (h - 1) / 2.0;
  auto sample = [&](int sx, int sy, int channel) -> double {
    if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height)
      return channel == 3 ? 0.0 : (&background.rgbBlue)[channel];
    if (channel == 3)
      return alpha ? p.alpha[static_cast<std::size_t>(sy) * static_cast<std::size_t>(p.width) +
                             static_cast<std::size_t>(sx)]
                   : 255.0;
    RGBQUAD const c = p.colour_at(sx, sy);
    return (&c.rgbBlue)[channel];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Counter-clockwise on screen: y grows upwards in these coordinates.
      double const dx = x - dcx, dy = y - dcy;
      double const fx = dx * ca + dy * sa + scx;
      double const fy = -dx * sa + dy * ca + scy;
      double v[4];
      if (interpolation >= 2) {
        int const x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        double const tx = fx - x0, ty = fy - y0;
        for (int ch = 0; ch < 4; ++ch)
          v[ch] = (sample(x0, y0, ch) * (1 - tx) + sample(x0 + 1, y0, ch) * tx) * (1 - ty) +
                  (sample(x0, y0 + 1, ch) * (1 - tx) + sample(x0 + 1, y0 + 1, ch) * tx) * ty;
      } else {
        int const nx = static_cast<int>(std::lround(fx)), ny = static_cast<int>(std::lround(fy));
        for (int ch = 0; ch < 4; ++ch) v[ch] = sample(nx, ny, ch);
      }
      auto byte = [](double d) { return static_cast<BYTE>(std::clamp(d + 0.5, 0.0, 255.0)); };
      res.set_colour(x, y, RGBQUAD{byte(v[0]), byte(v[1]), byte(v[2]), 0});
      BYTE const av = byte(v[3]);
      res.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                static_cast<std::size_t>(x)] = av;
      any_outside = any_outside || av != 255;
    }
  if (!any_outside && !alpha) res.alpha.clear();
  res.trans_index = -1;
  res.frames = std::move(p.frames);
  p = std::move(res);
  return true;
}

// ---- grey levels and black and white -------------------------------------------------

bool CxImage::GrayScale() {
  Picture_Store& p = *store_;
  if (!p.valid()) return false;
  Picture_Store out;
  if (!like(p, p.width, p.height, 8, out)) return false;
  for (int i = 0; i < 256; ++i) {
    auto const v = static_cast<BYTE>(i);
    out.palette()[i] = RGBQUAD{v, v, v, 0};
  }
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) out.set_index(x, y, grey_of(p.colour_at(x, y)));
  out.alpha = std::move(p.alpha);
  out.trans_index = -1;
  out.frames = std::move(p.frames);
  p = std::move(out);
  return true;
}

bool CxImage::Dither(long method) {
  Picture_Store& p = *store_;
  if (!p.valid() || method < 0 || method > 7) return false;
  int const w = p.width, h = p.height;
  std::size_t const n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<int> grey(n);
  std::vector<BYTE> bits(n);
  // Error diffusion runs from the top row down.
  for (int y = 0; y < h; ++y) {
    int* g = grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    int const src = h - 1 - y;
    if (p.bpp == 24) {
      BYTE const* q = p.row(src);
      for (int x = 0; x < w; ++x, q += 3) g[x] = grey_of(RGBQUAD{q[0], q[1], q[2], 0});
    } else {
      for (int x = 0; x < w; ++x) g[x] = grey_of(p.colour_at(x, src));
    }
  }
  switch (method) {
    case 0:
      diffuse(grey, w, h, kFloydSteinberg, bits);
      break;
    case 2:
      diffuse(grey, w, h, kBurkes, bits);
      break;
    case 3:
      diffuse(grey, w, h, kStucki, bits);
      break;
    case 4:
      diffuse(grey, w, h, kJarvis, bits);
      break;
    case 5:
      diffuse(grey, w, h, kSierra, bits);
      break;
    case 6:
      stevenson_arce(grey, w, h, bits);
      break;
    default: {
      int const size = method == 1 ? 4 : 8;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          std::size_t const k = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x);
          int const threshold = (bayer(size, x % size, y % size) * 2 + 1) * 255 / (2 * size * size);
          bits[k] = grey[k] > threshold;
        }
    }
  }
  Picture_Store out;
  if (!like(p, w, h, 1, out)) return false;
  out.palette()[0] = RGBQUAD{0, 0, 0, 0};
  out.palette()[1] = RGBQUAD{255, 255, 255, 0};
  for (int y = 0; y < h; ++y) {
    BYTE* o = out.row(h - 1 - y);
    BYTE const* b = bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x)
      if (b[x] != 0) o[x >> 3] = static_cast<BYTE>(o[x >> 3] | (0x80 >> (x & 7)));
  }
  out.alpha = std::move(p.alpha);
  out.trans_index = -1;
  out.frames = std::move(p.frames);
  p = std::move(out);
  return true;
}

bool CxImage::IncreaseBpp(DWORD bpp) {
  Picture_Store& p = *store_;
  if (!p.valid() || bpp != 24) return false;
  if (p.bpp == 24) return true;
  Picture_Store out;
  if (!like(p, p.width, p.height, 24, out)) return false;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) out.set_colour(x, y, p.colour_at(x, y));
  out.alpha = std::move(p.alpha);
  out.trans_index = -1;
  out.frames = std::move(p.frames);
  p = std::move(out);
  return true;
}

// ---- output to a device context -------------------------------------------------------

namespace {

bool draw_fits_int(std::int64_t origin, std::int64_t extent) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return origin >= lo && origin <= hi && extent >= -hi && extent <= hi && origin + extent >= lo &&
         origin + extent <= hi;
}

// Destination pixels [first, last) of an extent drawn from `origin` that
// land on [0, limit); pixel i lies at origin + i, or at origin - 1 - i for a
// negative extent (a mirrored drawing).
void draw_visible_span(std::int64_t origin, std::int64_t extent, std::int64_t limit,
                       std::int64_t& first, std::int64_t& last) {
  std::int64_t const size = extent < 0 ? -extent : extent;
  if (extent > 0) {
    first = std::max<std::int64_t>(0, -origin);
    last = std::min<std::int64_t>(size, limit - origin);
  } else {
    first = std::max<std::int64_t>(0, origin - limit);
    last = std::min<std::int64_t>(size, origin);
  }
}

// The source pixel of destination pixel i, by the rule StretchBlt follows:
// its centre mapped back and rounded down.
std::int64_t draw_source_of(std::int64_t i, std::int64_t size, std::int64_t source_size) {
  return (2 * i + 1) * source_size / (2 * size);
}

// A destination beyond 32-bit coordinates (a picture zoomed far in), or a
// picture of fewer than 8 bits a pixel, which no DIB section of the surface
// holds (monochrome files, dithered pictures): only the part on the surface
// is made, pixel by pixel as the stretch would make it, and copied there
// unstretched.
long draw_clipped(HDC dc, Picture_Store const& p, std::int64_t x, std::int64_t y, std::int64_t cx,
                  std::int64_t cy) {
  std::int64_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  draw_visible_span(x, cx, GetDeviceCaps(dc, HORZRES), i0, i1);
  draw_visible_span(y, cy, GetDeviceCaps(dc, VERTRES), j0, j1);
  if (i0 >= i1 || j0 >= j1) return 1;  // nothing of it shows
  int const w = static_cast<int>(i1 - i0);
  int const h = static_cast<int>(j1 - j0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, 0, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return 0;
  }
  // The pixels of the copy in surface order, each the one the stretch puts there.
  std::int64_t const left = cx > 0 ? x + i0 : x - i1;
  std::int64_t const top = cy > 0 ? y + j0 : y - j1;
  auto index_at = [](std::int64_t origin, std::int64_t extent, std::int64_t at) {
    return extent > 0 ? at - origin : origin - 1 - at;
  };
  std::size_t const stride = Picture_Store::row_bytes(w, 24);
  std::int64_t const size_x = cx < 0 ? -cx : cx, size_y = cy < 0 ? -cy : cy;
  for (int row = 0; row < h; ++row) {
    std::int64_t const from_top = draw_source_of(index_at(y, cy, top + row), size_y, p.height);
    BYTE* out = static_cast<BYTE*>(bits) + static_cast<std::size_t>(row) * stride;
    for (int col = 0; col < w; ++col) {
      std::int64_t const sx = draw_source_of(index_at(x, cx, left + col), size_x, p.width);
      RGBQUAD const c =
          p.colour_at(static_cast<int>(sx), p.height - 1 - static_cast<int>(from_top));
      out[3 * col] = c.rgbBlue;
      out[3 * col + 1] = c.rgbGreen;
      out[3 * col + 2] = c.rgbRed;
    }
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BOOL const ok =
      BitBlt(dc, static_cast<int>(left), static_cast<int>(top), w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
  return ok ? 1 : 0;
}

}  // namespace

long CxImage::Draw(HDC dc, const RECT& rect, const RECT*, bool) const {
  // The extent of an extreme rectangle needs more than 32 bits.
  return Draw2(dc, rect.left, rect.top, std::int64_t{rect.right} - rect.left,
               std::int64_t{rect.bottom} - rect.top);
}

long CxImage::Draw2(HDC dc, const RECT& rect) const {
  return Draw(dc, rect, nullptr, false);
}

long CxImage::Draw2(HDC dc, long x, long y, long cx, long cy) const {
  Picture_Store const& p = *store_;
  if (dc == nullptr || !p.valid() || cx == 0 || cy == 0) return 0;
  if (!draw_fits_int(x, cx) || !draw_fits_int(y, cy) || p.bpp < 8)
    return draw_clipped(dc, p, x, y, cx, cy);
  // The pixels go through a DIB section of the same layout.
  std::vector<BYTE> info_block(Picture_Store::kHeaderSize + 256 * 4, 0);
  std::memcpy(info_block.data(), p.dib.data(),
              Picture_Store::kHeaderSize + static_cast<std::size_t>(p.palette_entries()) * 4);
  auto* info = reinterpret_cast<BITMAPINFO*>(info_block.data());
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, info, 0, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return 0;
  }
  std::memcpy(bits, p.bits(), p.stride() * static_cast<std::size_t>(p.height));
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BOOL const ok = StretchBlt(dc, static_cast<int>(x), static_cast<int>(y), static_cast<int>(cx),
                             static_cast<int>(cy), mem, 0, 0, p.width, p.height, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
  return ok ? 1 : 0;
}
