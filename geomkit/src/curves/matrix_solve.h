// Coordinate-wise solving through CMatrix::solve, shared by the matrix forms.
#pragma once

#include "geomkit/curves/curve_matrices.h"

int solve_points_with(const CMatrix& m, CPointArray& points, int first);
int solve_scalars_with(const CMatrix& m, CRealArray& values);
