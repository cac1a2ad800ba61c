#pragma once
// The measuring tools of the array compaction: outlines as plain point
// lists (the temporary copies the compactor moves, turns and mirrors are
// values, never drawing entities), scan-line distances, the clearance of a
// shifted copy and of a pair of outline groups, and the containment test
// that drops holes.
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Geom;

namespace arrays {

struct Outline {
  std::vector<Gk_Pt> pts;  // a closed outline repeats its first vertex last
  double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
  void fit_extents();
};
using Outlines = std::vector<Outline>;

// Horizontal probes scan along y = P.y and measure in x; vertical probes
// scan along x = P.x and measure in y.
enum class Axis { Horizontal, Vertical };

struct ScanHit {
  bool found = false;
  double dmin = 0.0;
  double dmax = 0.0;
};

// Distances from P to every edge of the outlines that the scan line
// through P crosses or touches; nearly level edges give their nearer end.
ScanHit ScanDistances(Gk_Pt const& p, Outlines const& outlines, Axis axis);
// The smallest gap along the axis between the outlines and themselves
// shifted by b; 0 once it falls below 0.1 or when nothing was met.
double ShiftClearance(Outlines const& outlines, Axis axis, double b);
// The smallest distance m between the two groups along the axis and the
// largest one (far), probing each group's vertices against the other.
// Stops at 0 once m < 0.1 and far > limit − 0.1; nothing met gives m = 0,
// far = 10000.
double PairClearance(Outlines const& a, Outlines const& b, Axis axis, double limit, double& far);

// Even-odd test; points on the outline count as inside.
bool PointInOutline(Gk_Pt const& p, Gk_Pt const* v, int n);
// 1 when a contains b, 2 when b contains a, else 0. Sets the closed flag of
// the curve whose vertices are tested against.
int OutlineContains(Dw_Geom& a, Dw_Geom& b);

// Copies: moved, turned by 180° about c, mirrored in the horizontal line
// y = c.y or the vertical line x = c.x.
Outlines Moved(Outlines const& in, double dx, double dy);
Outlines Turned(Outlines const& in, Gk_Pt const& c);
Outlines MirroredInHorizontal(Outlines const& in, double y);
Outlines MirroredInVertical(Outlines const& in, double x);
// The box of all outlines; the centre of it.
Gk_Pt ExtentsCentre(Outlines const& in);
void Append(Outlines& to, Outlines const& from);

}  // namespace arrays
