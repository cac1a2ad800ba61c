#pragma once
// The even-odd point test, one edge at a time. Each edge's verdict depends
// on that edge alone, so a scan of every edge and an index that visits only
// the edges spanning the point's height give the same answer as long as both
// ask this function.
#include <algorithm>

#include "geomkit/values/vectors.h"

namespace pathorder {

enum class EdgeHit { kNone, kToggle, kOnBoundary };

// The edge from a to b against the leftward ray from (px, py).
inline EdgeHit edge_hit(Gk_Pt const& a, Gk_Pt const& b, double px, double py) {
  // py above one end and at or below the other.
  bool const crosses = (a.y() < py && b.y() >= py) || (b.y() < py && a.y() >= py);
  if (crosses && (a.x() <= px || b.x() <= px)) {
    double const x = a.x() + (py - a.y()) / (b.y() - a.y()) * (b.x() - a.x()) - px;
    if (x == 0.0) return EdgeHit::kOnBoundary;
    return x < 0.0 ? EdgeHit::kToggle : EdgeHit::kNone;
  }
  if (a.y() == py && b.y() == py && std::min(a.x(), b.x()) <= px && px <= std::max(a.x(), b.x()))
    return EdgeHit::kOnBoundary;
  return EdgeHit::kNone;
}

// Edge i of a ring of n points (the last repeating the first) runs from
// point i to point i - 1, point -1 being point n - 2.
inline int edge_other_end(int i, int n) {
  return i == 0 ? n - 2 : i - 1;
}

struct RingBox {
  double minx, miny, maxx, maxy;
  bool holds(double px, double py) const {
    return px >= minx && px <= maxx && py >= miny && py <= maxy;
  }
};

// The box of all n points (n >= 1).
inline RingBox ring_box(Gk_Pt const* pts, int n) {
  RingBox b{pts[0].x(), pts[0].y(), pts[0].x(), pts[0].y()};
  for (int i = 1; i < n; ++i) {
    b.minx = std::min(b.minx, pts[i].x());
    b.maxx = std::max(b.maxx, pts[i].x());
    b.miny = std::min(b.miny, pts[i].y());
    b.maxy = std::max(b.maxy, pts[i].y());
  }
  return b;
}

}  // namespace pathorder
