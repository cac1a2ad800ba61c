// Tone, size and sharpness edits of a picture: brightness and contrast,
// negative, quick shrink, bilinear resample, adaptive threshold, unsharp
// mask, and the device bitmap a picture control shows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "picture/picture_store.h"
#include "platform/gdi/gdi.h"

namespace {

// Luma-weighted grey level with weights 299, 587 and 114 out of 1000; adding 500 before the
// division rounds to the nearest level. Pure red (255, 0, 0) gives (76245 + 500) / 1000 = 76.
BYTE adjust_grey_level(RGBQUAD c) {
  return static_cast<BYTE>((299 * c.rgbRed + 587 * c.rgbGreen + 114 * c.rgbBlue + 500) / 1000);
}

// Values below 0 become 0 and above 255 become 255; the cast then drops any fraction, so callers
// round first (Light adds 0.5 and floors, UnsharpMask rounds).
BYTE adjust_clamp(double v) {
  return static_cast<BYTE>(std::clamp(v, 0.0, 255.0));
}

// An 8-bit picture whose colour table is the identity grey ramp: its indices
// are its grey levels.
bool adjust_is_grey_ramp(Picture_Store const& p) {
  if (p.bpp != 8) return false;
  for (int i = 0; i < 256; ++i) {
    RGBQUAD const c = p.palette()[i];
    if (c.rgbRed != i || c.rgbGreen != i || c.rgbBlue != i) return false;
  }
  return true;
}

// Whether every colour of the table is a grey (the depth a new picture of
// this one keeps).
bool adjust_is_grey(Picture_Store const& p) {
  int const n = p.palette_entries();
  // A picture with no colour table, such as a 24-bit one, counts as not grey, so splits and resize
  // targets give it three channels.
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    RGBQUAD const c = p.palette()[i];
    if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue) return false;
  }
  return true;
}

// Applies a value table to the picture's channel values, as the header says.
void adjust_apply_table(Picture_Store& p, std::array<BYTE, 256> const& table) {
  // Three cases: on a grey ramp the index is the level, so pixel bytes are rewritten; on other
  // paletted pictures only the table entries change, so every pixel sharing an entry changes
  // together; on 24-bit pictures each of the three bytes of a pixel goes through the table.
  if (adjust_is_grey_ramp(p)) {
    for (int y = 0; y < p.height; ++y) {
      BYTE* r = p.row(y);
      for (int x = 0; x < p.width; ++x) r[x] = table[r[x]];
    }
  } else if (p.bpp <= 8) {
    for (int i = 0; i < p.palette_entries(); ++i) {
      RGBQUAD& c = p.palette()[i];
      c.rgbRed = table[c.rgbRed];
      c.rgbGreen = table[c.rgbGreen];
      c.rgbBlue = table[c.rgbBlue];
    }
  } else {
    for (int y = 0; y < p.height; ++y) {
      BYTE* r = p.row(y);
      // Only width × 3 bytes of each row are touched, so any row padding is left as it was.
      for (std::size_t i = 0; i < static_cast<std::size_t>(p.width) * 3; ++i) r[i] = table[r[i]];
    }
  }
}

// A new picture of the given size for a resize of `src`: 8-bit grey ramp
// for a grey source, else 24 bits, with the source's attributes.
bool adjust_make_target(Picture_Store const& src, int w, int h, Picture_Store& out) {
  bool const grey = adjust_is_grey(src);
  // The size check comes before allocate, so an oversized request fails without allocating.
  if (!Picture_Store::size_allowed(w, h)) return false;
  if (!out.allocate(w, h, grey ? 8 : 24)) return false;
  if (grey)
    for (int i = 0; i < 256; ++i) {
      auto const v = static_cast<BYTE>(i);
      out.palette()[i] = RGBQUAD{v, v, v, 0};
    }
  out.copy_attributes(src);
  // Reset after copy_attributes, so no transparent index the copy brought over applies to the new
  // indices or 24-bit pixels.
  out.trans_index = -1;
  return true;
}

