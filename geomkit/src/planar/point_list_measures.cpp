// Length and area of a point list, measured as the polygon it outlines.
#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"

namespace {

std::vector<Gk_Pt> list_points(const Gk_Pt_List& list) {
  std::vector<Gk_Pt> pts;
  for (const Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next()) pts.push_back(n->point());
  return pts;
}

}  // namespace

double Gk_Pt_List::length() const {
  std::vector<Gk_Pt> pts = list_points(*this);
  // The perimeter helper reads the first point even for an empty array.
  if (pts.empty()) return 0.0;
  return cal_perimeter(pts.data(), static_cast<int>(pts.size()));
}

double Gk_Pt_List::area() const {
  std::vector<Gk_Pt> pts = list_points(*this);
  return cal_pts_area(pts.data(), static_cast<int>(pts.size()));
}
