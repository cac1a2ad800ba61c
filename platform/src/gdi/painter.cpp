#include "painter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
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

bool SamePixel(POINT a, POINT b) {
  return a.x == b.x && a.y == b.y;
}

// Within two pixels both ways: neighbours along a ring's pixels.
bool Near(POINT a, POINT b) {
  return std::abs(std::int64_t{a.x} - b.x) <= 2 && std::abs(std::int64_t{a.y} - b.y) <= 2;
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

void Painter::StrokeLine(POINT a, POINT b) {
  if (!draws() || style_ == PS_NULL) return;
  const std::int64_t n = LinePixelCount(a, b);
  if (n == 0) return;
  // A line sets its pixels from a up to, not including, b.
  if (width_ > 1)
    capsules_.push_back({a, LinePixel(a, b, n - 1)});
  else
    outline_.push_back({a, b, phase_});
  phase_ += n;
}

bool Painter::DrawPlainLine(POINT a, POINT b) {
  if (!draws() || style_ != PS_SOLID || width_ != 1 || !outline_.empty()) return false;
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
  const bool wide = width_ > 1;
  // Dashes and a wide pen's path follow the ring in the drawing direction.
  const bool in_order = wide || !DashRuns(style_).empty();
  const bool need_angle = partial || in_order;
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
  if (in_order)
    std::stable_sort(ring.begin(), ring.end(),
                     [](const RingPixel& l, const RingPixel& r) { return l.offset < r.offset; });
  if (wide) {
    std::vector<POINT> path;
    path.reserve(ring.size());
    for (const RingPixel& p : ring) path.push_back(POINT{p.x, p.y});
    AddRingCapsules(box, path, !partial);
    return;
  }
  const std::size_t first = ring_.size();
  std::int64_t index = phase_;
  for (const RingPixel& p : ring) {
    const bool on = PatternOn(index++);
    if (on || opaque_gaps_) ring_.push_back({p.x, p.y, on});
  }
  phase_ = index;
  Outline run;
  run.first = first;
  run.last = ring_.size();
  run.ring = true;
  outline_.push_back(run);
}

void Painter::AddRingCapsules(const RECT& box, std::span<const POINT> ring, bool closed) {
  if (ring.empty()) return;
  // Chords between every k-th pixel stray from the ring where it bends
  // most by k^2 / 8R (R its least radius of curvature): an eighth of a
  // pixel, or a 256th of the pen's width when that is more.
  const EllipseGeometry e = EllipseOf(box);
  const double big = std::max(e.ha, e.hb), small = std::min(e.ha, e.hb);
  const double bend = big > 0 ? small * small / big : 0;
  const double stray = std::max(0.125, width_ / 256.0);
  const auto k = static_cast<std::size_t>(std::max(1.0, std::floor(std::sqrt(8 * stray * bend))));
  // The pixels left by the clip come in runs of neighbours; each run is a
  // path of its own.
  for (std::size_t i = 0; i < ring.size();) {
    std::size_t j = i + 1;
    while (j < ring.size() && Near(ring[j - 1], ring[j])) ++j;
    POINT from = ring[i];
    for (std::size_t m = i + k; m < j; m += k) {
      capsules_.push_back({from, ring[m]});
      from = ring[m];
    }
    if (!SamePixel(from, ring[j - 1]) || j - i == 1) capsules_.push_back({from, ring[j - 1]});
    i = j;
  }
  if (closed && ring.size() > 1 && Near(ring.back(), ring.front()))
    capsules_.push_back({ring.back(), ring.front()});
}

template <class Fn>
void Painter::ForEachOutlinePixel(Fn&& fn) const {
  const bool solid = DashRuns(style_).empty();
  for (const Outline& o : outline_) {
    if (o.ring) {
      for (std::size_t i = o.first; i < o.last; ++i) fn(ring_[i].x, ring_[i].y, ring_[i].on);
      continue;
    }
    if (solid) {
      RasterLine(o.a, o.b, clip_, [&](int x, int y, std::int64_t) { fn(x, y, true); });
      continue;
    }
    RasterLine(o.a, o.b, clip_, [&](int x, int y, std::int64_t i) {
      const bool on = PatternOn(o.phase + i);
      if (on || opaque_gaps_) fn(x, y, on);
    });
  }
}

RECT Painter::OutlineBox() const {
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  auto take = [&box](LONG x0, LONG y0, LONG x1, LONG y1) {  // inclusive corners
    box = RECT{std::min({box.left, x0, x1}), std::min({box.top, y0, y1}),
               std::max({box.right, x0 + 1, x1 + 1}), std::max({box.bottom, y0 + 1, y1 + 1})};
  };
  for (const Outline& o : outline_) {
    if (!o.ring) {
      take(std::clamp(o.a.x, clip_.left, clip_.right), std::clamp(o.a.y, clip_.top, clip_.bottom),
           std::clamp(o.b.x, clip_.left, clip_.right), std::clamp(o.b.y, clip_.top, clip_.bottom));
      continue;
    }
    for (std::size_t i = o.first; i < o.last; ++i)
      take(ring_[i].x, ring_[i].y, ring_[i].x, ring_[i].y);
  }
  RECT within{};
  return IntersectRect(box, clip_, &within) ? within : RECT{};
}

bool Painter::PassesOften() const {
  // More pixels than a sixteenth of the box the outline lies in: marking
  // them in a bit mask first and writing its runs, each pixel once, is the
  // cheaper way.
  const RECT box = OutlineBox();
  const std::int64_t area = std::int64_t{box.right - box.left} * (box.bottom - box.top);
  std::int64_t pixels = 0;
  for (const Outline& o : outline_) {
    pixels += o.ring ? static_cast<std::int64_t>(o.last - o.first) : LinePixelCount(o.a, o.b);
    if (pixels > area / 16) return true;
  }
  return false;
}

std::vector<Span> Painter::WideOutline() const {
  std::vector<Span> spans;
  WideStrokeSpans(capsules_, width_, clip_, [&](int y, int x0, int x1) {
    spans.push_back({y, x0, x1});
  });
  return spans;
}

namespace {

// Where the fill reaches within the clip; empty for none.
RECT FillBox(std::span<const Span> fill, const RECT& clip) {
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const Span& s : fill) {
    if (s.y < clip.top || s.y >= clip.bottom) continue;
    const int x0 = std::max<int>(s.x0, clip.left), x1 = std::min<int>(s.x1, clip.right);
    if (x0 >= x1) continue;
    box = RECT{std::min(box.left, x0), std::min(box.top, s.y), std::max(box.right, x1),
               std::max(box.bottom, s.y + 1)};
  }
  return box.left < box.right ? box : RECT{};
}

RECT Union(const RECT& a, const RECT& b) {
  if (a.left >= a.right) return b;
  if (b.left >= b.right) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

void Painter::Fill(std::span<const Span> fill, const OutlineMask& outline) {
  // A solid copy with no clip region: whole runs, each pixel as Apply sets it.
  const bool plain_fill = region_ == nullptr && brush_->style == BS_SOLID && rop_ == R2_COPYPEN;
  for (const Span& s : fill) {
    if (s.y < clip_.top || s.y >= clip_.bottom) continue;
    const int x0 = std::max<int>(s.x0, clip_.left);
    const int x1 = std::min<int>(s.x1, clip_.right);
    if (plain_fill) {
      // The runs between the outline's pixels on this row, whole.
      for (int x = x0; x < x1;) {
        const int stop = outline.NextMarked(s.y, x, x1);
        surface_->CopyPenRun(s.y, x, stop, brush_pixel_);
        x = stop + 1;
      }
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      if (outline.Contains(x, s.y) || !ClipAllows(region_, x, s.y)) continue;
      if (brush_->style == BS_SOLID || brush_->HatchOn(x, s.y))
        surface_->Apply(x, s.y, brush_pixel_, rop_);
      else if (opaque_gaps_)
        surface_->Apply(x, s.y, bk_pixel_, rop_);
    }
  }
}

void Painter::Commit(std::span<const Span> fill) {
  if (!draws()) return;
  const RECT fill_box = brush_ != nullptr ? FillBox(fill, clip_) : RECT{};
  const bool filling = fill_box.left < fill_box.right;
  // Whether every pixel the pen writes ends in its colour, whatever the
  // order and however often the outline passes it.
  const bool one_colour = region_ == nullptr && rop_ == R2_COPYPEN &&
                          (width_ > 1 || DashRuns(style_).empty() || !opaque_gaps_);
  if (width_ > 1) {
    const std::vector<Span> wide = WideOutline();
    if (filling) {
      OutlineMask outline(fill_box);
      for (const Span& s : wide) outline.SetRun(s.y, s.x0, s.x1);
      Fill(fill, outline);
    }
    for (const Span& s : wide) {
      if (one_colour) {
        surface_->CopyPenRun(s.y, s.x0, s.x1, pen_pixel_);
        continue;
      }
      for (int x = s.x0; x < s.x1; ++x)
        if (ClipAllows(region_, x, s.y)) surface_->Apply(x, s.y, pen_pixel_, rop_);
    }
  } else if (one_colour && (filling || PassesOften())) {
    OutlineMask outline(Union(OutlineBox(), fill_box));
    ForEachOutlinePixel([&](int x, int y, bool) { outline.Set(x, y); });
    if (filling) Fill(fill, outline);
    outline.ForEachRun([&](int y, int x0, int x1) { surface_->CopyPenRun(y, x0, x1, pen_pixel_); });
  } else {
    if (filling) {
      OutlineMask outline(fill_box);
      ForEachOutlinePixel([&](int x, int y, bool) { outline.Set(x, y); });
      Fill(fill, outline);
    }
    ForEachOutlinePixel([&](int x, int y, bool on) {
      if (ClipAllows(region_, x, y)) surface_->Apply(x, y, on ? pen_pixel_ : bk_pixel_, rop_);
    });
  }
  outline_.clear();
  ring_.clear();
  capsules_.clear();
  phase_ = 0;
}

}  // namespace platform::detail
