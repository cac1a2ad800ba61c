#include "pathprep/leads/segment_crossing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSlack = 0.0001;   // mm: box gap, vertical width, range widening
constexpr double kOwnPoint = 0.01;  // mm: a crossing this near p1 is the lead's own end

bool within(double v, double lo, double hi, double widen) {
  return v >= std::min(lo, hi) - widen && v <= std::max(lo, hi) + widen;
}

struct Line {
  bool vertical;
  double m = 0.0, c = 0.0;
};

Line line_of(const Gk_Pt& p, const Gk_Pt& q) {
  if (std::fabs(q.x() - p.x()) < kSlack) return {true};
  double const m = (q.y() - p.y()) / (q.x() - p.x());
  return {false, m, p.y() - m * p.x()};
}

// The crossing of the vertical segment v1-v2 with the sloped line l over the
// x range of s1-s2; the y must lie on the vertical segment.
bool vertical_crossing(const Gk_Pt& v1, const Gk_Pt& v2, const Line& l, const Gk_Pt& s1,
                       const Gk_Pt& s2, Gk_Pt& at) {
  if (!within(v1.x(), s1.x(), s2.x(), 0.0)) return false;
  double const y = l.m * v1.x() + l.c;
  if (!within(y, v1.y(), v2.y(), 0.0)) return false;
  at = Gk_Pt(v1.x(), y, 0.0);
  return true;
}

bool crossing(const Gk_Pt& p1, const Gk_Pt& p2, const Gk_Pt& a, const Gk_Pt& b, Gk_Pt& at) {
  Line const l1 = line_of(p1, p2), l2 = line_of(a, b);
  if (l1.vertical && l2.vertical) return false;
  if (l2.vertical) return vertical_crossing(a, b, l1, p1, p2, at);
  if (l1.vertical) return vertical_crossing(p1, p2, l2, a, b, at);
  if (std::fabs(l1.m - l2.m) < kSlack) return false;
  double const x = (l2.c - l1.c) / (l1.m - l2.m);
  if (!within(x, p1.x(), p2.x(), kSlack) || !within(x, a.x(), b.x(), kSlack)) return false;
  at = Gk_Pt(x, l1.m * x + l1.c, 0.0);
  return true;
}

}  // namespace

bool IntersectSegments(const Gk_Pt& p1, const Gk_Pt& p2, const Gk_Pt& a, const Gk_Pt& b,
                       Gk_Pt& at) {
  if (same_point(a, b, resabs)) return false;
  if (std::min(a.x(), b.x()) - std::max(p1.x(), p2.x()) > kSlack ||
      std::min(p1.x(), p2.x()) - std::max(a.x(), b.x()) > kSlack ||
      std::min(a.y(), b.y()) - std::max(p1.y(), p2.y()) > kSlack ||
      std::min(p1.y(), p2.y()) - std::max(a.y(), b.y()) > kSlack)
    return false;
  Gk_Pt found;
  if (!crossing(p1, p2, a, b, found)) return false;
  if (std::fabs(found.x() - p1.x()) < kOwnPoint && std::fabs(found.y() - p1.y()) < kOwnPoint)
    return false;
  at = found;
  return true;
}