// The source's channel values as planes of floats-free integers: one plane
// of grey levels for a grey source, else blue, green, red.
struct Adjust_Planes {
  int width = 0;
  int height = 0;
  int count = 0;  // 1 or 3
  std::vector<std::vector<int>> plane;
  // Planes are row-major, index y × width + x, with no bounds check: callers keep x in [0, width)
  // and y in [0, height).
  int& at(int c, int x, int y) {
    return plane[static_cast<std::size_t>(c)]
                [static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
  }
};

// Every pixel is read through colour_at, so paletted pictures are expanded through their table
// into plain channel values.
Adjust_Planes adjust_split(Picture_Store const& p) {
  Adjust_Planes s;
  s.width = p.width;
  s.height = p.height;
  bool const grey = adjust_is_grey(p);
  s.count = grey ? 1 : 3;
  std::size_t const n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  s.plane.assign(static_cast<std::size_t>(s.count), std::vector<int>(n));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      RGBQUAD const c = p.colour_at(x, y);
      if (grey) {
        // Red alone suffices because a grey table entry has equal channels.
        s.at(0, x, y) = c.rgbRed;
      } else {
        // Blue, green, red: the byte order adjust_store_pixel writes into a 24-bit row.
        s.at(0, x, y) = c.rgbBlue;
        s.at(1, x, y) = c.rgbGreen;
        s.at(2, x, y) = c.rgbRed;
      }
    }
  return s;
}

// Values must already lie in 0..255; both callers produce averages or interpolations of such
// values.
void adjust_store_pixel(Picture_Store& out, int x, int y, int const* v, int count) {
  if (count == 1) {
    out.row(y)[x] = static_cast<BYTE>(v[0]);
  } else {
    BYTE* q = out.row(y) + static_cast<std::size_t>(x) * 3;
    q[0] = static_cast<BYTE>(v[0]);
    q[1] = static_cast<BYTE>(v[1]);
    q[2] = static_cast<BYTE>(v[2]);
  }
}

// Puts `out` in place of the picture (or into `target` when given).
void adjust_commit(Picture_Store& self, Picture_Store&& out, CxImage* target) {
  // With a target the result goes into the target's store and this picture is untouched; otherwise
  // this picture is replaced but keeps its own frames.
  if (target != nullptr) {
    Picture_Codec_Access::store(*target) = std::move(out);
  } else {
    out.frames = std::move(self.frames);
    self = std::move(out);
  }
}

}  // namespace

bool CxImage::Light(long brightness, long contrast) {
  Picture_Store& p = *store_;
  if (!p.valid() || brightness < -255 || brightness > 255 || contrast < -100 || contrast > 100)
    return false;
  std::array<BYTE, 256> table{};
  // Level v maps to floor((v − 128) × (100 + contrast) / 100 + 128 + brightness + 0.5), clamped.
  // With contrast 50 and brightness 10, v = 200 gives 108 + 138 = 246 and v = 0 gives −54, clamped
  // to 0; contrast −100 maps every level to 128 + brightness.
  for (int v = 0; v < 256; ++v)
    table[static_cast<std::size_t>(v)] = adjust_clamp(
        std::floor((v - 128) * (100.0 + static_cast<double>(contrast)) / 100.0 + 128.0 +
                   static_cast<double>(brightness) + 0.5));
  adjust_apply_table(p, table);
  return true;
}

bool CxImage::Negative() {
  Picture_Store& p = *store_;
  if (!p.valid()) return false;
  std::array<BYTE, 256> table{};
  // Each level maps to 255 − v, so applying Negative twice restores the picture.
  for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = static_cast<BYTE>(255 - v);
  adjust_apply_table(p, table);
  return true;
}

