#pragma once
// Curves whose thinning before smoothing drops a tip that turns straight
// back, or every vertex off one line, so that what is smoothed is narrower
// than its source and off its centre, or flat: strokes wiggling less than
// the drop distance with a hook or a spike, and hairlines.
#include <cmath>
#include <vector>

#include "geomkit/values/vectors.h"

namespace thinned_tip {

using Points = std::vector<Gk_Pt>;

// A vertical stroke from y0 up by `length` in steps of `step`, each vertex
// up to `wiggle` to the right of x: alternately 0 and `wiggle` when
// `zigzag`, else spread over it (no two neighbours at one x).
inline Points wiggling_stroke(double x, double y0, double length, double step, double wiggle,
                              bool zigzag) {
  Points p;
  const int steps = static_cast<int>(std::lround(length / step));
  for (int i = 0; i <= steps; ++i) {
    const double spread = i * 0.6180339887 - std::floor(i * 0.6180339887);
    p.push_back(Gk_Pt(x + wiggle * (zigzag ? i % 2 : spread), y0 + i * step, 0));
  }
  return p;
}

// 20 mm up, wiggling 0.01 mm, with a hook out 0.28 mm and straight back at
// its foot.
inline Points hooked_stroke() {
  Points p{Gk_Pt(0, 0, 0), Gk_Pt(0.28, 0.02, 0)};
  for (const Gk_Pt& q : wiggling_stroke(0, 0.04, 19.96, 0.1, 0.01, false)) p.push_back(q);
  return p;
}

// 12 mm up, wiggling 0.02 mm, with a spike out 0.25 mm and back at its top.
inline Points spiked_stroke() {
  Points p = wiggling_stroke(3, 0, 11.9, 0.1, 0.02, false);
  p.push_back(Gk_Pt(3.25, 11.95, 0));
  p.push_back(Gk_Pt(3, 12, 0));
  return p;
}

// 1.09 mm up at x = 5, zigzagging 6 um to the right: what stays of it after
// thinning lies at x = 5 alone.
inline Points wiggled_hairline() {
  return wiggling_stroke(5, 0, 1.09, 0.0545, 0.006, true);
}

// A closed outline 0.59 mm long and 0.019 mm high, stitched along its two
// sides: what stays of it after thinning smooths to a line flat to the
// last bits of its coordinates.
inline Points hairline_outline() {
  return {Gk_Pt(1, 2.019, 0),     Gk_Pt(1.013, 2.019, 0), Gk_Pt(1.116, 2.019, 0),
          Gk_Pt(1.526, 2.019, 0), Gk_Pt(1.59, 2, 0),      Gk_Pt(1.5, 2, 0),
          Gk_Pt(1.482, 2, 0),     Gk_Pt(1.383, 2.019, 0), Gk_Pt(1.36, 2, 0),
          Gk_Pt(1.049, 2.019, 0), Gk_Pt(1.041, 2.019, 0), Gk_Pt(1, 2.019, 0)};
}

}  // namespace thinned_tip
