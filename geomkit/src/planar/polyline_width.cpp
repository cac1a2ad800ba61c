// Widening a polyline into a closed outline.
#include <vector>

#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"

using namespace gk_planar;

bool cal_lines_width(const Gk_Pt* pts, int n, Gk_Pt* out, int m, double width) {
  if (pts == nullptr || out == nullptr || width == 0.0 || n < 2 || m != 2 * n + 1) {
    return false;
  }
  const double h = width / 2.0;
  // The left offset of every segment.
  std::vector<Gk_Pt> starts(static_cast<size_t>(n - 1));
  std::vector<Gk_Pt> ends(static_cast<size_t>(n - 1));
  for (int i = 0; i + 1 < n; ++i) {
    const Gk_Uvec right = without_tiny(normalise((pts[i + 1] - pts[i]) * z_axis()));
    starts[i] = pts[i] - h * right;
    ends[i] = pts[i + 1] - h * right;
  }
  // Left outline: the ends, and the meeting points of neighbouring offsets
  // (the end of the first of the two where they are parallel).
  Gk_Pt* left = out;
  left[0] = starts[0];
  left[n - 1] = ends[n - 2];
  for (int j = 1; j + 1 < n; ++j) {
    left[j] = ends[j - 1];
    api_dw_lines_intersection(starts[j - 1], normalise(ends[j - 1] - starts[j - 1]), starts[j],
                              normalise(ends[j] - starts[j]), left[j]);
  }
  // Right outline: the left one mirrored through the centre line, backwards.
  for (int j = 0; j < n; ++j) {
    out[2 * n - 1 - j] = pts[j] + (pts[j] - left[j]);
  }
  out[2 * n] = out[0];
  return true;
}