bool CxImage::QIShrink(long new_width, long new_height, CxImage* out) {
  Picture_Store& p = *store_;
  // Only shrinking: each new size must lie between 1 and the current size, both ends included.
  if (!p.valid() || new_width < 1 || new_height < 1 || new_width > p.width ||
      new_height > p.height)
    return false;
  int const nw = static_cast<int>(new_width), nh = static_cast<int>(new_height);
  Picture_Store res;
  if (!adjust_make_target(p, nw, nh, res)) return false;
  Adjust_Planes src = adjust_split(p);
  std::vector<long long> sum(static_cast<std::size_t>(src.count));
  for (int y = 0; y < nh; ++y) {
    // Output row y averages source rows [y·H/nh, (y+1)·H/nh). With H = 10 and nh = 3 the bands are
    // [0,3), [3,6), [6,10); because nh ≤ H every band holds at least one row, so n below is never
    // zero.
    int const y0 = static_cast<int>(static_cast<long long>(y) * p.height / nh);
    int const y1 = static_cast<int>(static_cast<long long>(y + 1) * p.height / nh);
    for (int x = 0; x < nw; ++x) {
      int const x0 = static_cast<int>(static_cast<long long>(x) * p.width / nw);
      int const x1 = static_cast<int>(static_cast<long long>(x + 1) * p.width / nw);
      std::fill(sum.begin(), sum.end(), 0);
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < src.count; ++c) sum[static_cast<std::size_t>(c)] += src.at(c, sx, sy);
      long long const n = static_cast<long long>(x1 - x0) * (y1 - y0);
      int v[3] = {0, 0, 0};
      for (int c = 0; c < src.count; ++c)
        v[c] = static_cast<int>((sum[static_cast<std::size_t>(c)] + n / 2) / n);
      adjust_store_pixel(res, x, y, v, src.count);
    }
  }
  adjust_commit(p, std::move(res), out);
  return true;
}

bool CxImage::Resample2(long new_width, long new_height, int, int, CxImage* out) {
  Picture_Store& p = *store_;
  // Unlike QIShrink this both enlarges and reduces; the two unnamed int arguments are ignored.
  if (!p.valid() || new_width < 1 || new_height < 1) return false;
  if (!Picture_Store::size_allowed(new_width, new_height)) return false;
  int const nw = static_cast<int>(new_width), nh = static_cast<int>(new_height);
  Picture_Store res;
  if (!adjust_make_target(p, nw, nh, res)) return false;
  Adjust_Planes src = adjust_split(p);
  // Column positions and weights are the same for every row.
  std::vector<int> cx0(static_cast<std::size_t>(nw)), cx1(static_cast<std::size_t>(nw));
  std::vector<double> fx(static_cast<std::size_t>(nw));
  for (int x = 0; x < nw; ++x) {
    // Output pixel centres map back to source positions, clamped to the picture. With width 4
    // resampled to 8: x = 1 gives 0.25 (columns 0 and 1, weight 0.25), x = 7 gives 3.25, clamped
    // to 3.
    double const s = std::clamp((x + 0.5) * p.width / nw - 0.5, 0.0, p.width - 1.0);
    auto const i = static_cast<std::size_t>(x);
    cx0[i] = static_cast<int>(s);
    // The right neighbour is held to the last column, so edge pixels read only their own column.
    cx1[i] = std::min(cx0[i] + 1, p.width - 1);
    fx[i] = s - cx0[i];
  }
  for (int y = 0; y < nh; ++y) {
    double const s = std::clamp((y + 0.5) * p.height / nh - 0.5, 0.0, p.height - 1.0);
    int const y0 = static_cast<int>(s);
    int const y1 = std::min(y0 + 1, p.height - 1);
    double const fy = s - y0;
    for (int x = 0; x < nw; ++x) {
      auto const i = static_cast<std::size_t>(x);
      int v[3] = {0, 0, 0};
      for (int c = 0; c < src.count; ++c) {
        double const top = src.at(c, cx0[i], y0) * (1.0 - fx[i]) + src.at(c, cx1[i], y0) * fx[i];
        double const bottom =
            src.at(c, cx0[i], y1) * (1.0 - fx[i]) + src.at(c, cx1[i], y1) * fx[i];
        // A weighted average of 0..255 values, rounded to nearest, so it stays in range.
        v[c] = static_cast<int>(std::lround(top * (1.0 - fy) + bottom * fy));
      }
      adjust_store_pixel(res, x, y, v, src.count);
    }
  }
  adjust_commit(p, std::move(res), out);
  return true;
}

