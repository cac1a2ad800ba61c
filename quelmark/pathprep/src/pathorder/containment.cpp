/*
 * Even-odd point tests on one contour's ring, and the containment tests of two contours built on
 * them. Contains and ContainsExact hand pathorder::contains and contains_exact a plain scan of
 * each ring. contains_nodes hands them point_in_node instead, which uses an edge index kept per
 * large node of the nest.
 */
#include "pathorder/containment.h"

#include "pathorder/nest_index.h"
#include "pathorder/point_in_contour.h"
#include "pathprep/pathorder/contour_nest.h"

using pathorder::EdgeHit;

// Points outside the ring's box are rejected before any edge is read. Edges run from i = 0 to n -
// 2, each to the point edge_other_end names. A point on any edge answers true at once, and each
// edge the ray crosses flips the answer.
bool CContourNest::PointInContour(Gk_Pt const& p, Gk_Pt const* points, int n) {
  if (points == nullptr || n <= 0) return false;
  if (!pathorder::ring_box(points, n).holds(p.x(), p.y())) return false;
  bool inside = false;
  for (int i = 0; i + 1 < n; ++i) {
    switch (pathorder::edge_hit(points[i], points[pathorder::edge_other_end(i, n)], p.x(), p.y())) {
      case EdgeHit::kOnBoundary:
        return true;
      case EdgeHit::kToggle:
        inside = !inside;
        break;
      case EdgeHit::kNone:
        break;
    }
  }
  return inside;
}

namespace {

bool in_ring(Dw_Geom& g, Gk_Pt const& p) {
  Gk_Pt_Set const& ring = g.segment_set();
  return CContourNest::PointInContour(p, ring.points(), ring.count());
}

}  // namespace

// Null gives 0. Otherwise 1 when a contains b and 2 when b contains a, tested only when one step
// box holds the other.
int CContourNest::Contains(Dw_Geom* a, Dw_Geom* b) {
  if (a == nullptr || b == nullptr) return 0;
  return pathorder::contains(
      *a, *b, [a](Gk_Pt const& p) { return in_ring(*a, p); },
      [b](Gk_Pt const& p) { return in_ring(*b, p); });
}

// As Contains, but without the box filter.
int CContourNest::ContainsExact(Dw_Geom* a, Dw_Geom* b) {
  if (a == nullptr || b == nullptr) return 0;
  return pathorder::contains_exact(
      *a, *b, [a](Gk_Pt const& p) { return in_ring(*a, p); },
      [b](Gk_Pt const& p) { return in_ring(*b, p); });
}

// Rings below kMinPoints are scanned. A larger ring's index in index_->edges[n] is made on first
// use and made again when the ring's point array or count differs from the one indexed, since the
// index points into that array.
bool CContourNest::point_in_node(Gk_Pt const& p, int n) {
  Gk_Pt_Set const& ring = nodes_[static_cast<size_t>(n)].contour->segment_set();
  int const count = ring.count();
  if (count < pathorder::ContourEdgeIndex::kMinPoints)
    return PointInContour(p, ring.points(), count);
  auto& index = index_->edges[n];
  if (!index || !index->indexes(ring.points(), count))
    index = std::make_unique<pathorder::ContourEdgeIndex>(ring.points(), count);
  return index->contains(p);
}

int CContourNest::contains_nodes(int a, int b) {
  return pathorder::contains(
      *nodes_[static_cast<size_t>(a)].contour, *nodes_[static_cast<size_t>(b)].contour,
      [this, a](Gk_Pt const& p) { return point_in_node(p, a); },
      [this, b](Gk_Pt const& p) { return point_in_node(p, b); });
}
