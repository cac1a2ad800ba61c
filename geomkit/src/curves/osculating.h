// The steps of the osculating frame, shared by the curves' own frames, the
// Newton driver and the closest-point search (which evaluates C, C' and C''
// once per step and builds the frame from them).
#pragma once

#include "geomkit/curves/curve_solvers.h"

// Point, unit tangent, signed curvature about n and speed from d[0] = C,
// d[1] = C', d[2] = C'' (see CCurve::eval_frame).
int frame_of_derivs(const CPoint3* d, const CPoint3& n, CPoint3& p, CPoint3& tangent,
                    double& curvature, double* speed);
// Radius and centre of frame, whose point, tangent and speed are set, from
// the signed curvature (see osculating_frame).
void set_osculating_circle(COsculatingFrame& frame, double curvature);
