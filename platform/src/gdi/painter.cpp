#include "painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gdi_objects.h"

namespace platform::detail {
namespace {

// On/off run lengths of the styled cosmetic pens, starting with "on".
std::span<const int> DashRuns(int style) {
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return kDash;
    case PS_DOT:
      return kDot;
    case PS_DASHDOT:
      return kDashDot;
    case PS_DASHDOTDOT:
      return kDashDotDot;
    default:
      return {};
  }
}

std::int64_t Key(int x, int y) {
  return (static_cast<std::int64_t>(y) << 32) | static_cast<std::uint32_t>(x);
}

}  // namespace

Painter::Painter(const HDC__& dc) {
  surface_ = TargetSurface(dc);
  if (surface_ == nullptr) return;
  clip_ = surface_->bounds();
  region_ = ClipOf(dc, *surface_);
  rop_ = dc.rop2;
  if (const PenObject* pen = FindPen(dc.pen)) {
    style_ = pen->DrawStyle();
    width_ = pen->DrawWidth();
    pen_pixel_ = surface_->PixelFromColor(pen->color);
  } else {
    style_ = PS_NULL;
  }
  opaque_gaps_ = dc.bk_mode == OPAQUE;
  bk_pixel_ = surface_->PixelFromColor(dc.bk_color);
  if (const BrushObject* brush = FindBrush(dc.brush);
      brush != nullptr && (brush->style == BS_SOLID || brush->style == BS_HATCHED)) {
    brush_ = brush;
    brush_pixel_ = surface_->PixelFromColor(brush->color);
  }
}

bool Painter::PatternOn(std::int64_t index) const {
  const auto runs = DashRuns(style_);
  if (runs.empty()) return true;
  int period = 0;
  for (int r : runs) period += r;
  auto pos = static_cast<int>(index % period);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (pos < runs[k]) return k % 2 == 0;
    pos -= runs[k];
  }
  return true;
}

RECT Painter::StrokeClip() const {
  // Centres of wide strokes just outside the clip still reach into it.
  const int grow = width_ > 1 ? width_ : 0;
  return RECT{clip_.left - grow, clip_.top - grow, clip_.right + grow, clip_.bottom + grow};
}

void Painter::AddPixel(int x, int y, std::int64_t index) {
  const bool on = PatternOn(index);
  if (on || opaque_gaps_) marks_.push_back({x, y, on});
}

void Painter::StrokeLine(POINT a, POINT b) {
  if (!draws() || style_ == PS_NULL) return;
  const std::int64_t base = phase_;
  RasterLine(a, b, StrokeClip(), [&](int x, int y, std::int64_t i) { AddPixel(x, y, base + i); });
  phase_ += LinePixelCount(a, b);
}

bool Painter::DrawPlainLine(POINT a, POINT b) {
  if (!draws() || style_ != PS_SOLID || width_ != 1 || !marks_.empty()) return false;
  RasterLine(a, b, clip_, [&](int x, int y, std::int64_t) {
    if (ClipAllows(region_, x, y)) surface_->Apply(x, y, pen_pixel_, rop_);
  });
  return true;
}

void Painter::StrokePolyline(std::span<const POINT> points, bool closed) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) StrokeLine(points[i], points[i + 1]);
  if (closed && points.size() > 1) StrokeLine(points.back(), points.front());
}

void Painter::StrokeRing(const RECT& box, bool partial, double start_angle, double sweep,
                         bool clockwise) {
  if (!draws() || style_ == PS_NULL) return;
  const EllipseGeometry e = EllipseOf(box);
  const double cx = e.cx, cy = e.cy;
  constexpr double kTurn = 2 * std::numbers::pi;
  struct RingPixel {
    int x, y;
    double offset;  // angle travelled from the start, in the drawing direction
  };
  std::vector<RingPixel> ring;
  const bool need_angle = partial || !DashRuns(style_).empty();
  auto take = [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      double offset = 0;
      if (need_angle) {
        const double angle = std::atan2(cy - y, x - cx);  // counter-clockwise on screen
        offset = std::fmod(clockwise ? start_angle - angle : angle - start_angle, kTurn);
        if (offset < 0) offset += kTurn;
        if (partial && offset > sweep + 1e-12) continue;
      }
      ring.push_back({x, y, offset});
    }
  };
  EllipseSpans(box, StrokeClip(), take, [](int, int, int) {});
  if (!DashRuns(style_).empty())
    std::stable_sort(ring.begin(), ring.end(),
                     [](const RingPixel& l, const RingPixel& r) { return l.offset < r.offset; });
  std::int64_t index = phase_;
  for (const RingPixel& p : ring) AddPixel(p.x, p.y, index++);
  phase_ = index;
}

