#pragma once
// The turning sense of a contour, shared by the lead placement and the size
// notches: both put what they add outside or inside by it.
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Geom;

// True when the shoelace sum over the points in their order (each term
// scaled by 0.01, the pair from the last point back to the first not added)
// is 0 or more; true for fewer than two points. A closed contour repeats
// its first point at the end, so the sum is its whole signed area.
bool IsCounterClockwise(const std::vector<dpoint2D>& points);
bool IsCounterClockwise(const Gk_Pt* points, int n);
// The same over a curve's displayed points (a polyline's vertices).
bool IsCounterClockwise(const Dw_Geom& curve);
