// Drawing of a curve: its display node when it has one, else its point sets
// as polylines, and the direction arrow on the memory canvas.
//
// A contour that samples a smooth curve finely (an arc keeps five points per
// drawing unit whatever its size on screen) is drawn with every stride-th
// point only, as many as keep the chords within a quarter pixel of the
// contour at the view's scale; the contour itself, and every pick on it,
// keeps all its points.
#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/draw_node.h"
#include "curves/curve_draw.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

// Farthest the drawn chords may stray from the contour, in pixels.
constexpr double kChordTolerance = 0.25;

// Device points the canvas draws at a time: a contour of millions of points
// is drawn run by run, so that the view holds no copy of it beside the
// drawing.
constexpr std::size_t kDrawnRun = 4096;

// The device points of one draw, kept between draws (one list per thread: a
// preview may draw on a worker thread).
std::vector<POINT>& taken_points() {
  thread_local std::vector<POINT> points;
  return points;
}

std::uint64_t mix(std::uint64_t h, double v) {
  return h ^ (std::bit_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

std::uint64_t mix(std::uint64_t h, Gk_Pt const& p) {
  return mix(mix(h, p.x()), p.y());
}

// The largest stretch of t's linear part in the drawing plane (its spectral
// norm): pixels per drawing unit at worst.
double plane_stretch(Gk_Tran const& t) {
  Gk_Vec const ex = Gk_Vec(1.0, 0.0, 0.0) * t;
  Gk_Vec const ey = Gk_Vec(0.0, 1.0, 0.0) * t;
  double const sum = ex.x() * ex.x() + ex.y() * ex.y() + ey.x() * ey.x() + ey.y() * ey.y();
  double const det = ex.x() * ey.y() - ex.y() * ey.x();
  return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4.0 * det * det))) / 2.0);
}

// The farthest any point of the set lies from the chord that replaces it
// when only every k-th point is taken (and the last).
double chord_deviation(Gk_Pt_Set const& s, int k) {
  int const n = s.count();
  double worst = 0.0;
  for (int a = 0; a + 1 < n; a += k) {
    int const b = std::min(a + k, n - 1);
    double const ax = s[a].x(), ay = s[a].y();
    double const dx = s[b].x() - ax, dy = s[b].y() - ay;
    double const len2 = dx * dx + dy * dy;
    for (int j = a + 1; j < b; ++j) {
      double const px = s[j].x() - ax, py = s[j].y() - ay;
      double const u = len2 > 0.0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
      double const ex = px - u * dx, ey = py - u * dy;
      worst = std::max(worst, ex * ex + ey * ey);
    }
  }
  return std::sqrt(worst);
}

}  // namespace

int Dw_Geom::contour_stride(Gk_Tran const& t) {
  Gk_Pt_Set const& s = segment_set_;
  int const n = s.count();
  if (n < 3) return 1;
  // A contour set anew lives in a new array; one rebuilt in place moves its
  // ends or the entity's box.
  std::uint64_t const key = mix(mix(mix(mix(reinterpret_cast<std::uintptr_t>(s.points()), s[0]),
                                        s[n - 1]),
                                    rect().lt()),
                                rect().rb());
  if (sampling_ == nullptr) sampling_ = std::make_unique<Sampling>();
  if (sampling_->count != n || sampling_->key != key) {
    sampling_->count = n;
    sampling_->key = key;
    std::fill(std::begin(sampling_->deviation), std::end(sampling_->deviation), -1.0);
  }
  double const pixel = plane_stretch(t);
  if (!(pixel > 0.0) || !std::isfinite(pixel)) return 1;
  double const allowed = kChordTolerance / pixel;
  // The first level that strays too far ends the search (a coarser one
  // rarely strays less).
  int stride = 1;
  for (int level = 0; level < Sampling::kLevels && stride < n - 1; ++level) {
    int const k = std::min(2 << level, n - 1);
    double& deviation = sampling_->deviation[level];
    if (deviation < 0.0) deviation = chord_deviation(s, k);
    if (deviation > allowed) break;
    stride = k;
  }
  return stride;
}

