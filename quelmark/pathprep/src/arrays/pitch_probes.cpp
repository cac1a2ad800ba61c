/*
 * Measures gaps and containment between outlines held as plain point lists. ScanDistances does the
 * measuring: for one point it checks every edge whose span across the scan axis covers the point,
 * and returns the nearest and farthest hit along the axis. ShiftClearance and PairClearance run it
 * over every vertex of one group against a group, and may return early on a near-zero gap. The
 * copy helpers move each point and then refit that outline's extents, which ScanDistances relies
 * on to skip outlines.
 */
#include "arrays/pitch_probes.h"

#include <algorithm>
#include <cmath>

#include "cadcore/curves/geom.h"

namespace arrays {

// An empty outline gets an all-zero box. This must be rerun whenever pts change, because
// ScanDistances rejects outlines by these extents alone.
void Outline::fit_extents() {
  if (pts.empty()) {
    minX = maxX = minY = maxY = 0.0;
    return;
  }
  minX = maxX = pts.front().x();
  minY = maxY = pts.front().y();
  for (Gk_Pt const& p : pts) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
}

namespace {

// Along the scan: u is the coordinate measured, w the one the scan line
// holds fixed.
double along(Gk_Pt const& p, Axis axis) {
  return axis == Axis::Horizontal ? p.x() : p.y();
}
double across(Gk_Pt const& p, Axis axis) {
  return axis == Axis::Horizontal ? p.y() : p.x();
}

Gk_Pt shifted(Gk_Pt const& p, Axis axis, double b) {
  return axis == Axis::Horizontal ? Gk_Pt{p.x() + b, p.y(), p.z()}
                                  : Gk_Pt{p.x(), p.y() + b, p.z()};
}

// Probes every vertex of `from` against `to`, folding each hit into m and
// far; true when the early stop was reached.
bool probe_all(Outlines const& from, Outlines const& to, Axis axis, double limit, double& m,
               double& far) {
  for (Outline const& o : from) {
    for (Gk_Pt const& v : o.pts) {
      ScanHit const hit = ScanDistances(v, to, axis);
      if (!hit.found) continue;
      m = std::min(m, hit.dmin);
      far = std::max(far, hit.dmax);
      // Once a near-touching hit is found and the farthest hit has reached the limit, further
      // vertices cannot change the outcome, so the probe stops.
      if (m < 0.1 && far > limit - 0.1) return true;
    }
  }
  return false;
}

template <class Map>
Outlines mapped(Outlines const& in, Map map) {
  Outlines out = in;
  for (Outline& o : out) {
    // Every point is mapped before the extents are refit, so the box always matches the moved
    // points.
    for (Gk_Pt& p : o.pts) p = map(p);
    o.fit_extents();
  }
  return out;
}

// Extents as integers (1/10000 mm, truncated) so that boxes that agree to
// that precision compare equal.
struct IntBox {
  long long left, right, bottom, top;
};
IntBox int_box(Dw_Geom& g) {
  Gk_Rect const& r = g.rect();
  // Truncation is toward zero: 1.23456 becomes 12345 and -1.23456 becomes -12345.
  auto q = [](double v) { return static_cast<long long>(v * 10000.0); };
  return {q(r.lt().x()), q(r.rb().x()), q(r.rb().y()), q(r.lt().y())};
}
bool box_within(IntBox const& inner, IntBox const& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

bool contains_all_vertices(Dw_Geom& x, Dw_Geom& y) {
  // If x cannot be set closed, it is treated as not containing y.
  if (!x.SetClosed()) return false;
  Gk_Pt_Set& xs = x.segment_set();
  Gk_Pt_Set& ys = y.segment_set();
  for (int i = 0; i < ys.count(); ++i)
    if (!PointInOutline(ys[i], xs.points(), xs.count())) return false;
  return true;
}

}  // namespace

ScanHit ScanDistances(Gk_Pt const& p, Outlines const& outlines, Axis axis) {
  ScanHit hit;
  double const pu = along(p, axis);
  double const pw = across(p, axis);
  for (Outline const& o : outlines) {
    double const lo = axis == Axis::Horizontal ? o.minY : o.minX;
    double const hi = axis == Axis::Horizontal ? o.maxY : o.maxX;
    // Outlines whose across range misses the scan line are skipped, and so are those with fewer
    // than two points, since they have no edge.
    if (pw < lo || pw > hi || o.pts.size() < 2) continue;
    for (size_t k = 0; k + 1 < o.pts.size(); ++k) {
      double const u0 = along(o.pts[k], axis), w0 = across(o.pts[k], axis);
      double const u1 = along(o.pts[k + 1], axis), w1 = across(o.pts[k + 1], axis);
      if (pw < std::min(w0, w1) || pw > std::max(w0, w1)) continue;
      double d;
      // A nearly level edge would make the division blow up, so its nearer end is used instead.
      // Otherwise the crossing is interpolated: for edge (0,0)-(10,10) and p=(2,5) on a horizontal
      // scan, the crossing is at x=5 and d=3.
      if (std::fabs(w1 - w0) < 0.0001)
        d = std::min(std::fabs(pu - u0), std::fabs(pu - u1));
      else
        d = std::fabs(pu - (u0 + (pw - w0) * (u1 - u0) / (w1 - w0)));
      if (!hit.found) {
        hit = {true, d, d};
      } else {
        hit.dmin = std::min(hit.dmin, d);
        hit.dmax = std::max(hit.dmax, d);
      }
    }
  }
  return hit;
}

double ShiftClearance(Outlines const& outlines, Axis axis, double b) {
  double c = 10000.0;
  for (Outline const& o : outlines) {
    for (Gk_Pt const& v : o.pts) {
      ScanHit const hit = ScanDistances(shifted(v, axis, b), outlines, axis);
      if (!hit.found) continue;
      // For each shifted vertex, c falls to the smaller of its nearest hit and 2b minus its
      // farthest hit.
      c = std::min({c, hit.dmin, 2.0 * b - hit.dmax});
      if (c < 0.1) return 0.0;
    }
  }
  // If c is still near its start of 10000, no shifted vertex met any edge.
  return c > 9999.0 ? 0.0 : c;
}

double PairClearance(Outlines const& a, Outlines const& b, Axis axis, double limit, double& far) {
  double m = 10000.0;
  far = 0.0;
  // Vertices of a are probed against b, then those of b against a. If either probe stops early,
  // the result is 0 and far keeps what had been folded so far.
  if (probe_all(a, b, axis, limit, m, far) || probe_all(b, a, axis, limit, m, far)) return 0.0;
  if (m > 9999.0) {
    far = 10000.0;
    return 0.0;
  }
  return m;
}

bool PointInOutline(Gk_Pt const& p, Gk_Pt const* v, int n) {
  if (n < 2) return false;
  bool inside = false;
  // A closed outline repeats its first vertex last: edge k = 0 closes it
  // from the last distinct vertex, and the repeated vertex ends the walk.
  for (int k = 0; k < n - 1; ++k) {
    // Edge k=0 runs from v[n-2] to v[0], so the repeated last vertex is never a start point.
    Gk_Pt const& a = k == 0 ? v[n - 2] : v[k - 1];
    Gk_Pt const& b = v[k];
    bool const a_below = a.y() < p.y();
    bool const b_below = b.y() < p.y();
    if (a_below != b_below) {
      // A crossing is computed only if p is at or right of an edge end. A crossing left of p
      // toggles parity; one exactly at p counts as on the outline.
      if (p.x() >= a.x() || p.x() >= b.x()) {
        double const xc = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        double const d = xc - p.x();
        if (d == 0.0) return true;
        if (d < 0.0) inside = !inside;
      }
    } else if (a.y() == p.y() && b.y() == p.y() && p.x() >= std::min(a.x(), b.x()) &&
               p.x() <= std::max(a.x(), b.x())) {
      return true;
    }
  }
  return inside;
}

int OutlineContains(Dw_Geom& a, Dw_Geom& b) {
  IntBox const ba = int_box(a);
  IntBox const bb = int_box(b);
  // If b's box lies inside a's, only b's vertices are tested against a.
  if (bb.left >= ba.left && box_within(bb, ba)) return contains_all_vertices(a, b) ? 1 : 0;
  // Once b's left edge is right of a's, a's box cannot fit inside b's.
  if (bb.left > ba.left) return 0;
  if (box_within(ba, bb) && contains_all_vertices(b, a)) return 2;
  return 0;
}

Outlines Moved(Outlines const& in, double dx, double dy) {
  return mapped(in, [&](Gk_Pt const& p) { return Gk_Pt{p.x() + dx, p.y() + dy, p.z()}; });
}
Outlines Turned(Outlines const& in, Gk_Pt const& c) {
  return mapped(in, [&](Gk_Pt const& p) {
    // This is a point reflection about c: with c=(1,1), the point (3,0) goes to (-1,2).
    return Gk_Pt{2.0 * c.x() - p.x(), 2.0 * c.y() - p.y(), p.z()};
  });
}
Outlines MirroredInHorizontal(Outlines const& in, double y) {
  return mapped(in, [&](Gk_Pt const& p) { return Gk_Pt{p.x(), 2.0 * y - p.y(), p.z()}; });
}
Outlines MirroredInVertical(Outlines const& in, double x) {
  return mapped(in, [&](Gk_Pt const& p) { return Gk_Pt{2.0 * x - p.x(), p.y(), p.z()}; });
}

Gk_Pt ExtentsCentre(Outlines const& in) {
  bool any = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (Outline const& o : in) {
    if (o.pts.empty()) continue;
    // The first non-empty outline seeds the box. With none, the centre is the origin.
    x0 = any ? std::min(x0, o.minX) : o.minX;
    x1 = any ? std::max(x1, o.maxX) : o.maxX;
    y0 = any ? std::min(y0, o.minY) : o.minY;
    y1 = any ? std::max(y1, o.maxY) : o.maxY;
    any = true;
  }
  return {(x0 + x1) / 2.0, (y0 + y1) / 2.0, 0.0};
}

void Append(Outlines& to, Outlines const& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace arrays
