#include "pathorder/path_edits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cadcore/curves/geom.h"
#include "geomkit/planar/planar_algorithms.h"

namespace pathorder {

double dist(Gk_Pt const& a, Gk_Pt const& b) {
  double const dx = a.x() - b.x();
  double const dy = a.y() - b.y();
  return std::sqrt(dx * dx + dy * dy);
}

bool has_leads(Dw_Geom const& g) {
  return g.GetLineInfo() > 0;
}

void restore_plain_path(Dw_Geom& g, std::vector<std::pair<Dw_Geom*, Gk_Pt_Set>>* before) {
  // edge_New builds an empty path the way UpEdgeNew would; what edge_New
  // gives does not change by that.
  Gk_Pt_Set const& path = g.edge_New();
  Gk_Pt_Set const& contour = g.segment_set();
  int const n = contour.count();
  // Bit for bit: a point that is not a number, or a zero of the other sign,
  // is not taken for the same and the path is rebuilt.
  if (path.count() == n && (n == 0 || std::memcmp(path.points(), contour.points(),
                                                  sizeof(Gk_Pt) * static_cast<size_t>(n)) == 0))
    return;
  if (before != nullptr) before->emplace_back(&g, path);
  g.UpEdgeNew();
}

int nearest_vertex(Gk_Pt_Set const& path, Gk_Pt const& c, double& d) {
  Gk_Pt const* p = path.points();
  int best = 0;
  d = dist(c, p[0]);
  for (int i = 1; i < path.count(); ++i) {
    double const di = dist(c, p[i]);
    if (di < d) {
      d = di;
      best = i;
    }
  }
  return best;
}

int farthest_vertex(Gk_Pt_Set const& path, Gk_Pt const& c, double& d) {
  Gk_Pt const* p = path.points();
  int best = 0;
  d = dist(c, p[0]);
  for (int i = 1; i < path.count(); ++i) {
    double const di = dist(c, p[i]);
    if (di > d) {
      d = di;
      best = i;
    }
  }
  return best;
}

void restart_closed_path(Gk_Pt_Set& path, int s) {
  int const n = path.count();
  if (s <= 0 || s >= n) return;
  Gk_Pt* p = path.points();
  std::vector<Gk_Pt> ring;
  ring.reserve(static_cast<size_t>(n));
  ring.insert(ring.end(), p + s, p + n);
  ring.insert(ring.end(), p + 1, p + s);
  ring.push_back(p[s]);
  std::copy(ring.begin(), ring.end(), p);
}

void reverse_path(Gk_Pt_Set& path) {
  std::reverse(path.points(), path.points() + path.count());
}

namespace {

// An angle folded into [0, pi].
double folded(double a) {
  return a > 3.1415927 ? 6.2831855 - a : a;
}

}  // namespace

void choose_closed_direction(Gk_Pt_Set& path, Gk_Pt const& from) {
  int const n = path.count();
  if (n < 3) return;
  Gk_Pt const* p = path.points();
  Gk_Uvec const z(0.0, 0.0, 1.0);
  Gk_Vec const approach = p[0] - from;
  double const alpha = folded(angle_between(approach, p[1] - p[0], z));
  double const beta = folded(angle_between(approach, p[n - 2] - p[0], z));
  if (alpha > beta) reverse_path(path);
}

}  // namespace pathorder
