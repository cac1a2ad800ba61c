#include "painter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <utility>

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
  if (!Plain()) return false;
  RasterLine(a, b, clip_, [&](int x, int y, std::int64_t) {
    if (ClipAllows(region_, x, y)) surface_->Apply(x, y, pen_pixel_, rop_);
  });
  return true;
}

bool Painter::DrawPlainPolyline(std::span<const POINT> points) {
  if (!Plain()) return false;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) DrawPlainLine(points[i], points[i + 1]);
  return true;
}

void Painter::StrokePolyline(std::span<const POINT> points, bool closed) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) StrokeLine(points[i], points[i + 1]);
  if (closed && points.size() > 1) StrokeLine(points.back(), points.front());
}

namespace {

// Where the run of ring pixels that holds `place` begins.
std::int64_t RunBegin(const std::vector<std::int64_t>& starts, std::int64_t place) {
  return *(std::upper_bound(starts.begin(), starts.end(), place) - 1);
}

// Where the run of ring pixels that begins at `begin` ends.
std::int64_t RunEnd(const std::vector<std::int64_t>& starts, std::int64_t begin,
                    std::int64_t drawn) {
  const auto next = std::upper_bound(starts.begin(), starts.end(), begin);
  return next == starts.end() ? drawn : *next;
}

// fn(x, y, place) for the outline pixels of the ellipse in `box` within
// `clip` that the pen draws over `arc`; `place` along the ring from
// `order`, 0 without one.
template <class Fn>
void ForEachRingPixel(const RECT& box, const ArcSweep& arc, const RECT& clip,
                      const RingOrder* order, Fn&& fn) {
  const EllipseGeometry e = EllipseOf(box);
  // Runs of pixels within the arc, each placed at once.
  auto take = [&](int y, int x0, int x1) {
    if (order == nullptr) {
      for (int x = x0; x < x1; ++x) fn(x, y, 0);
      return;
    }
    order->ForEachPlace(y, x0, x1, [&](int x, std::int64_t place) { fn(x, y, place); });
  };
  EllipseSpans(
      box, clip,
      [&](int y, int x0, int x1) {
        if (!arc.partial) return take(y, x0, x1);
        int run = x0;
        for (int x = x0; x <= x1; ++x) {
          if (x < x1 && arc.Within(std::atan2(e.cy - y, x - e.cx))) continue;
          if (run < x) take(y, run, x);
          run = x + 1;
        }
      },
      [](int, int, int) {});
}

}  // namespace

void Painter::StrokeRing(const RECT& box, const ArcSweep& arc) {
  if (!draws() || style_ == PS_NULL) return;
  const std::size_t first = ring_.size();
  if (width_ == 1 && DashRuns(style_).empty()) {
    ForEachRingPixel(box, arc, clip_, nullptr, [&](int x, int y, std::int64_t) {
      ring_.push_back({x, y, true});
    });
  } else {
    // Dashes and a wide pen's path follow the whole ring in the drawing
    // direction, wherever the clip cuts it.
    const RingOrder order(box, arc);
    if (width_ > 1) {
      AddRingCapsules(box, arc, order);
      return;
    }
    ForEachRingPixel(box, arc, clip_, &order, [&](int x, int y, std::int64_t place) {
      if (place >= order.size()) return;
      const bool on = PatternOn(phase_ + place);
      if (on || opaque_gaps_) ring_.push_back({x, y, on});
    });
    phase_ += order.size();
  }
  Outline run;
  run.first = first;
  run.last = ring_.size();
  run.ring = true;
  outline_.push_back(run);
}

void Painter::AddRingCapsules(const RECT& box, const ArcSweep& arc, const RingOrder& order) {
  if (order.size() == 0) return;
  // Chords between every k-th pixel stray from the ring where it bends
  // most by k^2 / 8R (R its least radius of curvature): an eighth of a
  // pixel, or a 256th of the pen's width when that is more.
  const EllipseGeometry e = EllipseOf(box);
  const double big = std::max(e.ha, e.hb), small = std::min(e.ha, e.hb);
  const double bend = big > 0 ? small * small / big : 0;
  const double stray = std::max(0.125, width_ / 256.0);
  const auto k = static_cast<std::int64_t>(std::max(1.0, std::floor(std::sqrt(8 * stray * bend))));
  // Each run of neighbouring pixels is a path of its own: chords from the
  // run's first pixel every k pixels on, the last one to its last pixel.
  // The chords that reach the clip are those of the ring pixels within
  // half the pen's width and a pixel and a half of it.
  const std::vector<std::int64_t>& starts = order.RunStarts();
  std::vector<std::int64_t> chords;                  // where they start
  std::vector<std::pair<std::int64_t, POINT>> seen;  // the pixels at their places
  const RECT reach{clip_.left - width_ - 2, clip_.top - width_ - 2, clip_.right + width_ + 2,
                   clip_.bottom + width_ + 2};
  ForEachRingPixel(box, arc, reach, &order, [&](int x, int y, std::int64_t place) {
    if (place >= order.size()) return;
    seen.emplace_back(place, POINT{x, y});
    const std::int64_t begin = RunBegin(starts, place);
    const std::int64_t end = RunEnd(starts, begin, order.size());
    const std::int64_t along = place - begin;
    const std::int64_t last_chord = end - begin == 1 ? 0 : (end - begin - 2) / k;
    chords.push_back(begin + std::min(along / k, last_chord) * k);
    if (along > 0 && along % k == 0) chords.push_back(place - k);  // the chord it ends
  });
  std::sort(chords.begin(), chords.end());
  chords.erase(std::unique(chords.begin(), chords.end()), chords.end());
  // The ends of the chords are mostly pixels already seen.
  std::sort(seen.begin(), seen.end(),
            [](const auto& l, const auto& r) { return l.first < r.first; });
  auto pixel_at = [&](std::int64_t place) {
    const auto it = std::lower_bound(seen.begin(), seen.end(), place,
                                     [](const auto& l, std::int64_t p) { return l.first < p; });
    return it != seen.end() && it->first == place ? it->second : order.PixelAt(place);
  };
  for (const std::int64_t from : chords) {
    const std::int64_t begin = RunBegin(starts, from);
    const std::int64_t to = std::min(from + k, RunEnd(starts, begin, order.size()) - 1);
    capsules_.push_back({pixel_at(from), pixel_at(to)});
  }
  if (!arc.partial && order.size() > 1) {
    const POINT last = pixel_at(order.size() - 1), first = pixel_at(0);
    if (NearOnRing(last, first)) capsules_.push_back({last, first});
  }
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
