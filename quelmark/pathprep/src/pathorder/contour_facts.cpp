/*
 * Reads what the orderings use of a contour (path box, point count and finiteness, path ends,
 * closed flag, overall corners). ContourFactsCache keeps these per node, reading a node on its
 * first request through of, or in node order through keep.
 */
#include "pathorder/contour_facts.h"

#include <cmath>

#include "cadcore/curves/geom.h"

namespace pathorder {

// Every way into a path starts at one of its points, so no way is shorter
// than the distance to their box.
PathFacts path_facts(Gk_Pt_Set const& path) {
  PathFacts f;
  int const n = path.count();
  Gk_Pt const* p = path.points();
  f.count = n;
  f.finite = false;
  for (int i = 0; i < n; ++i) {
    double const x = p[i].x();
    double const y = p[i].y();
    // The count stays the full count, and the box holds only the points before the first
    // non-finite one.
    if (!std::isfinite(x) || !std::isfinite(y)) return f;
    if (i == 0)
      f.box = {x, y, x, y};
    else
      f.box.take_in({x, y, x, y});
  }
  f.finite = true;
  return f;
}

ContourFacts ContourFactsCache::read(Dw_Geom& contour) {
  ContourFacts f;
  Gk_Pt_Set const& path = contour.edge_New();
  f.set_path(path_facts(path));
  f.set_ends(path.start_pos(), path.end_pos());
  f.closed = contour.IsClosed();
  f.overall = Corners::of(contour.all_rect());
  return f;
}

ContourFacts const& ContourFactsCache::of(int node, Dw_Geom& contour) {
  auto const i = static_cast<size_t>(node);
  // No bounds check: the cache must already have room for node.
  if (known_[i] == 0) {
    facts_[i] = read(contour);
    known_[i] = 1;
  }
  return facts_[i];
}

void ContourFactsCache::keep(int node, Dw_Geom& contour) {
  // A node that is not the next slot is given room and read through of. The next slot is appended
  // directly.
  if (static_cast<size_t>(node) != facts_.size()) {
    resize(static_cast<size_t>(node) + 1);
    of(node, contour);
    return;
  }
  facts_.push_back(read(contour));
  known_.push_back(1);
}

}  // namespace pathorder
