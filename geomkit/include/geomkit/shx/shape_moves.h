// The pen moves of shape fonts, compiled (SHX bytes) or in source form (SHP
// text): vectors, and the two arcs as the chord ends the pen moves through.
#pragma once

#include <array>

#include "geomkit/values/vectors.h"

// The move of a vector of that length in direction d (0..15, of the sixteen
// directions at 22.5°), stretched to the square's edge: 1 / max(|cos|, |sin|)
// of the angle (SHX_LENGTH_FACTOR). Components below 1e-6 are exactly 0.
Gk_Vec shape_vector_move(double length, int d);

// Up to 15 octants of two chords each.
using Shape_Arc_Points = std::array<Gk_Pt, 30>;

// An octant arc of radius r from the pen: its centre lies r back along
// direction 2 × start (of the sixteen unit directions), and it runs
// `octants` octants (at most 15; 0 draws nothing) counter-clockwise or
// clockwise, as two chords of 22.5° each. Answers the number of chord ends.
int shape_octant_arc(const Gk_Pt& pen, double r, int start, int octants, bool ccw,
                     Shape_Arc_Points& out);

// The bulge arc from s to e: its middle rises chord × bulge / 254 left of
// the chord (a negative bulge bends the other way), as four chords. A bulge
// of 0, or three points no circle passes through, is the straight move to e
// (one point). Answers the number of chord ends.
int shape_bulge_arc(const Gk_Pt& s, const Gk_Pt& e, int bulge, Shape_Arc_Points& out);