bool CxImage::AdaptiveThreshold(long method, long box, CxImage*, long bias, float balance) {
  Picture_Store& p = *store_;
  // Only method 0 is accepted; the CxImage* argument is ignored.
  if (!p.valid() || method != 0 || box < 1) return false;
  int const w = p.width, h = p.height;
  std::size_t const n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<BYTE> grey(n);
  long long total = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE const g = adjust_grey_level(p.colour_at(x, y));
      grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          g;
      total += g;
    }
  // Mean grey level of the whole picture, the global half of the threshold blend.
  double const global = static_cast<double>(total) / static_cast<double>(n);
  Picture_Store res;
  // An 8-bit grey ramp of which only levels 0 and 255 end up used.
  if (!res.allocate(w, h, 8)) return false;
  for (int i = 0; i < 256; ++i) {
    auto const v = static_cast<BYTE>(i);
    res.palette()[i] = RGBQUAD{v, v, v, 0};
  }
  res.copy_attributes(p);
  res.trans_index = -1;
  // The box is held to the larger side, so one block at most covers the whole picture.
  int const b = static_cast<int>(std::min<long>(box, std::max(w, h)));
  for (int by = 0; by < h; by += b)
    for (int bx = 0; bx < w; bx += b) {
      // Blocks tile the picture in b × b squares; those on the right and top edges are cut short
      // by ex and ey.
      int const ex = std::min(bx + b, w), ey = std::min(by + b, h);
      long long sum = 0;
      for (int y = by; y < ey; ++y)
        for (int x = bx; x < ex; ++x)
          sum += grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(x)];
      double const local = static_cast<double>(sum) / (static_cast<double>(ex - bx) * (ey - by));
      // balance 1 uses only the global mean, 0 only the block mean. With balance 0.5, global 100,
      // local 140 and bias 5 the threshold is 125; a pixel must be strictly above it to become
      // 255.
      double const threshold = balance * global + (1.0 - balance) * local + static_cast<double>(bias);
      for (int y = by; y < ey; ++y) {
        BYTE* r = res.row(y);
        for (int x = bx; x < ex; ++x)
          r[x] = grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(x)] > threshold
                     ? 255
                     : 0;
      }
    }
  // Alpha moves across before the commit replaces this picture.
  res.alpha = std::move(p.alpha);
  adjust_commit(p, std::move(res), nullptr);
  return true;
}

