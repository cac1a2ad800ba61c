// Area and perimeter of point arrays, and small array helpers.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geomkit/lists/void_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"

using namespace gk_planar;

// The result is the absolute area in xy; z is ignored. For the square (0,0), (1,0), (1,1), (0,1)
// the two cross products are 1 and 1, so twice = 2 and the area is 1.
double cal_pts_area(const Gk_Pt* pts, int n) {
  if (pts == nullptr || n <= 2) {
    return 0.0;
  }
  // A fan of signed triangles from pts[0]: clockwise ones subtract.
  const Gk_Pt& o = pts[0];
  double twice = 0.0;
  for (int i = 1; i + 1 < n; ++i) {
    twice += cross_z(pts[i] - o, pts[i + 1] - o);
  }
  return std::fabs(twice) / 2.0;
}

// The edge from the last point back to the first is added to close the ring. A list that already
// repeats its first point adds zero for this edge.
double cal_perimeter(const Gk_Pt* pts, int n) {
  if (pts == nullptr || n <= 1) {
    return 0.0;
  }
  if (n == 2) {
    return xy_dist(pts[0], pts[1]);
  }
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    sum += xy_dist(pts[i], pts[i + 1]);
  }
  return sum + xy_dist(pts[0], pts[n - 1]);
}

// Nodes with a null entity are skipped.
double cal_lines_area(const Gk_Void_List& points) {
  std::vector<Gk_Pt> pts;
  pts.reserve(static_cast<size_t>(points.count()));
  for (const Gk_Void_Node* node = points.head(); node != nullptr; node = node->next()) {
    if (const auto* p = static_cast<const Gk_Pt*>(node->entity())) {
      pts.push_back(*p);
    }
  }
  return cal_pts_area(pts.data(), static_cast<int>(pts.size()));
}

// Returns null for a negative n or a failed allocation. The caller releases the array with
// delete[].
Gk_Pt* api_dw_new_position(int n) {
  if (n < 0) {
    return nullptr;
  }
  return new (std::nothrow) Gk_Pt[static_cast<size_t>(n)];
}

void api_dw_reverse_pts(Gk_Pt* pts, int n) {
  if (pts != nullptr && n > 1) {
    std::reverse(pts, pts + n);
  }
}
