#pragma once
// The points of the polyline that the DXF import makes of a curve entity
// the reader read: the kernel's own tessellation of arcs, circles, ellipses,
// polygons, bulged polylines and splines with knots; the vertices of a
// straight polyline (its first again at the end when it is closed); the
// two ends of a line; for a spline of more fit points than one curve takes,
// the kernel's fit of them in pieces; and, for a spline without usable
// knots, its control points sampled in consecutive groups of four. No two
// consecutive points coincide.
#include <cstddef>
#include <limits>
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Drawable;

// False (out empty) for a kind that makes no polyline or for a spline of
// fewer than two points; `abort` is polled as the points are copied and
// stops the copy (false). A polyline's bulges make up to 200 points a
// vertex, and a spline fitted in pieces a few points a fit point: they are
// made one by one, and making stops once `out` holds more than `most`
// points (the caller's budget, which that then passes).
bool DxfCurvePoints(Dw_Drawable& curve, bool& abort, std::vector<Gk_Pt>& out,
                    std::size_t most = std::numeric_limits<std::size_t>::max());

// Whether the kind of the entity is one the import turns into a polyline.
bool IsDxfCurve(int object_id);
