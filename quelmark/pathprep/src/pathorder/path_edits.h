#pragma once
// Edits of a contour's combined cutting path made by the orderings: a closed
// path restarted at another vertex, a path reversed, the cutting direction of
// a closed path chosen from the approach. The contour itself is not changed.
#include <utility>
#include <vector>

#include "geomkit/lists/point_set.h"
#include "geomkit/values/vectors.h"

class Dw_Geom;

namespace pathorder {

// Distance in the drawing plane.
double dist(Gk_Pt const& a, Gk_Pt const& b);
bool has_leads(Dw_Geom const& g);

// Gives a contour without leads its plain combined path: the contour, as
// UpEdgeNew makes it. A path that already holds exactly the contour's points
// is left as it is; in a large job most do, and rebuilding frees and copies
// every one of them. A path it rebuilds is noted, as it was, in `before`
// when that is given.
void restore_plain_path(Dw_Geom& g, std::vector<std::pair<Dw_Geom*, Gk_Pt_Set>>* before = nullptr);

// The first vertex nearest to (farthest from) c; d receives its distance.
// The path must not be empty.
int nearest_vertex(Gk_Pt_Set const& path, Gk_Pt const& c, double& d);
int farthest_vertex(Gk_Pt_Set const& path, Gk_Pt const& c, double& d);

// Vertices s .. n-1, then 1 .. s-1, then s again: the same closed ring of
// the same length, started at vertex s (1 <= s < n).
void restart_closed_path(Gk_Pt_Set& path, int s);
void reverse_path(Gk_Pt_Set& path);
// Reverses a closed path when its last edge, run backwards, turns less from
// the approach (from -> start) than its first edge.
void choose_closed_direction(Gk_Pt_Set& path, Gk_Pt const& from);

}  // namespace pathorder
