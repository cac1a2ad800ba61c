// Rules of the contour search that the loop booleans' own graph follows too
// (not exported).
#pragma once

#include "geomkit/values/vectors.h"

namespace gk_planar {

// The direction of to − from as the search orders the relations leaving a
// point: in [0, 2π), a hair below 2π counting as 0.
double relation_angle(const Gk_Pt& from, const Gk_Pt& to);

// Relations that may start a walk: those leaving leftwards.
inline bool in_start_range(double angle) {
  return angle >= HALF_PI && angle < THREE_HALF_PI;
}

}  // namespace gk_planar
