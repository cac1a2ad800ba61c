#include "cleanup/smooth_runs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cnc/base/bspline_sample.h"
#include "geomkit/planar/planar_algorithms.h"

namespace cleanup {

namespace {

double distance_xy(const Gk_Pt& a, const Gk_Pt& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

bool same(const Gk_Pt& a, const Gk_Pt& b) {
  return same_point(a, b, resabs);
}

// Room for `extra` more points, growing geometrically: the runs of one
// polyline append one after another, and an exact reserve for each would
// copy the whole output again every time.
void reserve_more(Points& out, std::size_t extra) {
  const std::size_t need = out.size() + extra;
  if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
}

void copy_run(const Points& run, Points& out) {
  reserve_more(out, run.size());
  for (const Gk_Pt& p : run) add_unless_last(out, p);
}

// The run resampled: the first point, then each point farther than the
// smallest gap m from the last one taken, with points every h inserted
// towards a point farther than h; the run's last point closes it.
Points control_points(const Points& run, double h, double m) {
  Points control;
  control.reserve(run.size() + 1);
  control.push_back(run.front());
  Gk_Pt e = run.front();
  for (std::size_t i = 1; i < run.size(); ++i) {
    const Gk_Pt& p = run[i];
    const double d = distance_xy(e, p);
    if (d > h) {
      const double w = std::floor(d / h);
      const auto steps = static_cast<long>(d - w * h < h / 2 ? w - 1 : w);
      // Each step moves by h along (p - e) / d with d as first measured.
      for (long k = 0; k < steps; ++k) {
        e = Gk_Pt(e.x() + h * (p.x() - e.x()) / d, e.y() + h * (p.y() - e.y()) / d,
                  e.z() + h * (p.z() - e.z()) / d);
        control.push_back(e);
      }
      control.push_back(p);
      e = p;
    } else if (d > m) {
      control.push_back(p);
      e = p;
    }
  }
  if (!same(run.back(), control.back())) control.push_back(run.back());
  return control;
}

}  // namespace

void add_unless_last(Points& out, const Gk_Pt& p) {
  if (out.empty() || !same(out.back(), p)) out.push_back(p);
}

double turn_angle(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c) {
  double deg = angle_between(b - a, c - b, Gk_Uvec(0.0, 0.0, 1.0)) * 180.0 / std::numbers::pi;
  if (deg > 180.0) deg = 360.0 - deg;
  return 180.0 - deg;
}

void smooth_polyline_runs(const Points& in, Points& out, double a) {
  if (in.size() < 2) {
    copy_run(in, out);
    return;
  }
  const double corner = 120.0 - (a - 0.1) * 30.0;
  reserve_more(out, in.size() + 2);
  Points run;
  run.reserve(in.size());
  run.push_back(in.front());
  for (std::size_t i = 1; i < in.size(); ++i) {
    run.push_back(in[i]);
    const bool last = i + 1 == in.size();
    if (!last && turn_angle(in[i - 1], in[i], in[i + 1]) >= corner) continue;
    if (run.size() > 4)
      smooth_run(run, out, a);
    else
      copy_run(run, out);
    run.assign(1, in[i]);  // the corner starts the next run
  }
  if (same(in.front(), in.back())) {
    const bool had = !out.empty();
    const Gk_Pt before = had ? out.back() : Gk_Pt();
    out.push_back(in.front());
    if (!had || !same(in.back(), before)) out.push_back(in.back());
  }
}

void smooth_run(const Points& run, Points& out, double a) {
  const std::size_t n = run.size();
  double length = 0.0;
  for (std::size_t i = 1; i < n; ++i) length += distance_xy(run[i - 1], run[i]);
  // A run without length has nothing to resample: every step would be 0.
  if (n < 5 || !(length > 0.0) || !std::isfinite(length)) {
    copy_run(run, out);
    return;
  }
  const double mean = length / static_cast<double>(n);
  double h = mean;
  if (mean < 0.5) h = length <= 2.5 ? 0.2 * length : 0.5;
  const bool closed = same(run.front(), run.back());
  const Points control = control_points(run, h, std::min(h / 2, a));

  const auto c = static_cast<long>(control.size());
  auto s = static_cast<long>(std::floor(length / std::max(0.2 * h, 0.2)));
  double order_a = a;
  if (s < c) {
    s = c + 1;
    order_a *= 3.0 * static_cast<double>((c + 1) / c);
  }
  auto k = static_cast<long>(std::floor(10.0 * order_a + 2.1));
  if (k <= 3 || k > c) k = 3;
  // An order above the number of control points has no knot span (every
  // sample would be the last control point), and one sample no step.
  k = std::min(k, c);
  s = std::max(s, 2L);

  std::vector<dpoint2D> B(static_cast<std::size_t>(c) + 1);
  for (long i = 0; i < c; ++i)
    B[static_cast<std::size_t>(i) + 1] = dpoint2D{control[static_cast<std::size_t>(i)].x(),
                                                  control[static_cast<std::size_t>(i)].y()};
  std::vector<dpoint2D> P(static_cast<std::size_t>(s) + 1);
  bspline_sample(static_cast<int>(c), static_cast<int>(k), static_cast<int>(s), B, P);
  reserve_more(out, static_cast<std::size_t>(s) + 1);
  for (long i = 1; i <= s; ++i) {
    const dpoint2D& q = P[static_cast<std::size_t>(i)];
    add_unless_last(out, Gk_Pt(q.x, q.y, 0.0));
  }
  if (closed) out.push_back(run.front());
}

void scale_to_extents(Points& pts, const Gk_Rect& to) {
  if (pts.empty()) return;
  const Gk_Rect from(pts.data(), static_cast<int>(pts.size()));
  const Gk_Pt centre = to.center();
  const double sx = from.width() != 0.0 ? to.width() / from.width() : 1.0;
  const double sy = from.heigh() != 0.0 ? to.heigh() / from.heigh() : 1.0;
  for (Gk_Pt& p : pts) {
    p.x() = centre.x() + (p.x() - centre.x()) * sx;
    p.y() = centre.y() + (p.y() - centre.y()) * sy;
  }
}

}  // namespace cleanup