void Dw_Geom::draw_edge(Gk_Pt_Set const& set, HDC dc, Gk_Tran const& t, int stride) const {
  int const n = set.count();
  if (n < 2) return;
  std::vector<POINT>& taken = taken_points();
  taken.clear();
  POINT last{-1, -1};
  auto take = [&](int i) {
    POINT const p = curve_draw::device_point(set[i], t);
    if (p.x == last.x && p.y == last.y) return;
    taken.push_back(p);
    last = p;
  };
  for (int i = 0; i + 1 < n; i += stride) take(i);
  take(n - 1);
  if (taken.size() >= 2) Polyline(dc, taken.data(), static_cast<int>(taken.size()));
}

void Dw_Geom::draw_edge(Gk_Pt_Set const& set, Gk_Qdc& qdc, Gk_Tran const& t, int stride) const {
  int const n = set.count();
  if (n < 2) return;
  if (n == 2) {  // a line: both ends, nothing between
    POINT const ends[2] = {curve_draw::device_point(set[0], t), curve_draw::device_point(set[1], t)};
    qdc.Polyline(ends, 2);
    return;
  }
  std::vector<POINT>& taken = taken_points();
  taken.clear();
  taken.push_back(curve_draw::device_point(set[0], t));
  POINT last{-1, -1};
  for (int i = stride; i + 1 < n; i += stride) {
    POINT const p = curve_draw::device_point(set[i], t);
    if (p.x == last.x && p.y == last.y) continue;
    taken.push_back(p);
    last = p;
    if (taken.size() < kDrawnRun) continue;
    // The canvas sets each segment's pixels by their place alone: runs
    // that share their joint points draw what one polyline would.
    qdc.Polyline(taken.data(), static_cast<int>(taken.size()));
    taken.clear();
    taken.push_back(p);
  }
  taken.push_back(curve_draw::device_point(set[n - 1], t));
  qdc.Polyline(taken.data(), static_cast<int>(taken.size()));
}

void Dw_Geom::draw_direction(Gk_Qdc& qdc, Gk_Tran const& t) {
  int const n = segment_set_.count();
  if (show_direction() == 0 || n < 2) return;
  Gk_Pt const p0 = segment_set_[0];
  Gk_Pt p1 = segment_set_[1];
  if (same_point(p0, p1, resabs)) {
    if (n < 3) return;  // no second distinct point to point at
    p1 = segment_set_[2];
  }
  long const colour = general().display_color() == 0 ? 1 : 0;
  api_dw_draw_arrow(qdc.GetDC(), t, colour, p0 + (p1 - p0) / 2.0, normalise(p0 - p1), 3.0, 1.0, 1);
}

void Dw_Geom::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (dc != nullptr) {
    if (draw_node() != nullptr) {
      draw_node()->draw(dc, t);
      return;
    }
    draw_edge(lead_in(), dc, t);
    draw_edge(segment_set_, dc, t, contour_stride(t));
    draw_edge(lead_out(), dc, t);
    return;
  }
  long const width = general().display_width();
  if (width >= 1) {
    HDC const mem = qdc.GetDC();
    auto const colour =
        static_cast<COLORREF>(curve_draw::contrast_colour(general().display_color()));
    platform::ScopedPen pen(mem, PS_SOLID, static_cast<int>(width), colour);
    if (draw_node() != nullptr) {
      draw_node()->draw(mem, t);
    } else {
      Gk_Pt_Set const* const sets[] = {&lead_in(), &segment_set_, &lead_out()};
      for (Gk_Pt_Set const* set : sets) {
        if (set->count() < 2) continue;
        std::vector<POINT> pts;
        pts.reserve(static_cast<size_t>(set->count()));
        for (int i = 0; i < set->count(); ++i)
          pts.push_back(curve_draw::device_point((*set)[i], t));
        Polyline(mem, pts.data(), static_cast<int>(pts.size()));
      }
    }
    draw_direction(qdc, t);
    return;
  }
  if (draw_node() != nullptr) {
    draw_node()->draw(qdc, t);
  } else {
    draw_edge(lead_in(), qdc, t);
    draw_edge(segment_set_, qdc, t, contour_stride(t));
    draw_edge(lead_out(), qdc, t);
  }
  draw_direction(qdc, t);
}
