#include "pathprep/leads/contour_winding.h"

#include "cadcore/curves/geom.h"

bool IsCounterClockwise(Dw_Geom* contour) {
  Gk_Pt_Set const& pts = contour->segment_set();
  int const n = pts.count();
  if (n - 1 <= 0) return true;
  Gk_Pt const* p = pts.points();
  double sum = 0.0;
  // Each term is scaled on its own, so large coordinates keep their precision
  // the same way for every caller.
  for (int i = 1; i < n; ++i) sum += (p[i - 1].x() * p[i].y() - p[i - 1].y() * p[i].x()) * 0.01;
  return sum >= 0.0;
}
