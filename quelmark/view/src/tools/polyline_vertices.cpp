#include "view/tools/polyline_vertices.h"

#include <vector>

#include "cadcore/curves/lines.h"

namespace {

// How close a double click must come to a segment to put a vertex on it.
constexpr double kInsertTolerance = 0.02;

// The closed contour p0 … p(n-1), p(n-1) = p0, without its start vertex:
// p1 … p(n-2), p1; with only two corners left the two points p1, p2 as an
// open polyline; a contour of fewer corners stays.
void DropStartVertex(Dw_Lines& lines) {
  const int n = lines.count();
  const int corners = n - 2;
  if (corners <= 1) return;
  const Gk_Pt* p = lines.points();
  std::vector<Gk_Pt> kept;
  if (corners == 2) {
    kept = {p[1], p[2]};
  } else {
    kept.assign(p + 1, p + n - 1);
    kept.push_back(p[1]);
  }
  lines.bakup();
  lines.init(static_cast<int>(kept.size()), kept.data());
  lines.closed(corners != 2);
}

}  // namespace

bool IsClosedContour(Dw_Lines& lines) {
  const int n = lines.count();
  if (n <= 2) return false;
  const Gk_Pt* p = lines.points();
  return (p[0] - p[n - 1]).len() < kClosedEndsTolerance;
}

void ToggleVertex(Dw_Lines& lines, const Gk_Pt& at) {
  const bool closed = IsClosedContour(lines);
  lines.closed(closed);
  const int n = lines.count();
  const bool at_start = closed && (same_point(at, lines.points()[0], resabs) ||
                                   same_point(at, lines.points()[n - 1], resabs));
  if (at_start)
    DropStartVertex(lines);
  else
    lines.add_or_remove_pt(at, kInsertTolerance);
  lines.UpEdgeNew();
  lines.build_draw();
}