bool CxImage::UnsharpMask(float radius, float amount, int threshold) {
  Picture_Store& p = *store_;
  // The negated comparison also rejects a NaN radius.
  if (!p.valid() || !(radius > 0.0f) || !std::isfinite(amount)) return false;
  // Grey ramps and 24-bit pictures are worked on in place; any other depth is first converted to
  // 24 bits, and a failed conversion fails the call.
  if (!adjust_is_grey_ramp(p) && p.bpp != 24 && !IncreaseBpp(24)) return false;
  // Kernel half-width is the rounded radius, at least 1, with sigma radius / 2. Radius 2 gives
  // five taps exp(−d²/2), normalised to about 0.054, 0.244, 0.403, 0.244, 0.054.
  int const half = std::max(1, static_cast<int>(std::lround(radius)));
  float const sigma = radius / 2.0f;
  std::vector<float> kernel(static_cast<std::size_t>(2 * half + 1));
  float total = 0.0f;
  for (int d = -half; d <= half; ++d) {
    float const v = std::exp(-static_cast<float>(d * d) / (2.0f * sigma * sigma));
    kernel[static_cast<std::size_t>(d + half)] = v;
    total += v;
  }
  // Weights then sum to 1, so a flat area blurs to itself and gets no change.
  for (float& v : kernel) v /= total;
  int const w = p.width, h = p.height;
  int const channels = p.bpp == 24 ? 3 : 1;
  auto const wn = static_cast<std::size_t>(w);
  std::vector<float> plane(wn * static_cast<std::size_t>(h));
  std::vector<float> rows(plane.size());
  std::vector<float> padded(wn + 2 * static_cast<std::size_t>(half));
  std::vector<float> blurred(wn);
  // Each channel is copied into a float plane, blurred along rows into rows, then down columns one
  // output row at a time; writes go to the picture while both blurs read only these copies, so
  // sharpened pixels never feed later ones.
  for (int c = 0; c < channels; ++c) {
    for (int y = 0; y < h; ++y) {
      BYTE const* r = p.row(y);
      float* o = plane.data() + static_cast<std::size_t>(y) * wn;
      for (int x = 0; x < w; ++x) o[x] = r[static_cast<std::size_t>(x * channels + c)];
    }
    // Rows: each padded with its border pixels repeated.
    for (int y = 0; y < h; ++y) {
      float const* in = plane.data() + static_cast<std::size_t>(y) * wn;
      std::fill(padded.begin(), padded.begin() + half, in[0]);
      std::copy(in, in + w, padded.begin() + half);
      std::fill(padded.begin() + half + w, padded.end(), in[w - 1]);
      float* out = rows.data() + static_cast<std::size_t>(y) * wn;
      for (int x = 0; x < w; ++x) {
        float sum = 0.0f;
        for (int k = 0; k <= 2 * half; ++k)
          sum += kernel[static_cast<std::size_t>(k)] * padded[static_cast<std::size_t>(x + k)];
        out[x] = sum;
      }
    }
    // Columns, a whole row at a time; rows past the border repeat it.
    for (int y = 0; y < h; ++y) {
      std::fill(blurred.begin(), blurred.end(), 0.0f);
      for (int d = -half; d <= half; ++d) {
        int const sy = std::clamp(y + d, 0, h - 1);
        float const k = kernel[static_cast<std::size_t>(d + half)];
        float const* in = rows.data() + static_cast<std::size_t>(sy) * wn;
        for (int x = 0; x < w; ++x) blurred[static_cast<std::size_t>(x)] += k * in[x];
      }
      BYTE* r = p.row(y);
      float const* v = plane.data() + static_cast<std::size_t>(y) * wn;
      for (int x = 0; x < w; ++x) {
        float const diff = v[x] - blurred[static_cast<std::size_t>(x)];
        // Differences smaller than threshold leave the pixel as it was; a threshold of 0 or less
        // sharpens every pixel.
        if (std::fabs(diff) < static_cast<float>(threshold)) continue;
        r[static_cast<std::size_t>(x * channels + c)] =
            adjust_clamp(std::round(static_cast<double>(v[x] + amount * diff)));
      }
    }
  }
  return true;
}

// The DC argument is ignored; the section is made with no DC.
HBITMAP CxImage::MakeBitmap(HDC) const {
  Picture_Store const& p = *store_;
  if (!p.valid()) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = p.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // On failure whatever CreateDIBSection returned goes back without any pixels written; otherwise
  // the caller owns the bitmap and releases it with DeleteObject.
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  auto* out = static_cast<BYTE*>(bits);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      RGBQUAD const c = p.colour_at(x, y);
      // 32-bit rows need no padding, so pixel (x, y) starts at (y × width + x) × 4.
      BYTE* q = out + (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                       static_cast<std::size_t>(x)) *
                          4;
      q[0] = c.rgbBlue;
      q[1] = c.rgbGreen;
      q[2] = c.rgbRed;
      // The fourth byte is set to 0; alpha is not carried into the bitmap.
      q[3] = 0;
    }
  return bitmap;
}
