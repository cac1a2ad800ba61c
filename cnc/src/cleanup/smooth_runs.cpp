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

// same_point within resabs, its first test asked here: every sample but a
// repeat fails it, and the call would cost more than the test.
bool same(const Gk_Pt& a, const Gk_Pt& b) {
  if (std::fabs(a.x() - b.x()) > resabs || std::fabs(a.y() - b.y()) > resabs ||
      std::fabs(a.z() - b.z()) > resabs)
    return false;
  return same_point(a, b, resabs);
}

// Appends p unless it is the same point (within resabs) as the last one;
// the room is there.
void add_unless_last(std::vector<Gk_Pt>& out, const Gk_Pt& p) {
  if (out.empty() || !same(out.back(), p)) out.push_back(p);
}

bool copy_run(std::span<const Gk_Pt> run, PointBuffer& out) {
  if (!out.reserve_more(run.size())) return false;
  for (const Gk_Pt& p : run) add_unless_last(out.items(), p);
  return true;
}

// The run resampled, as the control points of its curve (1-based, element
// 0 unused): the first point, then each point farther than the smallest gap
// m from the last one taken, with points every h inserted towards a point
// farther than h; the run's last point closes it. False when the budget
// does not have the room.
bool control_points(std::span<const Gk_Pt> run, double h, double m,
                    CountedBuffer<dpoint2D>& control) {
  control.items().clear();
  if (!control.reserve(run.size() + 2)) return false;
  control.push_back(dpoint2D{});
  control.push_back(dpoint2D{run.front().x(), run.front().y()});
  Gk_Pt e = run.front();
  std::size_t last_taken = 0;
  for (std::size_t i = 1; i < run.size(); ++i) {
    const Gk_Pt& p = run[i];
    const double d = distance_xy(e, p);
    if (d > h) {
      const double w = std::floor(d / h);
      const auto steps = static_cast<long>(d - w * h < h / 2 ? w - 1 : w);
      // Each step moves by h along (p - e) / d with d as first measured.
      for (long k = 0; k < steps; ++k) {
        e = Gk_Pt(e.x() + h * (p.x() - e.x()) / d, e.y() + h * (p.y() - e.y()) / d, 0.0);
        if (!control.push_back(dpoint2D{e.x(), e.y()})) return false;
      }
    } else if (!(d > m)) {
      continue;
    }
    if (!control.push_back(dpoint2D{p.x(), p.y()})) return false;
    e = p;
    last_taken = i;
  }
  if (!same(run.back(), run[last_taken]))
    return control.push_back({run.back().x(), run.back().y()});
  return true;
}

// The room of an unlimited budget around `out`, for the callers that count
// nothing.
template <class Step>
void uncounted(Points& out, Step step) {
  CleanupBudget unlimited;
  PointBuffer buffer(unlimited);
  buffer.items() = std::move(out);
  step(buffer, unlimited);
  out = buffer.release();
}

}  // namespace

double turn_angle(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c) {
  double deg = angle_between(b - a, c - b, Gk_Uvec(0.0, 0.0, 1.0)) * 180.0 / std::numbers::pi;
  if (deg > 180.0) deg = 360.0 - deg;
  return 180.0 - deg;
}

TurnBelow::TurnBelow(double degrees)
    : degrees_(degrees),
      cosine_(std::cos((180.0 - degrees) * std::numbers::pi / 180.0)),
      cosine_sq_(cosine_ * cosine_) {}

bool TurnBelow::operator()(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c) const {
  // Steps whose squares lie below this have a length turn_angle may count
  // as none (it takes no direction of a step shorter than resnor in x, y
  // and z); far above it, and not too long to square, a step has the
  // direction of its x and y.
  constexpr double kShortest = 1e-18;
  constexpr double kLongest = 1e300;
  const double ux = b.x() - a.x();
  const double uy = b.y() - a.y();
  const double vx = c.x() - b.x();
  const double vy = c.y() - b.y();
  const double uu = ux * ux + uy * uy;
  const double vv = vx * vx + vy * vy;
  const double lengths = uu * vv;
  if (!(uu > kShortest && vv > kShortest && lengths < kLongest))
    return turn_angle(a, b, c) < degrees_;
  // turn < degrees: the angle between the steps lies above 180 - degrees,
  // its cosine dot / sqrt(lengths) below cosine_.
  const double dot = ux * vx + uy * vy;
  if (cosine_ >= 0.0) return dot < 0.0 || dot * dot < cosine_sq_ * lengths;
  return dot < 0.0 && dot * dot > cosine_sq_ * lengths;
}

