#pragma once
// Containment of two contours, with the point test given by the caller: the
// plain scan for the public tests, the indexed one inside the nest.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cadcore/curves/geom.h"

namespace pathorder {

// A rectangle in whole 0.0001 mm steps, truncated towards zero; false when a
// coordinate is not finite.
struct StepBox {
  std::int64_t minx, miny, maxx, maxy;
  bool holds(StepBox const& o) const {
    return minx <= o.minx && maxx >= o.maxx && miny <= o.miny && maxy >= o.maxy;
  }
};

inline bool step_box(Gk_Rect const& r, StepBox& out) {
  double const v[4] = {std::min(r.lt().x(), r.rb().x()), std::min(r.lt().y(), r.rb().y()),
                       std::max(r.lt().x(), r.rb().x()), std::max(r.lt().y(), r.rb().y())};
  std::int64_t s[4];
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(v[i])) return false;
    // Far beyond any table; keeps the conversion defined.
    double const steps = std::clamp(std::trunc(v[i] * 10000.0), -9.0e18, 9.0e18);
    s[i] = static_cast<std::int64_t>(steps);
  }
  out = {s[0], s[1], s[2], s[3]};
  return true;
}

// 1 when a contains b, 2 when b contains a: one contour's first point tested
// against the other. in_a(p) and in_b(p) are the point tests of a and b.
template <typename InA, typename InB>
int contains_exact(Dw_Geom& a, Dw_Geom& b, InA&& in_a, InB&& in_b) {
  bool const a_closed = a.SetClosed();
  bool const b_closed = b.SetClosed();
  Gk_Pt_Set const& ra = a.segment_set();
  Gk_Pt_Set const& rb = b.segment_set();
  if (a_closed && b_closed) {
    Gk_Pt const p = ra[0];
    if (b.rect().pt_in_rect(p, 0.0) && in_b(p)) return 2;
    Gk_Pt const q = rb[0];
    return a.rect().pt_in_rect(q, 0.0) && in_a(q) ? 1 : 0;
  }
  if (a_closed && rb.count() > 0) {
    Gk_Pt const q = rb[0];
    return a.rect().pt_in_rect(q, 0.0) && in_a(q) ? 1 : 0;
  }
  if (b_closed && ra.count() > 0) {
    Gk_Pt const p = ra[0];
    return b.rect().pt_in_rect(p, 0.0) && in_b(p) ? 2 : 0;
  }
  return 0;  // two open contours never nest
}

// The exact test only when one box holds the other (equal boxes included).
template <typename InA, typename InB>
int contains(Dw_Geom& a, Dw_Geom& b, InA&& in_a, InB&& in_b) {
  StepBox ba{};
  StepBox bb{};
  if (!step_box(a.rect(), ba) || !step_box(b.rect(), bb)) return 0;
  if (!ba.holds(bb) && !bb.holds(ba)) return 0;
  return contains_exact(a, b, in_a, in_b);
}

}  // namespace pathorder