std::vector<Painter::Mark> Painter::WideMarks() const {
  // Each centre stamps a disc of the pen's width, one span per row; the
  // spans are merged so every covered pixel is painted once.
  const int w = width_;
  const int lo = -((w - 1) / 2), hi = w / 2, c = (w % 2 == 0) ? 1 : 0;
  std::vector<std::pair<int, int>> disc_rows;  // dx range for dy = lo, lo + 1, ...
  for (int dy = lo; dy <= hi; ++dy) {
    int first = hi + 1, last = lo - 1;
    for (int dx = lo; dx <= hi; ++dx)
      if ((2 * dx - c) * (2 * dx - c) + (2 * dy - c) * (2 * dy - c) <= w * w) {
        first = std::min(first, dx);
        last = std::max(last, dx);
      }
    disc_rows.emplace_back(first, last);
  }
  std::vector<Span> spans;
  for (const Mark& m : marks_) {
    if (!m.on) continue;
    for (int k = 0; k < static_cast<int>(disc_rows.size()); ++k) {
      const int y = m.y + lo + k;
      const int x0 = std::max(m.x + disc_rows[k].first, clip_.left);
      const int x1 = std::min(m.x + disc_rows[k].second + 1, clip_.right);
      if (y >= clip_.top && y < clip_.bottom && x0 < x1) spans.push_back({y, x0, x1});
    }
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  std::vector<Mark> out;
  for (std::size_t i = 0; i < spans.size();) {
    const int y = spans[i].y;
    int x0 = spans[i].x0, x1 = spans[i].x1;
    for (++i; i < spans.size() && spans[i].y == y && spans[i].x0 <= x1; ++i)
      x1 = std::max(x1, spans[i].x1);
    for (int x = x0; x < x1; ++x) out.push_back({x, y, true});
  }
  return out;
}

void Painter::Commit(std::span<const Span> fill) {
  if (!draws()) return;
  std::vector<Mark> wide;
  const std::vector<Mark>& marks = width_ > 1 ? (wide = WideMarks()) : marks_;
  if (brush_ != nullptr && !fill.empty()) {
    std::vector<std::int64_t> outline;
    outline.reserve(marks.size());
    for (const Mark& m : marks) outline.push_back(Key(m.x, m.y));
    std::sort(outline.begin(), outline.end());
    // A solid copy with no clip region: whole runs, each pixel as Apply sets it.
    const bool plain_fill = region_ == nullptr && brush_->style == BS_SOLID && rop_ == R2_COPYPEN;
    for (const Span& s : fill) {
      if (s.y < clip_.top || s.y >= clip_.bottom) continue;
      const int x0 = std::max(s.x0, clip_.left), x1 = std::min(s.x1, clip_.right);
      auto it = std::lower_bound(outline.begin(), outline.end(), Key(x0, s.y));
      if (plain_fill) {
        // The runs between the outline's pixels on this row, whole.
        for (int x = x0; x < x1;) {
          while (it != outline.end() && *it < Key(x, s.y)) ++it;
          const bool marked = it != outline.end() && *it < Key(x1, s.y);
          const int stop = marked ? static_cast<int>(static_cast<std::uint32_t>(*it)) : x1;
          surface_->CopyPenRun(s.y, x, stop, brush_pixel_);
          x = stop + 1;
        }
        continue;
      }
      for (int x = x0; x < x1; ++x) {
        const std::int64_t k = Key(x, s.y);
        while (it != outline.end() && *it < k) ++it;
        if (it != outline.end() && *it == k) continue;
        if (!ClipAllows(region_, x, s.y)) continue;
        if (brush_->style == BS_SOLID || brush_->HatchOn(x, s.y))
          surface_->Apply(x, s.y, brush_pixel_, rop_);
        else if (opaque_gaps_)
          surface_->Apply(x, s.y, bk_pixel_, rop_);
      }
    }
  }
  for (const Mark& m : marks) {
    if (m.x < clip_.left || m.x >= clip_.right || m.y < clip_.top || m.y >= clip_.bottom) continue;
    if (!ClipAllows(region_, m.x, m.y)) continue;
    surface_->Apply(m.x, m.y, m.on ? pen_pixel_ : bk_pixel_, rop_);
  }
  marks_.clear();
  phase_ = 0;
}

}  // namespace platform::detail