bool smooth_polyline_runs(std::span<const Gk_Pt> in, PointBuffer& out, double a,
                          CleanupBudget& budget) {
  if (in.size() < 2) return copy_run(in, out);
  const TurnBelow corner(120.0 - (a - 0.1) * 30.0);
  // The runs' control points, in room taken once for all of them.
  CountedBuffer<dpoint2D> control(budget);
  std::size_t start = 0;  // each run is in[start .. i]
  for (std::size_t i = 1; i < in.size(); ++i) {
    const bool last = i + 1 == in.size();
    if (!last && !corner(in[i - 1], in[i], in[i + 1])) continue;
    const std::span<const Gk_Pt> run = in.subspan(start, i - start + 1);
    if (!(run.size() > 4 ? smooth_run(run, out, a, budget, control) : copy_run(run, out)))
      return false;
    start = i;  // the corner starts the next run
  }
  if (same(in.front(), in.back())) {
    const bool had = !out.empty();
    const Gk_Pt before = had ? out.items().back() : Gk_Pt();
    if (!out.push_back(in.front())) return false;
    if ((!had || !same(in.back(), before)) && !out.push_back(in.back())) return false;
  }
  return true;
}

void smooth_polyline_runs(const Points& in, Points& out, double a) {
  uncounted(out, [&](PointBuffer& buffer, CleanupBudget& budget) {
    smooth_polyline_runs(in, buffer, a, budget);
  });
}

bool smooth_run(std::span<const Gk_Pt> run, PointBuffer& out, double a, CleanupBudget& budget) {
  CountedBuffer<dpoint2D> control(budget);
  return smooth_run(run, out, a, budget, control);
}

bool smooth_run(std::span<const Gk_Pt> run, PointBuffer& out, double a, CleanupBudget& budget,
                CountedBuffer<dpoint2D>& control) {
  const std::size_t n = run.size();
  if (!budget.Work(n)) return false;
  double length = 0.0;
  for (std::size_t i = 1; i < n; ++i) length += distance_xy(run[i - 1], run[i]);
  // A run without length has nothing to resample: every step would be 0.
  if (n < 5 || !(length > 0.0) || !std::isfinite(length)) return copy_run(run, out);
  const double mean = length / static_cast<double>(n);
  double h = mean;
  if (mean < 0.5) h = length <= 2.5 ? 0.2 * length : 0.5;
  const bool closed = same(run.front(), run.back());
  if (!control_points(run, h, std::min(h / 2, a), control)) return false;

  const auto c = static_cast<long>(control.size()) - 1;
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

  // The samples go straight where they belong, each counted before it is
  // made: a run of far-apart points makes five of each.
  if (!budget.Work(static_cast<std::size_t>(s)) ||
      !out.reserve_more(static_cast<std::size_t>(s) + 1))
    return false;
  BsplineSampler sampler(static_cast<int>(c), static_cast<int>(k), static_cast<int>(s),
                         control.items());
  std::vector<Gk_Pt>& into = out.items();
  for (long i = 1; i <= s; ++i) {
    const dpoint2D q = sampler.next();
    add_unless_last(into, Gk_Pt(q.x, q.y, 0.0));
  }
  return !closed || out.push_back(run.front());
}

void smooth_run(const Points& run, Points& out, double a) {
  uncounted(
      out, [&](PointBuffer& buffer, CleanupBudget& budget) { smooth_run(run, buffer, a, budget); });
}

}  // namespace cleanup
