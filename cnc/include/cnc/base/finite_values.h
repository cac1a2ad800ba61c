#pragma once
// Whether what a reader made can go into a drawing: a point, place or size
// that is not a finite number (a file's own NaN, or a far point or large
// size that the reader's arithmetic carried past the largest double) is
// left out wherever a read hands its result to a drawing, never kept.
#include <cstddef>
#include <initializer_list>
#include <span>

#include "geomkit/values/vectors.h"

class Dw_Drawable;

// The index of the first of `values` that is not a finite number, or
// values.size() when every one is.
std::size_t FirstNotFinite(std::initializer_list<double> values);
// The same over the points' coordinates x, y, z in turn (three a point):
// 3 * points.size() when every one is finite.
std::size_t FirstNotFinite(std::span<const Gk_Pt> points);

// Whether every point of the entity is a finite number: a curve's contour,
// a point entity's position, and the extents of any other kind (a
// picture's place and size).
bool EntityFinite(Dw_Drawable& entity);
