// Cutting a contour where it crosses vertical lines, as both the head line of
// two heads on one beam and the band edges of mirrored heads do.
#pragma once

#include <vector>

#include "cadcore/curves/geom.h"

// A vertex this near (mm) a cut line lies on it.
inline constexpr double kOnCutLine = 1e-6;

// The pieces of `contour` between its meetings with the lines x = each of
// `xs`, each a polyline of two or more points. A closed contour restarts at
// its first meeting so that the piece through its old start stays whole.
// One piece (or none) when the contour crosses no line.
std::vector<std::vector<Gk_Pt>> CutAtLines(const Gk_Pt_Set& contour, const std::vector<double>& xs);
